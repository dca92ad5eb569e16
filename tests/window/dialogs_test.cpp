// The small windows beside the main window: the tone table, the board-testing notice, the Advance
// Setting access code, the reset function help and the about box.
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <functional>
#include <vector>

#include "about_dialog.h"
#include "access_code_dialog.h"
#include "board_check_notice.h"
#include "tone_table_dialog.h"
#include "reset_help_dialog.h"
#include "message_boxes.h"
#include "table_files.h"

namespace {

// Runs `action` once the modal dialog's own loop is running. Should the action fail to close the
// dialog, the guard ends it so that a failing test cannot hang.
template <typename Dialog, typename Modal>
auto WhileModal(Dialog& dialog, Modal modal, std::function<void()> action) {
    // The guard is a local timer, so it lives exactly as long as modal() runs. If the action never
    // closes the dialog, done(-1) ends it after 5 seconds with the result -1, which tests checking
    // for Accepted can tell apart from a real way out.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &dialog, [&dialog] { dialog.done(-1); });
    guard.start(5000);
    // A zero-delay single shot is delivered only once an event loop spins, here the dialog's own
    // loop started by modal() below. So the action always runs inside the modal loop, never before
    // it. With the dialog as context object, the call is dropped if the dialog is gone first.
    QTimer::singleShot(0, &dialog, [&dialog, action] {
        // QVERIFY inside a lambda returns from the lambda only: if the dialog is not shown, the
        // action is skipped and the guard ends the loop instead.
        QVERIFY(dialog.isVisible());
        action();
    });
    // The return type follows the modal call, a QString for PickTone and an int for exec.
    return modal();
}

// visualItemRect is in viewport coordinates, so the point is meant for grid->viewport(), not for
// the grid widget itself.
QPoint CellCentre(QTableWidget* grid, int row, int column) {
    return grid->visualItemRect(grid->item(row, column)).center();
}

// A double click as the window system delivers it: a click, then the second press as a double click.
void DoubleClick(QWidget* widget, QPoint at) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
}

// Records every message box instead of showing it, and answers OK.
class MessageRecorder {
public:
    // Installs this recorder's handler for as long as it lives and keeps the one it replaced.
    // Every box is answered Ok, whatever buttons it has.
    MessageRecorder() {
        previous_ = zr::gui::SetMessageHandler([this](QWidget*, const zr::Message& message) {
            messages.push_back(message);
            return zr::MessageAnswer::Ok;
        });
    }
    // Puts the replaced handler back, so recorders nest only if they are destroyed in the reverse
    // order of creation.
    ~MessageRecorder() { zr::gui::SetMessageHandler(previous_); }
    // Each box shown while the recorder lives, in the order shown; the access-code tests count
    // these.
    std::vector<zr::Message> messages;

private:
    zr::gui::MessageHandler previous_;
};

// Catches the links the about box hands to the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    // QDesktopServices calls the slot named "open" on this object for every URL of the scheme, so
    // links never reach the desktop while the catcher lives. The destructor removes the handler
    // again.
    explicit UrlCatcher(const QString& scheme) : scheme_(scheme) { QDesktopServices::setUrlHandler(scheme, this, "open"); }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(scheme_); }
    QList<QUrl> opened;

public slots:
    // Appends in order, so a test can count how many times a link was followed.
    void open(const QUrl& url) { opened.append(url); }

private:
    QString scheme_;
};

}  // namespace

