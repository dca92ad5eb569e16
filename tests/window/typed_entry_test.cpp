// A keyboard user reaches a command from inside the field being typed: every command that uses the
// image takes that entry first, as leaving the field would (a refused entry shows its message and
// the command does not run), and a field showing what the program put there takes a new entry from
// the first key typed into it.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "device_texts.h"
#include "editor_driver.h"
#include "fleet_dialog.h"
#include "pager_simulator.h"
#include "pdf_text.h"
#include "tone_entry.h"
#include "window_harness.h"

using zr::test::EditorDriver;
using zr::test::MessageRecorder;
using zr::test::StartedWindow;

namespace {

constexpr std::size_t kCall1Tone2 = 194;  // where call 1's tone 2 is stored, in tenths of a hertz
const QString kTypedTone = QStringLiteral("600.9");

// A menu item by its menu's letter and its own, as Alt+letter and the letter reach it.
void MenuKeys(QWidget* from, Qt::Key menu, Qt::Key item, const char* menuName) {
    QTest::keyClick(from, menu, Qt::AltModifier);
    auto* opened = qApp->activePopupWidget() ? qobject_cast<QMenu*>(qApp->activePopupWidget()) : nullptr;
    QVERIFY2(opened && opened->objectName() == menuName, menuName);
    QTest::keyClick(opened, item);
}

std::optional<bool> FileHoldsTheTypedTone(const std::filesystem::path& file) {
    if (!std::filesystem::exists(file)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    zr::PagerImage image{};
    in.read(reinterpret_cast<char*>(image.bytes.data()), zr::kImageSize);
    return zr::GetWord16(image, kCall1Tone2) == 6009;
}

std::optional<bool> CardHoldsTheTypedTone(const std::filesystem::path& pdf) {
    if (!std::filesystem::exists(pdf)) return std::nullopt;
    const auto pages = zr::testing::PdfPages(pdf);
    const std::string card = pages.empty() ? std::string() : zr::testing::Squeezed(pages[0]);
    return card.find("CALL #1 yes 669.9 Mot 2, 3 " + kTypedTone.toStdString()) != std::string::npos;
}

// One command the technician gives by keyboard with an entry pending: `give` gives it, `result`
// tells afterwards whether it ran (nothing when not) and whether what it made holds the typed tone.
struct Command {
    const char* name;
    std::function<void(StartedWindow&, QWidget* field)> give;
    std::function<std::optional<bool>(StartedWindow&)> result;
};

struct Run {
    MessageRecorder messages;
    zr::test::FileDialogAnswers dialogs;
    std::optional<bool> verified;  // Verify's outcome: true for "Verify Error !"
    std::optional<bool> fleetDialogSaw;  // the image as the fleet dialog opened on it
    std::filesystem::path printed;
};

std::vector<Command> Commands(Run& run) {
    return {
        {"Save (Ctrl+S)", [](StartedWindow&, QWidget* field) { QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier); },
         [](StartedWindow& started) { return FileHoldsTheTypedTone(started.folder() / "default.tbl"); }},
        {"Save As (Alt+F, A)",
         [&run](StartedWindow& started, QWidget* field) {
             run.dialogs.choices.push_back(started.folder() / "pend1.tbl");
             MenuKeys(field, Qt::Key_F, Qt::Key_A, "FileF1");
         },
         [](StartedWindow& started) { return FileHoldsTheTypedTone(started.folder() / "pend1.tbl"); }},
        {"Export Card (Alt+F, E)",
         [&run](StartedWindow& started, QWidget* field) {
             run.dialogs.choices.push_back(started.folder() / "card.pdf");
             MenuKeys(field, Qt::Key_F, Qt::Key_E, "FileF1");
         },
         [](StartedWindow& started) { return CardHoldsTheTypedTone(started.folder() / "card.pdf"); }},
        {"Print (Alt+F, P)",
         [&run](StartedWindow& started, QWidget* field) {
             run.printed = started.folder() / "printed.pdf";
             QTimer poll;
             QObject::connect(&poll, &QTimer::timeout, [&run] {
                 if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
                     dialog->printer()->setOutputFileName(QString::fromStdString(run.printed.string()));
                     dialog->done(QDialog::Accepted);
                 }
             });
             poll.start(20);
             MenuKeys(field, Qt::Key_F, Qt::Key_P, "FileF1");
         },
         [&run](StartedWindow&) { return CardHoldsTheTypedTone(run.printed); }},
        {"Verify (F2)", [](StartedWindow&, QWidget* field) { QTest::keyClick(field, Qt::Key_F2); },
         [&run](StartedWindow&) -> std::optional<bool> {
             for (const auto& message : run.messages.messages) {
                 if (message.text == zr::VerifyErrorMessage().text) return true;  // the pager holds 707.3
                 if (message.text == zr::VerifyDoneMessage().text) return false;
             }
             return std::nullopt;
         }},
#ifdef ZR250PRO_HAVE_TEST_PAGES
        {"Test Page (Alt+P, P)", [](StartedWindow&, QWidget* field) { MenuKeys(field, Qt::Key_P, Qt::Key_P, "Pager1"); },
         [](StartedWindow& started) -> std::optional<bool> {
             auto* page = started.window().findChild<QDialog*>("TestPageDialog");
             if (page == nullptr || !page->isVisible()) return std::nullopt;
             const bool holds = page->findChild<QComboBox*>("cboCall")->itemText(0).contains(kTypedTone);
             page->close();
             return holds;
         }},
#endif
        {"Program a Fleet (Alt+F, F)",
         [&run](StartedWindow& started, QWidget* field) {
             QTimer::singleShot(0, &started.window(), [&run, &started] {
                 auto* fleet = started.window().findChild<zr::gui::FleetDialog*>();
                 if (fleet == nullptr) return;
                 run.fleetDialogSaw = zr::GetWord16(started->Image(), kCall1Tone2) == 6009;
                 fleet->close();
             });
             MenuKeys(field, Qt::Key_F, Qt::Key_F, "FileF1");
         },
         [&run](StartedWindow&) { return run.fleetDialogSaw; }},
    };
}

}  // namespace

