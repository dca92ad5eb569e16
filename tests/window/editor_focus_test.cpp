// Refused entries with real message boxes on screen: the box takes the keyboard without the field
// being left, the field runs its exit once, gets the focus back with its entry, and the window is
// active again so that its shortcuts work.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include "editor_driver.h"
#include "field_editors.h"
#include "field_focus.h"
#include "message_boxes.h"
#include "entry_messages.h"
#include "table_files.h"
#include "tone_entry.h"

using zr::test::EditorDriver;
using zr::test::StartedWindow;

namespace {

// Shows the real message boxes and answers each with OK once it is on screen, recording its text.
class RealBoxAnswerer {
public:
    RealBoxAnswerer() {
        previous_ = zr::gui::SetMessageHandler({});
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible()) return;
            texts.push_back(box->text().toStdString());
            box->accept();
        });
        timer_.start();
    }
    ~RealBoxAnswerer() { zr::gui::SetMessageHandler(previous_); }
    RealBoxAnswerer(const RealBoxAnswerer&) = delete;
    RealBoxAnswerer& operator=(const RealBoxAnswerer&) = delete;

    std::vector<std::string> texts;

private:
    QTimer timer_;
    zr::gui::MessageHandler previous_;
};

}  // namespace

class EditorFocusTest : public QObject {
    Q_OBJECT

private slots:
    void refusedToneKeepsItsEntryAndTheFocus();
    void refusedNumberByEnterAndByTheNextFieldsClick();
    void integerFilterMessageLeavesTheFieldWhereItWas();
    void mouseOverTheWindowDoesNotRepeatARefusal();
    void fieldEnteredPastARefusalIsEntered_data();
    void fieldEnteredPastARefusalIsEntered();
    void tabReachesEveryControlOfTheSettingPage();
};

void EditorFocusTest::refusedToneKeepsItsEntryAndTheFocus() {
    RealBoxAnswerer boxes;
    StartedWindow started;
    EditorDriver editor(started);
    boxes.texts.clear();  // the start-up board check's
    QSignalSpy exits(&started->Focus(), &zr::gui::FieldFocus::exited);
    editor.UseUserMode();
    editor.Enter("edtT11");
    editor.Type("3600");
    // A click into the next field: the tone is refused, the next field is never entered.
    QTest::mouseClick(editor.Edit("edtT21"), Qt::LeftButton);
    QCOMPARE(boxes.texts, std::vector<std::string>{zr::UserToneRangeMessage().text});
    QCOMPARE(exits.size(), 1);
    QTRY_VERIFY(started->isActiveWindow());
    QTRY_COMPARE(editor.Focused(), editor.Edit("edtT11"));
    QCOMPARE(editor.Edit("edtT11")->text(), QString("3600.0"));
    QCOMPARE(editor.Edit("edtT21")->text(), QString("707.3"));
    // Corrected in place and left with Enter.
    for (int i = 0; i < 6; ++i) editor.Key(Qt::Key_Backspace);
    editor.Type("1000");
    editor.Key(Qt::Key_Return);
    QCOMPARE(zr::GetWord16(editor.Image(), 192), 10000);
    QCOMPARE(boxes.texts.size(), std::size_t(1));
    QCOMPARE(exits.size(), 2);
}