// Each test function gets a fresh, shown parent widget from init and loses it in cleanup. The
// dialogs are locals of the test functions, so they are destroyed before cleanup deletes their
// parent.
class DialogsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt runs init before every test function and before every data row. The parent is shown so
    // that dialogs have an on-screen window to be centred over and to take activation from.
    void init() { parent_ = std::make_unique<QWidget>(); parent_->resize(814, 700); parent_->show(); }
    void cleanup() { parent_.reset(); }

    void toneTableShowsTheStandardTonesByGroupAndDigit();
    void toneTableEveryWayOutPicksTheCurrentCell_data();
    void toneTableEveryWayOutPicksTheCurrentCell();
    void toneTableHeaderCellsNeverBecomeCurrent();
    void toneTableKeepsTheCurrentCellBetweenOpenings();
    void toneTableFitsAnEightHundredPixelScreen();

    void boardTestingNoticeIsAFramelessNoticeOverTheMainWindow();
    void messageBoxesAreWideEnoughForTheirCaption();
    void messageBoxesShowTheirDetailsAndTakeEnterAsTheirDefault();

    // Each _data slot fills a table; Qt then runs the slot of the same name once per row.
    void accessCodeUnlocksInAnyCaseAndWithBlanks_data();
    void accessCodeUnlocksInAnyCaseAndWithBlanks();
    void accessCodeThreeWrongCodesLockThePage();
    void accessCodeExitAfterTwoWrongCodesChangesNothingAndTheCountStartsAfresh();
    void accessCodeFieldHidesTheCodeAndIsEmptiedOnFocus();

    void resetHelpShowsItsSixteenLinesAndNothingSelectable();

    void aboutBoxShowsTheProductAndItsLinks();
    void readmeIsFoundBesideTheProgramOrInstalled();

private:
    // Owned here so that cleanup, not the test body, decides when the parent goes.
    std::unique_ptr<QWidget> parent_;
};

// The grid keeps its headers twice: as header items and as plain items in row 0 and column 0. So a
// tone sits at row digit + 1, column group. For example, digit 3 of Mot 2 is item(4, 2).
void DialogsTest::toneTableShowsTheStandardTonesByGroupAndDigit() {
    ToneTableDialog table(parent_.get());
    auto* grid = table.findChild<QTableWidget*>("StringGrid1");
    QVERIFY(grid);
    QCOMPARE(table.windowTitle(), QString("Tone Table"));
    QCOMPARE(table.size(), QSize(862, 319));
    QCOMPARE(grid->columnCount(), 15);
    QCOMPARE(grid->rowCount(), 11);

    const QStringList headers = {"Mot 1", "Mot 2", "Mot 3",  "Mot 4",  "Mot 5",  "Mot 6",  "Mot A",
                                 "Mot B", "Mot Z", "Mot 10", "Mot 11", "GE A' ", "GE B' ", "GE C' "};
    // Columns 1 to 14 map to headers[0] to headers[13]; column 0 is the digit column and has no
    // group name.
    for (int column = 1; column <= 14; ++column) {
        QCOMPARE(grid->item(0, column)->text(), headers[column - 1]);
        QCOMPARE(grid->horizontalHeaderItem(column)->text(), headers[column - 1]);
    }
    for (int row = 1; row <= 10; ++row) {
        QCOMPARE(grid->item(row, 0)->text(), QString::number(row - 1));
        QCOMPARE(grid->verticalHeaderItem(row)->text(), QString::number(row - 1));
    }
    // The corner cell, where the header row meets the digit column, holds no item at all.
    QCOMPARE(grid->item(0, 0), nullptr);
    QCOMPARE(grid->item(1, 1)->text(), QString("330.5"));   // Mot 1, digit 0
    QCOMPARE(grid->item(4, 2)->text(), QString("669.9"));   // Mot 2, digit 3
    QCOMPARE(grid->item(1, 3)->text(), QString("1092.4"));  // Mot 3, digit 0
    QCOMPARE(grid->item(10, 11)->text(), QString("2468.2")); // Mot 11, digit 9
    QCOMPARE(grid->item(2, 14)->text(), QString("712.5"));  // GE C', digit 1

    // Only cells that hold an item are checked, which skips the empty corner.
    for (int row = 0; row <= 10; ++row)
        for (int column = 0; column <= 14; ++column)
            if (auto* item = grid->item(row, column)) QVERIFY(!(item->flags() & Qt::ItemIsEditable));
    // Interactive lets the user drag a column's width; the reopening test relies on such a width
    // surviving.
    QCOMPARE(grid->horizontalHeader()->sectionResizeMode(1), QHeaderView::Interactive);
}

using GridAction = std::function<void(ToneTableDialog&, QTableWidget*)>;
// Needed so that QTest::addColumn and QFETCH can carry a std::function as a column type.
Q_DECLARE_METATYPE(GridAction)