class TypedEntryTest : public QObject {
    Q_OBJECT

    static void CommandRows() {
        QTest::addColumn<int>("command");
        Run run;
        const auto commands = Commands(run);
        for (std::size_t i = 0; i < commands.size(); ++i) QTest::newRow(commands[i].name) << static_cast<int>(i);
    }

private slots:
    void everyCommandTakesTheEntryBeingTyped_data() { CommandRows(); }
    void everyCommandTakesTheEntryBeingTyped();
    void aRefusedEntryStopsTheCommand_data() { CommandRows(); }
    void aRefusedEntryStopsTheCommand();
    void afterAReadTypingStartsANewEntry();
    void aRefusedEntryLeftByTurningThePageShowsTheImage_data();
    void aRefusedEntryLeftByTurningThePageShowsTheImage();
#ifdef ZR250PRO_HAVE_TEST_PAGES
    void goingOverToTheOpenTestPageTakesTheEntry();
#endif
};

// Call 1's tone 2 typed and not left; the pager behind the board holds the image the window had
// before (a Read first), so Verify has something to find.
void TypedEntryTest::everyCommandTakesTheEntryBeingTyped() {
    QFETCH(int, command);
    zr::sim::SimulatorThread board;
    Run run;
    const Command given = Commands(run)[static_cast<std::size_t>(command)];
    StartedWindow started(board.PortPath());
    EditorDriver editor(started);
    QTest::keyClick(editor.Edit("edtFreq"), Qt::Key_F3);
    QVERIFY(zr::test::WaitActive(&started.window()));
    run.messages.Clear();
    editor.Enter("edtT21");
    editor.Type(kTypedTone);
    given.give(started, editor.Focused());
    QCOMPARE(given.result(started), std::optional<bool>(true));
    QCOMPARE(zr::GetWord16(editor.Image(), kCall1Tone2), 6009);
    // The field keeps the focus and shows the tone as taken.
    QVERIFY(zr::test::WaitActive(&started.window()));
    QCOMPARE(editor.Focused(), static_cast<QWidget*>(editor.Edit("edtT21")));
    QCOMPARE(editor.Edit("edtT21")->text(), kTypedTone);
}

// Call 1's tone 1 typed as its tone 2: the tone spacing rule refuses it with its message.
void TypedEntryTest::aRefusedEntryStopsTheCommand() {
    QFETCH(int, command);
    zr::sim::SimulatorThread board;
    Run run;
    const Command given = Commands(run)[static_cast<std::size_t>(command)];
    StartedWindow started(board.PortPath());
    EditorDriver editor(started);
    run.messages.Clear();
    editor.Enter("edtT11");
    editor.Type("707.3");
    given.give(started, editor.Focused());
    QCOMPARE(given.result(started), std::nullopt);
    QCOMPARE(run.messages.Texts(), std::vector<std::string>{zr::ToneSpacingMessage(15).text});
    QVERIFY(run.dialogs.requests.empty());  // no file dialog was opened
}