void EditorFocusTest::refusedNumberByEnterAndByTheNextFieldsClick() {
    RealBoxAnswerer boxes;
    StartedWindow started;
    EditorDriver editor(started);
    boxes.texts.clear();  // the start-up board check's
    editor.Enter("edtBS_Period");
    editor.Type("256");
    editor.Key(Qt::Key_Return);
    QCOMPARE(boxes.texts, std::vector<std::string>{"Please insert a number between 0 to 255"});
    QTRY_VERIFY(started->isActiveWindow());
    QTRY_COMPARE(editor.Focused(), editor.Edit("edtBS_Period"));
    QCOMPARE(editor.Edit("edtBS_Period")->text(), QString("256"));
    QCOMPARE(editor.Image()[58], 15);
    // The window's shortcuts work again: Ctrl+S takes the entry first, which is refused again, and
    // saves nothing.
    QTest::keyClick(editor.Focused(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(boxes.texts.back(), std::string("Please insert a number between 0 to 255"));
    QVERIFY(!std::filesystem::exists(started.folder() / "default.tbl"));
    QTRY_VERIFY(started->isActiveWindow());
    QTRY_COMPARE(editor.Focused(), editor.Edit("edtBS_Period"));
    QTest::mouseClick(editor.Edit("edtBS_Duty"), Qt::LeftButton);
    QTRY_COMPARE(editor.Focused(), editor.Edit("edtBS_Period"));  // refused once more
    QCOMPARE(boxes.texts.size(), std::size_t(3));
    QCOMPARE(editor.Edit("edtBS_Duty")->text(), QString("1"));  // never entered
}

void EditorFocusTest::integerFilterMessageLeavesTheFieldWhereItWas() {
    RealBoxAnswerer boxes;
    StartedWindow started;
    EditorDriver editor(started);
    boxes.texts.clear();  // the start-up board check's
    QSignalSpy exits(&started->Focus(), &zr::gui::FieldFocus::exited);
    QSignalSpy enters(&started->Focus(), &zr::gui::FieldFocus::entered);
    editor.Enter("edtTone2Len");
    editor.Type("4-");
    QCOMPARE(boxes.texts, std::vector<std::string>{"Please insert a numeric!"});
    QTRY_VERIFY(started->isActiveWindow());
    QTRY_COMPARE(editor.Focused(), editor.Edit("edtTone2Len"));
    QCOMPARE(exits.size(), 0);
    QCOMPARE(enters.size(), 1);
    editor.Type("2");
    QCOMPARE(editor.Edit("edtTone2Len")->text(), QString("42"));
    editor.Leave();
    QCOMPARE(zr::GetWord16(editor.Image(), 56), 42);
}

void EditorFocusTest::mouseOverTheWindowDoesNotRepeatARefusal() {
#ifdef _WIN32
    QSKIP("Wine hands the pointer's movements to the window on its own schedule, so a movement the test makes may "
          "come late or not at all; the mouse-over rule is the same code as on Linux, where it is tested");
#endif
    RealBoxAnswerer boxes;
    StartedWindow started;
    EditorDriver editor(started);
    boxes.texts.clear();
    QLineEdit* field = editor.Edit("edtBS_Period");
    editor.Enter("edtBS_Period");
    editor.Type("256");
    auto* config = started.Find<QGroupBox>("GroupBox3");
    const auto moveOver = [config](int step) {
        QTest::mouseMove(config, QPoint(config->width() - 6 - step, config->height() - 6));
    };
    moveOver(0);
    QTRY_COMPARE(boxes.texts.size(), std::size_t(1));
    QTRY_VERIFY(started->isActiveWindow());
    QTRY_COMPARE(editor.Focused(), field);
    // The entry has been refused: further movements leave it where the technician corrects it.
    for (int step = 1; step <= 3; ++step) moveOver(4 * step);
    QTest::qWait(100);
    QCOMPARE(boxes.texts.size(), std::size_t(1));
    QCOMPARE(editor.Focused(), field);
    QCOMPARE(field->text(), QString("256"));
    // Enter asks for the entry again: refused again.
    editor.Key(Qt::Key_Return);
    QTRY_COMPARE(boxes.texts.size(), std::size_t(2));
    QTRY_COMPARE(editor.Focused(), field);
    // Corrected, the next movement leaves the field and stores the entry.
    QTRY_VERIFY(started->isActiveWindow());
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    editor.Type("25");
    moveOver(20);
    QTRY_COMPARE(editor.Focused(), editor.Edit("edtNull"));
    QCOMPARE(editor.Image()[58], 25);
    QCOMPARE(boxes.texts.size(), std::size_t(2));
}

void EditorFocusTest::fieldEnteredPastARefusalIsEntered_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("offset");  // where the next field stores its entry, a 16-bit tone or a byte
    QTest::addColumn<int>("stored");
    // Call 1's tone 2 is 707.3: the same tone as its tone 1 breaks the tone spacing rule.
    QTest::newRow("tone spacing") << "edtT11" << "707.3" << "edtT21" << QString::fromStdString(zr::ToneSpacingMessage(15).text) << 194 << 6699;
    QTest::newRow("half-second step") << "edtDecorderReset" << "3.2" << "edtBS_Period"
                                      << QString::fromStdString(std::string(zr::kHalfSecondStepText)) << 58 << 19;
}

// A refusal that lets the focus go where the technician sent it: that field still starts a new
// entry (emptied; a tone field becomes the tone table's target), so typing there replaces its value.
void EditorFocusTest::fieldEnteredPastARefusalIsEntered() {
    QFETCH(QString, from);
    QFETCH(QString, typed);
    QFETCH(QString, to);
    QFETCH(QString, message);
    QFETCH(int, offset);
    QFETCH(int, stored);
    RealBoxAnswerer boxes;
    StartedWindow started;
    EditorDriver editor(started);
    boxes.texts.clear();
    editor.Enter(from.toLatin1().constData());
    editor.Type(typed);
    QTest::mouseClick(editor.Edit(to.toLatin1().constData()), Qt::LeftButton);
    QTRY_COMPARE(boxes.texts.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(boxes.texts[0]), message);
    QTRY_VERIFY(started->isActiveWindow());
    QTRY_COMPARE(editor.Focused(), editor.Edit(to.toLatin1().constData()));
    QCOMPARE(editor.Edit(to.toLatin1().constData())->text(), QString());
    const bool tone = to.startsWith("edtT");
    if (tone) {
        QVERIFY(started.Find<QLabel>("Label1")->isVisible());  // "F9": the tone table is at hand
        QCOMPARE(started->Editors().State().tones.currentToneField, (zr::ToneField{zr::ToneKind::Tone2, 1}));
    }
    editor.Type(tone ? "670" : "19");
    editor.Key(Qt::Key_Return);
    const int value = tone ? zr::GetWord16(editor.Image(), static_cast<std::size_t>(offset)) : editor.Image()[offset];
    QCOMPARE(value, stored);
    QCOMPARE(boxes.texts.size(), std::size_t(1));
}

QTEST_MAIN(EditorFocusTest)
#include "editor_focus_test.moc"

// Tab from the frequency above the pages, typing nothing, walks every control of the Setting page; the
// carrier-off delay, left empty, shows its stored value again and hands the focus on, not to the
// sink from where the walk would start the page again. Enter still leaves it for the sink.
void EditorFocusTest::tabReachesEveryControlOfTheSettingPage() {
    RealBoxAnswerer boxes;
    StartedWindow started;
    EditorDriver editor(started);
    auto* page = started.Find<QWidget>("TabSheet3");
    started.Find<QTabWidget>("PageControl1")->setCurrentWidget(page);
    QList<QWidget*> reachable;
    for (QWidget* control : page->findChildren<QWidget*>())
        if (control->focusPolicy() & Qt::TabFocus && control->isVisible() && control->isEnabled())
            reachable.append(control);
    QVERIFY(reachable.contains(static_cast<QWidget*>(editor.Edit("edtSquelch"))));
    QVERIFY(reachable.contains(static_cast<QWidget*>(editor.Box("chkFullTimeAutoMonitor"))));
    const QString carrierOff = editor.Edit("edtSquelch")->text();

    editor.Enter("edtFreq");
    QList<QWidget*> visited;
    for (int tab = 0; tab < 3 * reachable.size() && visited.size() < reachable.size(); ++tab) {
        editor.Key(Qt::Key_Tab);
        if (reachable.contains(editor.Focused()) && !visited.contains(editor.Focused()))
            visited.append(editor.Focused());
    }
    for (QWidget* control : reachable) QVERIFY2(visited.contains(control), qPrintable(control->objectName()));
    QCOMPARE(editor.Edit("edtSquelch")->text(), carrierOff);
    QVERIFY(boxes.texts.size() <= 1);  // the start-up board check's at most

    editor.Enter("edtSquelch");
    editor.Key(Qt::Key_Return);
    QCOMPARE(editor.Focused(), editor.Edit("edtNull"));
    QCOMPARE(editor.Edit("edtSquelch")->text(), carrierOff);
}