void DialogsTest::toneTableEveryWayOutPicksTheCurrentCell_data() {
    // Each row is one way of leaving the table. Every one, Exit, Esc and the close box included,
    // must give back the current cell and an accepted result.
    QTest::addColumn<GridAction>("leave");
    QTest::newRow("double click on the cell") << GridAction([](ToneTableDialog&, QTableWidget* grid) {
        DoubleClick(grid->viewport(), CellCentre(grid, 4, 2));
    });
    QTest::newRow("double click on a group header") << GridAction([](ToneTableDialog&, QTableWidget* grid) {
        auto* header = grid->horizontalHeader();
        // Section 9 is column 9, Mot 10. A double click in the middle of its header still yields
        // the current cell (Mot 2, digit 3), not a tone of Mot 10.
        const QPoint middle(header->sectionViewportPosition(9) + header->sectionSize(9) / 2, header->height() / 2);
        DoubleClick(header->viewport(), middle);
    });
    QTest::newRow("Enter button") << GridAction([](ToneTableDialog& table, QTableWidget*) {
        table.findChild<QPushButton*>("btnEnter")->click();
    });
    QTest::newRow("Enter key in the grid") << GridAction([](ToneTableDialog&, QTableWidget* grid) {
        QTest::keyClick(grid, Qt::Key_Return);
    });
    QTest::newRow("Exit button") << GridAction([](ToneTableDialog& table, QTableWidget*) {
        table.findChild<QPushButton*>("btnExit")->click();
    });
    QTest::newRow("Esc in the grid") << GridAction([](ToneTableDialog&, QTableWidget* grid) {
        QTest::keyClick(grid, Qt::Key_Escape);
    });
    QTest::newRow("Esc on a button") << GridAction([](ToneTableDialog& table, QTableWidget*) {
        QTest::keyClick(table.findChild<QPushButton*>("btnExit"), Qt::Key_Escape);
    });
    QTest::newRow("close box") << GridAction([](ToneTableDialog& table, QTableWidget*) { table.close(); });
}

void DialogsTest::toneTableEveryWayOutPicksTheCurrentCell() {
    QFETCH(GridAction, leave);
    ToneTableDialog table(parent_.get());
    auto* grid = table.findChild<QTableWidget*>("StringGrid1");
    grid->setCurrentCell(4, 2);  // Mot 2, digit 3

    // The action runs inside PickTone's modal loop; picked is whatever PickTone returns once the
    // loop ends.
    const QString picked = WhileModal(table, [&] { return table.PickTone(); }, [&] { leave(table, grid); });

    QCOMPARE(picked, QString("669.9"));
    QVERIFY(!table.isVisible());
    QCOMPARE(table.result(), int(QDialog::Accepted));  // not the guard
}

// The table opens with current cell (1, 1). Keys that would move into the header row or column, or
// a keyboard search matching a header's text, must leave it there.
void DialogsTest::toneTableHeaderCellsNeverBecomeCurrent() {
    ToneTableDialog table(parent_.get());
    auto* grid = table.findChild<QTableWidget*>("StringGrid1");
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    grid->setFocus();

    // Column first, so the point reads as (x, y) on the grid: QPoint(5, 3) is row 3, column 5.
    auto current = [grid] { return QPoint(grid->currentColumn(), grid->currentRow()); };
    QCOMPARE(current(), QPoint(1, 1));
    QTest::keyClick(grid, Qt::Key_Up);
    QTest::keyClick(grid, Qt::Key_Left);
    QTest::keyClick(grid, Qt::Key_Home);
    QCOMPARE(current(), QPoint(1, 1));
    QTest::keyClick(grid, Qt::Key_M);  // would find "Mot 1" in the header row
    QCOMPARE(current(), QPoint(1, 1));

    // The test sets a tone cell, then tries to move into the headers by clicking a group header,
    // clicking a digit header, and calling setCurrentCell on row 0 and column 0. None may take.
    grid->setCurrentCell(3, 5);
    auto* headerRow = grid->horizontalHeader();
    QTest::mouseClick(headerRow->viewport(), Qt::LeftButton, {},
                      QPoint(headerRow->sectionViewportPosition(7) + 10, headerRow->height() / 2));
    auto* digitColumn = grid->verticalHeader();
    QTest::mouseClick(digitColumn->viewport(), Qt::LeftButton, {},
                      QPoint(digitColumn->width() / 2, digitColumn->sectionViewportPosition(8) + 5));
    grid->setCurrentCell(0, 4);
    grid->setCurrentCell(6, 0);
    QCOMPARE(current(), QPoint(5, 3));
    // Besides staying current, the cell stays selected, so the header clicks did not select a
    // column or row either.
    QVERIFY(grid->currentItem()->isSelected());

    // The bottom-right tone, Mot 11's neighbour GE C' at digit 9, can be picked by a plain click.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(grid, 10, 14));
    QCOMPARE(current(), QPoint(14, 10));
}