// After F3 the focused tone field shows the pager's tone; what is typed next replaces it, as after
// a click into the field.
void TypedEntryTest::afterAReadTypingStartsANewEntry() {
    zr::sim::SimulatorThread board;
    MessageRecorder messages;
    StartedWindow started(board.PortPath());
    EditorDriver editor(started);
    editor.Enter("edtT21");
    editor.Key(Qt::Key_F3);
    QCOMPARE(messages.messages.back(), zr::ReadDoneMessage());
    QVERIFY(zr::test::WaitActive(&started.window()));
    QCOMPARE(editor.Focused(), static_cast<QWidget*>(editor.Edit("edtT21")));
    QCOMPARE(editor.Edit("edtT21")->text(), QString("707.3"));
    editor.Type(kTypedTone);
    QCOMPARE(editor.Edit("edtT21")->text(), kTypedTone);
    editor.Key(Qt::Key_Return);
    QCOMPARE(zr::GetWord16(editor.Image(), kCall1Tone2), 6009);
}

void TypedEntryTest::aRefusedEntryLeftByTurningThePageShowsTheImage_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("userMode");
    QTest::addColumn<QString>("typed");
    QTest::newRow("Carrier OFF delay over 255") << "edtSquelch" << false << "300";
    QTest::newRow("User Mode tone under 280 Hz") << "edtT21" << true << "5";
}

// Ctrl+Tab turns the page away from a refused entry, so the focus cannot go back to it: after its
// message the field shows what the image holds, never the entry that was not taken.
void TypedEntryTest::aRefusedEntryLeftByTurningThePageShowsTheImage() {
    QFETCH(QString, field);
    QFETCH(bool, userMode);
    QFETCH(QString, typed);
    MessageRecorder messages;
    StartedWindow started;
    EditorDriver editor(started);
    if (userMode) editor.UseUserMode();
    const QByteArray name = field.toLatin1();
    const QString stored = editor.Edit(name.constData())->text();
    const zr::PagerImage image = editor.Image();
    messages.Clear();
    editor.Enter(name.constData());
    editor.Type(typed);
    QTest::keyClick(editor.Focused(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(messages.messages.size(), std::size_t{1});
    QVERIFY(editor.Image().bytes == image.bytes);
    QCOMPARE(editor.Edit(name.constData())->text(), stored);
    // The focus went on where the keys sent it, not back into the page turned away.
    QVERIFY(started->focusWidget() == nullptr || started->focusWidget()->isVisible());
}

#ifdef ZR250PRO_HAVE_TEST_PAGES
// The test page stays open beside the window, which may be edited meanwhile: its Play and Save read
// the image, so going over to it takes the entry, or refuses it and comes back to the field.
void TypedEntryTest::goingOverToTheOpenTestPageTakesTheEntry() {
    MessageRecorder messages;
    StartedWindow started;
    EditorDriver editor(started);
    messages.Clear();
    MenuKeys(editor.Edit("edtFreq"), Qt::Key_P, Qt::Key_P, "Pager1");
    auto* page = started.window().findChild<QDialog*>("TestPageDialog");
    QVERIFY(page && page->isVisible());
    const auto goOver = [page] {
        page->activateWindow();
        QTest::qWait(50);
    };

    QVERIFY(zr::test::WaitActive(&started.window()));
    editor.Enter("edtT11");
    editor.Type("707.3");
    goOver();
    QCOMPARE(messages.Texts(), std::vector<std::string>{zr::ToneSpacingMessage(15).text});
    QTRY_VERIFY(started->isActiveWindow());

    editor.Enter("edtT21");
    editor.Type(kTypedTone);
    goOver();
    QTRY_VERIFY(page->isActiveWindow());
    QCOMPARE(zr::GetWord16(editor.Image(), kCall1Tone2), 6009);
    QCOMPARE(messages.messages.size(), std::size_t{1});
    page->close();
}
#endif

QTEST_MAIN(TypedEntryTest)
#include "typed_entry_test.moc"