// PickTone is called three times on one dialog object, so the current cell and the column widths
// must carry over between calls.
void DialogsTest::toneTableKeepsTheCurrentCellBetweenOpenings() {
    ToneTableDialog table(parent_.get());
    auto* grid = table.findChild<QTableWidget*>("StringGrid1");
    auto* exitButton = table.findChild<QPushButton*>("btnExit");
    auto exitAtOnce = [&] { return WhileModal(table, [&] { return table.PickTone(); }, [&] { exitButton->click(); }); };

    QCOMPARE(exitAtOnce(), QString("330.5"));  // the first opening starts at Mot 1, digit 0

    // From (1, 1), three Downs and one Right reach row 4, column 2: Mot 2, digit 3, whose tone is
    // 669.9.
    const QString moved = WhileModal(table, [&] { return table.PickTone(); }, [&] {
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Right);
        exitButton->click();
    });
    QCOMPARE(moved, QString("669.9"));
    // Changed between openings; the next PickTone must not reset the width.
    grid->horizontalHeader()->resizeSection(3, 90);

    QCOMPARE(exitAtOnce(), QString("669.9"));
    QCOMPARE(grid->columnWidth(3), 90);
}

// Offscreen, the screen is 800 x 600: the table opens within it with a window manager's borders,
// every group's column in sight and wide enough for its tones, and the buttons whole.
void DialogsTest::toneTableFitsAnEightHundredPixelScreen() {
    ToneTableDialog table(parent_.get());
    auto* grid = table.findChild<QTableWidget*>("StringGrid1");
    // The checks assume the offscreen platform's 800 x 600 screen, so any other screen skips the
    // test.
    if (table.screen()->availableGeometry().width() != 800)
        QSKIP("the screen here is not 800 pixels wide (offscreen it is)");
    WhileModal(table, [&] { return table.PickTone(); }, [&] {
        QVERIFY(table.width() + 16 <= 800);
        QVERIFY(table.height() + 48 <= 600);
        const int widestTone = grid->fontMetrics().horizontalAdvance("2468.2") + 6;  // and the cell's margins
        for (int group = 1; group <= 14; ++group) {
            // The column's right edge must fit in the viewport, so every group is seen without
            // scrolling.
            QVERIFY2(grid->columnViewportPosition(group) + grid->columnWidth(group) <= grid->viewport()->width(),
                     qPrintable(QString("group %1 ends at %2 of %3").arg(group)
                                    .arg(grid->columnViewportPosition(group) + grid->columnWidth(group))
                                    .arg(grid->viewport()->width())));
            QVERIFY(grid->columnWidth(group) >= widestTone);
        }
        for (const char* name : {"btnEnter", "btnExit"}) {
            const QRect button = table.findChild<QPushButton*>(name)->geometry();
            // The button's geometry is compared with the dialog's own rectangle, so a button cut
            // by the dialog's edge fails with its name.
            QVERIFY2(table.rect().contains(button), name);
        }
        // Ends the modal loop here rather than through the guard.
        table.findChild<QPushButton*>("btnExit")->click();
    });
}

void DialogsTest::boardTestingNoticeIsAFramelessNoticeOverTheMainWindow() {
    // The parent is moved away from the screen's corner so that centring is checked at a real
    // offset.
    parent_->move(100, 50);
    BoardCheckNotice notice(parent_.get());
    QCOMPARE(notice.findChild<QLabel*>("Label2")->text(), QString("ZR250Pro  Programmer"));
    QCOMPARE(notice.findChild<QLabel*>("Label1")->text(), QString("Target board testing ....."));
    QVERIFY(!notice.findChild<QLabel*>("Image1")->pixmap().isNull());

    // The spy exists before ShowNotice, so paints made during ShowNotice itself are counted.
    QSignalSpy painted(&notice, &BoardCheckNotice::painted);
    notice.ShowNotice();
    QVERIFY(notice.isVisible());
    QVERIFY(painted.count() >= 1);  // on screen before the blocking board scan starts
    QVERIFY(!notice.isModal());
    QVERIFY(notice.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(notice.size(), QSize(325, 81));
    // Within one pixel, to allow for halving an odd width or height.
    QVERIFY(qAbs(notice.frameGeometry().center().x() - parent_->frameGeometry().center().x()) <= 1);
    QVERIFY(qAbs(notice.frameGeometry().center().y() - parent_->frameGeometry().center().y()) <= 1);

    // The window grown or moved as the window manager shows it (maximised): the notice follows.
    parent_->setGeometry(0, 0, 1200, 900);
    // QTRY, because the notice follows the parent's new geometry through events, not at once.
    QTRY_VERIFY(qAbs(notice.frameGeometry().center().x() - parent_->frameGeometry().center().x()) <= 1);
    QTRY_VERIFY(qAbs(notice.frameGeometry().center().y() - parent_->frameGeometry().center().y()) <= 1);

    notice.close();
    QVERIFY(!notice.isVisible());
}

// A box with a short text is still as wide as its caption and the title bar's buttons, so that the
// window manager shows the caption whole, not squeezed to "Z… o".
void DialogsTest::messageBoxesAreWideEnoughForTheirCaption() {
    // Both texts are one or two characters long, so any width beyond the text must come from the
    // caption rule.
    for (const zr::Message& message : {zr::PlainMessage("OK"), zr::WarningMessage("?")}) {
        int shownWidth = 0;
        // Runs once ShowMessage's box is in its modal loop; no recorder lives in this test, so a
        // real QMessageBox is on screen and is found as the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            shownWidth = box->width();
            box->accept();
        });
        zr::gui::ShowMessage(parent_.get(), message);
        // The caption is measured in the parent's font made bold.
        QFont bold = parent_->font();
        bold.setBold(true);
        const int captionWidth = QFontMetrics(bold).horizontalAdvance(QString::fromStdString(message.caption));
        QVERIFY2(shownWidth >= captionWidth + 100, qPrintable(QString::fromStdString(message.caption)));
    }
}

// Details behind Show Details...; Enter gives a question's default answer, which for the default
// table's question is No: Enter alone never replaces the site's defaults.
void DialogsTest::messageBoxesShowTheirDetailsAndTakeEnterAsTheirDefault() {
    zr::Message verifyError = zr::StopMessage("Verify Error !");
    verifyError.details = "carrier_off_delay: window 13, pager 12";
    QString details;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box != nullptr);
        // Read from the box itself, so the check covers what ShowMessage put behind Show Details.
        details = box->detailedText();
        box->accept();
    });
    zr::gui::ShowMessage(parent_.get(), verifyError);
    QCOMPARE(details, QString("carrier_off_delay: window 13, pager 12"));

    zr::Message question = zr::WarningMessage("Write all the same?");
    question.buttons = zr::MessageButtons::YesNo;
    for (const auto& [asked, enter] : {std::pair{question, zr::MessageAnswer::Yes},
                                       std::pair{zr::DefaultTableQuestion(), zr::MessageAnswer::No}}) {
        // Return goes to the box's default button, so the answer ShowMessage gives back is the
        // default of each question.
        QTimer::singleShot(0, [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            QTest::keyClick(box, Qt::Key_Return);
        });
        QCOMPARE(zr::gui::ShowMessage(parent_.get(), asked), enter);
    }
}

// The shown column is what the field holds afterwards: letters upper-cased as typed, blanks kept
// where they were typed. The code is still accepted with those blanks.
void DialogsTest::accessCodeUnlocksInAnyCaseAndWithBlanks_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("as given") << "KQ482ZEN" << "KQ482ZEN";
    QTest::newRow("lower case") << "kq482zen" << "KQ482ZEN";
    QTest::newRow("blanks around") << "  kQ482Zen " << "  KQ482ZEN ";
}

void DialogsTest::accessCodeUnlocksInAnyCaseAndWithBlanks() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    // No box is expected, but any wrong-code warning is recorded instead of blocking the test.
    MessageRecorder recorder;
    AccessCodeDialog dialog(parent_.get());
    QSignalSpy unlocked(&dialog, &AccessCodeDialog::advancePageUnlocked);
    QSignalSpy locked(&dialog, &AccessCodeDialog::advancePageLocked);
    auto* code = dialog.findChild<QLineEdit*>("edtPwd");

    // open() shows the dialog window-modal and returns at once, so the test can type into it
    // directly without WhileModal.
    dialog.open();
    QTest::keyClicks(code, typed);
    QTest::keyClick(code, Qt::Key_Return);  // Enter in the field runs OK

    QCOMPARE(unlocked.count(), 1);
    QCOMPARE(locked.count(), 0);
    QCOMPARE(code->text(), shown);
    QVERIFY(recorder.messages.empty());
    QVERIFY(!dialog.isVisible());
}

void DialogsTest::accessCodeThreeWrongCodesLockThePage() {
    MessageRecorder recorder;
    AccessCodeDialog dialog(parent_.get());
    QSignalSpy unlocked(&dialog, &AccessCodeDialog::advancePageUnlocked);
    QSignalSpy locked(&dialog, &AccessCodeDialog::advancePageLocked);
    auto* code = dialog.findChild<QLineEdit*>("edtPwd");
    auto* ok = dialog.findChild<QPushButton*>("btnOK");

    dialog.open();
    // The first two wrong tries, a code one letter short and an empty field, each empty the field
    // and leave the dialog open without locking.
    for (const QString wrong : {"KQ482ZE", ""}) {
        code->setText(wrong);
        ok->click();
        QVERIFY(dialog.isVisible());
        QCOMPARE(code->text(), QString());
        QCOMPARE(locked.count(), 0);
    }
    // The third wrong try, differing only in its last letter, is the one that locks.
    code->setText("kq482zem");
    ok->click();

    // One warning per wrong try, three in all, each the same warning.
    QCOMPARE(recorder.messages.size(), 3u);
    for (const auto& message : recorder.messages) QCOMPARE(message, zr::WarningMessage("Password is Error !"));
    QCOMPARE(locked.count(), 1);
    QCOMPARE(unlocked.count(), 0);
    QVERIFY(!dialog.isVisible());

    // The menu item still opens the dialog, and the right code brings the page back.
    dialog.open();
    code->setText("KQ482ZEN");
    ok->click();
    QCOMPARE(unlocked.count(), 1);
}

// Wrong tries are counted per opening. Leaving by Exit or by the close box sends neither signal.
void DialogsTest::accessCodeExitAfterTwoWrongCodesChangesNothingAndTheCountStartsAfresh() {
    MessageRecorder recorder;
    AccessCodeDialog dialog(parent_.get());
    QSignalSpy unlocked(&dialog, &AccessCodeDialog::advancePageUnlocked);
    QSignalSpy locked(&dialog, &AccessCodeDialog::advancePageLocked);
    auto* code = dialog.findChild<QLineEdit*>("edtPwd");
    auto* ok = dialog.findChild<QPushButton*>("btnOK");
    auto twoWrongCodes = [&] {
        for (int i = 0; i < 2; ++i) {
            code->setText("wrong");
            ok->click();
        }
    };

    dialog.open();
    twoWrongCodes();
    dialog.findChild<QPushButton*>("btnCancel")->click();
    QVERIFY(!dialog.isVisible());

    dialog.open();
    twoWrongCodes();
    // A third wrong try over two openings, yet the dialog stays open: the count began again at
    // zero.
    QVERIFY(dialog.isVisible());  // the earlier opening's two tries do not count
    dialog.close();               // the close box changes nothing either
    QVERIFY(!dialog.isVisible());

    // Two warnings per opening; no opening reached a third wrong try.
    QCOMPARE(recorder.messages.size(), 4u);
    QCOMPARE(locked.count(), 0);
    QCOMPARE(unlocked.count(), 0);
}

void DialogsTest::accessCodeFieldHidesTheCodeAndIsEmptiedOnFocus() {
    AccessCodeDialog dialog(parent_.get());
    auto* code = dialog.findChild<QLineEdit*>("edtPwd");
    QCOMPARE(dialog.windowTitle(), QString("Password"));
    QCOMPARE(code->echoMode(), QLineEdit::Password);
    QVERIFY(dialog.findChild<QLineEdit*>("edtNull"));
    QCOMPARE(dialog.findChild<QPushButton*>("btnCancel")->text(), QString("Exit"));

    dialog.open();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // On opening, the keyboard is already in the code field.
    QCOMPARE(QApplication::focusWidget(), code);
    QTest::keyClicks(code, "KQ4");
    QCOMPARE(code->displayText(), QString("***"));  // every character shows as "*"
    // Moving focus away and then back into the field empties what was typed.
    dialog.findChild<QPushButton*>("btnCancel")->setFocus();
    code->setFocus();
    QCOMPARE(code->text(), QString());
}

void DialogsTest::resetHelpShowsItsSixteenLinesAndNothingSelectable() {
    ResetHelpDialog help(parent_.get());
    auto* memo = help.findChild<QPlainTextEdit*>("Memo1");
    const QStringList expected = {
        "                      RESET FUNCTION HELP",
        " This field sets the method to reset the audio.",
        " There are 6 methods, depending on the model.",
        " 1. Auto RESET:",
        "    Resets the audio when carrier drops.",
        " 2. Delay N sec Auto Reset:",
        "    Waits N seconds before checking carrier drop.",
        " 3. Manual RESET:",
        "    Resets the audio only when the Reset Switch is depressed.",
        " 4. Time-out RESET:",
        "    Resets after a selected amount of time only.",
        " 5. Revert SQ:",
        "    Reverts to Monitor Mode after receiving a SelCall page.",
        " 6. Delay AUTO_N with Revert:",
        "    Wait N seconds and then behave as monitor mode ",
        "    until the reset button is pushed.",
    };
    // Splitting on newlines must give exactly these sixteen lines, so there is no trailing
    // newline. The blank at the end of the fifteenth line is part of the text.
    QCOMPARE(memo->toPlainText().split('\n'), expected);
    QVERIFY(memo->isReadOnly());
    // Together with the focus policy below, the text can be neither selected nor reached by
    // keyboard.
    QCOMPARE(memo->textInteractionFlags(), Qt::NoTextInteraction);
    QCOMPARE(memo->focusPolicy(), Qt::NoFocus);
    QVERIFY(help.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(help.windowTitle(), QString("RESET FUNCTION HELP"));

    // Button1 must accept the dialog, ending exec with Accepted rather than the guard's -1.
    const int result = WhileModal(help, [&] { return help.exec(); },
                                  [&] { help.findChild<QPushButton*>("Button1")->click(); });
    QCOMPARE(result, int(QDialog::Accepted));
}

void DialogsTest::aboutBoxShowsTheProductAndItsLinks() {
    // Started from the build tree, as the program is.
    const QString programFolder = QFileInfo(ZR250PRO_WINDOW).absolutePath();
    AboutDialog about(parent_.get(), programFolder);
    QCOMPARE(about.windowTitle(), QString("About"));
    QCOMPARE(about.findChild<QLabel*>("ProductName")->text(), QString("ZR250 Pro"));
    QCOMPARE(about.findChild<QLabel*>("Version")->text(), QString("Version 1.0.7 (2012.2.7)"));
    QCOMPARE(about.findChild<QLabel*>("Label2")->text(), QString("Homepage : "));
    QCOMPARE(about.findChild<QLabel*>("Label1")->text(), QString("Email Address(es) : "));
    QVERIFY(!about.findChild<QLabel*>("Image1")->pixmap().isNull());

    auto* url = about.findChild<QLabel*>("lblUrl");
    // The link is always underlined, and bold only while the mouse is over it; the Enter and Leave
    // events are sent directly to switch that.
    QVERIFY(url->font().underline());
    QVERIFY(!url->font().bold());
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(url, &enter);
    QVERIFY(url->font().bold());
    QVERIFY(url->font().underline());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(url, &leave);
    QVERIFY(!url->font().bold());
    QVERIFY(url->font().underline());

    // Catches file: URLs, so clicking the link records the README's URL instead of opening it.
    UrlCatcher files("file");
    QTest::mouseClick(url, Qt::LeftButton);
    QCOMPARE(files.opened.size(), 1);
    QCOMPARE(files.opened[0].toLocalFile(), programFolder + "/README.md");
    // The README really exists beside the program in the build tree, not just in the link.
    QVERIFY(QFileInfo(files.opened[0].toLocalFile()).isFile());

    // By keyboard: Tab reaches the link, marked as under the mouse, and Enter opens it.
    about.show();
    QVERIFY(QTest::qWaitForWindowActive(&about));
    QList<QWidget*> visited;
    // At most six Tabs, stopping as soon as the link has focus. If no widget has focus yet, the
    // key goes to the dialog itself.
    for (int tab = 0; tab < 6 && QApplication::focusWidget() != url; ++tab) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &about, Qt::Key_Tab);
        visited << QApplication::focusWidget();
    }
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(url));
    // Keyboard focus marks the link bold, as hovering does.
    QVERIFY(url->font().bold());
    QTest::keyClick(url, Qt::Key_Return);
    QCOMPARE(files.opened.size(), 2);
    QVERIFY(about.isVisible());  // Enter on the link is not the OK button's
    // Hidden so that exec below opens it afresh.
    about.hide();

    // No mailbox: the e-mail line says so and is no link.
    auto* email = about.findChild<QLabel*>("lblEmail");
    // The e-mail line holds no address and is not underlined, so it is not shown as a link.
    QVERIFY(!email->text().contains('@'));
    QVERIFY(!email->font().underline());

    // OK must accept, giving Accepted from exec.
    const int result = WhileModal(about, [&] { return about.exec(); },
                                  [&] { about.findChild<QPushButton*>("OKButton")->click(); });
    QCOMPARE(result, int(QDialog::Accepted));
}

// FindReadme takes a program folder and returns a README path, or an empty string when none is
// found. From a build tree it finds the file beside the program; from usr/bin it looks under
// usr/share.
void DialogsTest::readmeIsFoundBesideTheProgramOrInstalled() {
    QTemporaryDir root;
    const QString buildTree = root.filePath("build"), installed = root.filePath("usr/bin");
    QVERIFY(QDir().mkpath(buildTree) && QDir().mkpath(installed) && QDir().mkpath(root.filePath("usr/share/doc/zr250pro")));
    QCOMPARE(zr::gui::FindReadme(buildTree), QString());  // none: the about box shows no link
    // With no README, the about box still builds, and its link label is not underlined.
    AboutDialog withoutReadme(nullptr, buildTree);
    QVERIFY(!withoutReadme.findChild<QLabel*>("lblUrl")->font().underline());

    // The files are created empty; being there is enough for FindReadme to return them.
    for (const QString& readme : {root.filePath("build/README.md"), root.filePath("usr/share/doc/zr250pro/README.md")}) {
        QFile file(readme);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QCOMPARE(zr::gui::FindReadme(buildTree), root.filePath("build/README.md"));
    // Nothing lies in usr/bin, so the lookup from there reaches the share/doc copy.
    QCOMPARE(zr::gui::FindReadme(installed), root.filePath("usr/share/doc/zr250pro/README.md"));
    // The package's own copy, where a system that leaves out share/doc still has it, comes first.
    QVERIFY(QFile::remove(root.filePath("usr/share/doc/zr250pro/README.md")));
    QVERIFY(QDir().mkpath(root.filePath("usr/share/zr250pro")));
    QFile packaged(root.filePath("usr/share/zr250pro/README.md"));
    QVERIFY(packaged.open(QIODevice::WriteOnly));
    // With the share/doc copy gone, the lookup from usr/bin finds the one under
    // usr/share/zr250pro.
    QCOMPARE(zr::gui::FindReadme(installed), root.filePath("usr/share/zr250pro/README.md"));
}

// QTEST_MAIN creates the application and runs the private slots in order of declaration. The moc
// include is needed because this .cpp defines Q_OBJECT classes of its own.
QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
