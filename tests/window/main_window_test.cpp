// The main window without a pager: start-up state, controls, menus and shortcuts, the edit modes,
// the Advance Setting lock, help and about, the mouse-over focus rule, enter/exit of fields and the
// proportional scaling.
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <fstream>

#include "control_scaling.h"
#include "access_code_dialog.h"
#include "device_texts.h"
#include "field_focus.h"
#include "board_check_notice.h"
#include "table_files.h"
#include "window_harness.h"

using zr::test::MessageRecorder;
using zr::test::StartedWindow;

namespace {

// Writes only the first size bytes of the image, so a size below the image's length gives a short
// file; the row "shorter than the tag" relies on this to cut the file before the tag ends.
void WriteFile(const std::filesystem::path& path, const zr::PagerImage& image, std::size_t size = zr::kImageSize) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.bytes.data()), size);
}

// Reads the tab bar's own visibility flag rather than the page widget's, because a page that is
// not the current one is hidden as a widget anyway and could not be told apart from a tab taken
// out of the bar.
bool TabVisible(StartedWindow& started, const char* page) {
    auto* tabs = started.Find<QTabWidget>("PageControl1");
    return tabs->isTabVisible(tabs->indexOf(started.Find<QWidget>(page)));
}

// Closes the next modal dialog of this class once it runs, so a test can open it from the menu.
template <class Dialog>
void CloseWhenShown(QWidget* owner) {
    // A zero-delay single shot runs on the next pass of the event loop, which is the modal loop
    // the dialog's exec starts, so the dialog is already shown when the lambda looks for it; tying
    // it to owner drops the call if the owner is gone first.
    QTimer::singleShot(0, owner, [owner] {
        for (Dialog* dialog : owner->findChildren<Dialog*>())
            if (dialog->isVisible()) dialog->done(QDialog::Accepted);
    });
}

}  // namespace

// QtTest runs each private slot as one test in declaration order, and a slot ending in _data
// supplies the rows for the slot of the same name; every test builds its own MessageRecorder and
// StartedWindow, so no window state carries from one test to the next.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void startsInModifyModeWithTheAdvancePageAndThePortListOfTheVariable();
    void startUpChecksForTheBoardBehindItsNotice();
    void exitDuringTheStartUpCheckClosesOnceThePortIsFree();
    void defaultTableIsLoadedOrRefused_data();
    void defaultTableIsLoadedOrRefused();
    void controlsAreThereAsDesigned();
    void familiesIndexControlsByTag();
    void menusCarryTheirShortcutsAndIcons();
    void shortcutsReachTheMenuFromAField();
    void menusAreReachedFromTheKeyboard();
    void writeModeGreysEveryEditorAndEnablesWrite();
    void modifyModeReappliesTheCallAndOptionRules();
    void advanceCodeShowsAndHidesThePage();
    void helpLinkOpensTheHelpAndChangesStyleOnHover();
    void helpOpensByKeyboardOnTheSettingPage();
    void aboutBoxOpensFromTheMenu();
    void mouseOverTheWindowParksTheFocusOnEdtNull();
    void onlyFocusMovesInsideTheWindowAreExits();
    void progressBarSitsInTheFirstStatusPanel();
    void scalesControlsInProportion_data();
    void scalesControlsInProportion();
    void exitClosesTheWindow();
    void tabNeverStopsOnEdtNull();
};

void MainWindowTest::startsInModifyModeWithTheAdvancePageAndThePortListOfTheVariable() {
    // Created before the window so every message box raised during construction, including the
    // start-up check's, is captured in order instead of blocking the test.
    MessageRecorder messages;
    // Ports that lead nowhere.
#ifdef _WIN32
    const std::string portA = R"(\\.\ZRMISSINGA)", portB = R"(\\.\ZRMISSINGB)";
#else
    const std::string portA = "/nonexistent/zrA", portB = "/nonexistent/zrB";
#endif
    // The harness takes the port list joined by colons, so neither name may contain one; the
    // Windows device-path form and the Linux paths both avoid it.
    StartedWindow started(portA + ":" + portB);
    // Modify Mode is the start-up mode, so Write stays greyed while Read and Verify are offered.
    QVERIFY(!started.Find<QAction>("Write1")->isEnabled());
    QVERIFY(started.Find<QAction>("Read1")->isEnabled());
    QVERIFY(started.Find<QAction>("Verify1")->isEnabled());
    QVERIFY(started.Find<QRadioButton>("RBtModify")->isVisible());
    QVERIFY(started.Find<QRadioButton>("RBtModify")->isChecked());
    QVERIFY(started.Find<QRadioButton>("RBtWrite")->isVisible());
    QVERIFY(TabVisible(started, "TabSheet4"));
    QCOMPARE(started.Find<QTabWidget>("PageControl1")->currentWidget(), started.Find<QWidget>("TabSheet1"));
    auto* ports = started.Find<QComboBox>("cboPort");
    QCOMPARE(ports->count(), 2);
    QCOMPARE(ports->itemText(0), QString::fromStdString(portA));
    QCOMPARE(ports->itemText(1), QString::fromStdString(portB));
    QCOMPARE(ports->currentIndex(), 0);
    // The table keeps the list's order, the same order the combo box shows with the first entry
    // selected.
    QCOMPARE(started->PortNames(), (zr::PortNameTable{portA, portB}));
    QCOMPARE(started->StartDirectory(), started.folder());
    QCOMPARE(started->StatusTextPanel()->text(), QString("  Ready ......"));
    QCOMPARE(started->ProgressBar()->value(), 0);
    QVERIFY(!started->IsBusy());
    QVERIFY(started->isActiveWindow());
    // The tag of this program is written into the built-in image at creation.
    QCOMPARE(std::string(zr::TagText(started->Image())), std::string("ZR250Pro V107"));
    // Neither port answers: the box of the start-up check, then why neither could be opened.
    QCOMPARE(messages.messages.size(), std::size_t(2));
    // The first box comes from the start-up check; the second joins the reason for each port with
    // a blank line, in list order, which is why the text must start with portA and only contain
    // portB.
    QCOMPARE(messages.messages[0], zr::NoBoardMessage());
    const std::string& why = messages.messages[1].text;
    QVERIFY2(why.starts_with("Cannot open " + portA + ": no such device.") &&
                 why.find("\n\nCannot open " + portB + ": no such device.") != std::string::npos,
             why.c_str());
}

void MainWindowTest::startUpChecksForTheBoardBehindItsNotice() {
    MessageRecorder messages;
    // The flags are filled from inside the message callback, that is while the boxes are up and
    // the start-up check is still running, not after the constructor returns.
    bool noticeShown = false, windowUsable = false, menusLocked = false;
    QStringList enabledItems;
    messages.onMessage = [&](const zr::Message&) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* notice = qobject_cast<BoardCheckNotice*>(top)) noticeShown = notice->isVisible();
            if (auto* main = qobject_cast<MainWindow*>(top)) {
                windowUsable = main->centralWidget()->isEnabled();
                menusLocked = !main->findChild<QAction*>("Read1")->isEnabled() && main->IsBusy();
                enabledItems.clear();  // the no-board box and the one on why no port opened: both in the check
                // Submenu titles and separators are skipped so only commands are listed; the
                // snapshot of the last box wins because the list is cleared on each call.
                for (QAction* item : main->findChildren<QAction*>())
                    if (item->isEnabled() && !item->menu() && !item->isSeparator()) enabledItems.append(item->objectName());
            }
        }
    };
    StartedWindow started("/nonexistent/zrA");
    QVERIFY(noticeShown);
    QVERIFY(windowUsable);  // the start-up check does not grey the window
    QVERIFY(menusLocked);   // but no transfer may start while it has the port
    // Every menu item but Exit is greyed for the check, and comes back after it.
    QCOMPARE(enabledItems, QStringList{"ExitE1"});
    // Once the constructor has returned the check is over and its notice is hidden again.
    QVERIFY(!started.window().findChild<BoardCheckNotice*>()->isVisible());
    QVERIFY(started.Find<QAction>("Read1")->isEnabled());
    // Write comes back greyed rather than enabled, because the Modify Mode rule still holds after
    // the check.
    QVERIFY(!started.Find<QAction>("Write1")->isEnabled());
    for (const char* item : {"OpenO1", "SaveS1", "SaveAs1", "Advance2", "About2"})
        QVERIFY2(started.Find<QAction>(item)->isEnabled(), item);
}

void MainWindowTest::exitDuringTheStartUpCheckClosesOnceThePortIsFree() {
    MessageRecorder messages;
    bool stillShownAfterExit = false;
    messages.onMessage = [&](const zr::Message&) {  // the no-board box, while the check has the port
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* main = qobject_cast<MainWindow*>(top)) {
                // Exit is chosen while the check still holds the port, from inside the no-board
                // box.
                main->findChild<QAction*>("ExitE1")->trigger();
                stillShownAfterExit = main->isVisible();
            }
    };
    // A default table of another model would bring a box after the check: a closing window skips it.
    StartedWindow started("/nonexistent/zrA", [](const std::filesystem::path& folder) {
        // 256 zero bytes: a full-size table whose tag is not this program's, so without the exit
        // it would bring the refusal box after the check.
        std::ofstream(folder / "default.tbl", std::ios::binary) << std::string(256, '\0');
    });
    QVERIFY(stillShownAfterExit);  // the check ends first, it is not left half done
    // QTRY_VERIFY keeps the event loop turning until the condition holds or its default timeout
    // runs out, so the close may come after the check lets go of the port.
    QTRY_VERIFY(!started.window().isVisible());
    // The box on screen when Exit was chosen, and none after it: not why the port did not open,
    // nor a default table's box.
    QCOMPARE(messages.messages, std::vector<zr::Message>{zr::NoBoardMessage()});
}

void MainWindowTest::defaultTableIsLoadedOrRefused_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QString>("message");
    // A size of -1 means no file is written at all; only this row leaves the folder without
    // default.tbl.
    QTest::newRow("no default table") << -1 << "" << false << "";
    // Despite the broken checksum the table is loaded, so the loader checks the tag but not the
    // stored checksum.
    QTest::newRow("this model, wrong checksum") << 256 << "ZR250Pro V107" << true << "";
    QTest::newRow("another model") << 256 << "ZR200Pro V100" << false << "This default table is not ZR250Pro.";
    // The file holds the right tag text but ends before the tag's last byte, and such a table is
    // refused as another model's.
    QTest::newRow("shorter than the tag") << 247 << "ZR250Pro V107" << false << "This default table is not ZR250Pro.";
}

void MainWindowTest::defaultTableIsLoadedOrRefused() {
    QFETCH(int, size);
    QFETCH(QString, tag);
    QFETCH(bool, loaded);
    QFETCH(QString, message);
    zr::PagerImage table = zr::StartupImage();
    table[83] = 42;  // Carrier OFF delay: marks the table's image
    // Inverting every bit guarantees the last byte differs from what the image held, so every
    // row's table carries a wrong checksum.
    table[255] ^= 0xFF;
    const std::string tagText = tag.toStdString();
    // The tag is copied in without a terminator; the startup image's bytes past the text stay as
    // they were.
    std::copy(tagText.begin(), tagText.end(), table.bytes.begin() + zr::kTagOffset);
    MessageRecorder messages;
    StartedWindow started("", [&](const std::filesystem::path& folder) {
        // The reference capture makes the row's size and table visible inside the folder callback,
        // which runs before the window reads default.tbl.
        if (size >= 0) WriteFile(folder / "default.tbl", table, static_cast<std::size_t>(size));
    });
    // With an empty port list the start-up check still raises its no-board box, and it always
    // comes first; a refusal is appended after it.
    std::vector<std::string> expected{zr::NoBoardMessage().text};
    if (!message.isEmpty()) expected.push_back(message.toStdString());
    QCOMPARE(messages.Texts(), expected);
    // The whole message is compared, not only its text, so the box's other properties must match
    // the foreign-table message as well.
    if (!message.isEmpty()) QCOMPARE(messages.messages.back(), zr::ForeignDefaultTableMessage());
    // The load recomputes derived fields (synthesizer words, ...); the marker, the tag and the
    // stored checksum are only read.
    QCOMPARE(started->Image()[83] == 42, loaded);
    if (loaded) {
        QCOMPARE(started->Image()[255], table[255]);
        QCOMPARE(zr::TagText(started->Image()), zr::TagText(table));
    } else {
        // A refused table leaves the built-in image, so the program's own tag is still there.
        QCOMPARE(zr::TagText(started->Image()), std::string_view("ZR250Pro V107"));
    }
}

void MainWindowTest::controlsAreThereAsDesigned() {
    MessageRecorder messages;
    StartedWindow started;
    MainWindow& window = started.window();
    // The window is taken out of any maximized state and brought to the design size, so every
    // geometry and font is unscaled while it is checked.
    window.setWindowState(Qt::WindowNoState);
    window.resize(814, 700);  // the design size
    QCOMPARE(window.windowTitle(), QString("ZR250Pro V1.0.7"));
    QCOMPARE(started.Find<QGroupBox>("GroupBox2")->title(), QString("TONE 1 && TONE 2 "));
    auto* tabs = started.Find<QTabWidget>("PageControl1");
    QCOMPARE(tabs->count(), 4);
    const QStringList titles{"CALL", "Setting", "Config", "Advance Setting"};
    // The tab order does not follow the page names: Setting is TabSheet3 and Config is TabSheet2.
    const QStringList pages{"TabSheet1", "TabSheet3", "TabSheet2", "TabSheet4"};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(tabs->tabText(i), titles[i]);
        QCOMPARE(tabs->widget(i)->objectName(), pages[i]);
    }
    // Hidden in the defaults and never shown by the window itself.
    for (const char* name : {"GroupBox12", "Button1", "edtKT480Ver", "lblVersion", "edtVersion", "cboAlertType1",
                             "edtGAlertTime2", "chkSYSPTL", "cboBatteryLow", "edtDelay", "Label1", "Label2", "Label9"})
        QVERIFY2(started.Find<QWidget>(name)->isHidden(), name);
    // The full-time delay row starts greyed.
    for (const char* name : {"lblStandbyToMonitorDelay", "edtDelayFullTime", "lblStandbySec"})
        QVERIFY2(!started.Find<QWidget>(name)->isEnabled(), name);
    QCOMPARE(started.Find<QLineEdit>("edtFreq")->text(), QString("1590000"));
    QCOMPARE(started.Find<QLineEdit>("edtFreq")->maxLength(), 7);
    QCOMPARE(started.Find<QComboBox>("cboSQL")->currentText(), QString("5"));
    QCOMPARE(started.Find<QComboBox>("cboPTL")->itemText(1), QString("Alert & Vibration Mode"));
    QCOMPARE(started.Find<QComboBox>("cboReminder")->itemText(1), QString("30  Second"));
    QCOMPARE(started.Find<QComboBox>("cboBandWidth")->count(), 16);
    QCOMPARE(started.Find<QRadioButton>("radUser")->text(), QString(" User Mode"));
    QVERIFY(started.Find<QRadioButton>("radStandard")->isChecked());
    // The 1 by 1 edtNull is the field other tests see take the focus when no real field should
    // hold it.
    QCOMPARE(started.Find<QLineEdit>("edtNull")->size(), QSize(1, 1));
    // Hints where the window shows them, kept on screen for 7 s; none on the tone edits and cboPTL.
    QCOMPARE(started.Find<QCheckBox>("chkSYSSV")->toolTip(),
             QString("Enable or disable stored voice on models with this option."));
    // toolTipDuration is in milliseconds, so 7000 keeps the hint up for 7 s.
    QCOMPARE(started.Find<QCheckBox>("chkSYSSV")->toolTipDuration(), 7000);
    QCOMPARE(started.Find<QLabel>("Label27")->toolTip(),
             QString::fromUtf8("When \u201cSave voice\u201d is present, this option establishes the time witch the pager"));
    QCOMPARE(started.Find<QLabel>("lblHelp")->toolTip(), QString("To displays \"RESET FUNCTION HELP\"."));
    QVERIFY(started.Find<QComboBox>("cboPTL")->toolTip().isEmpty());
    QVERIFY(started.Find<QLineEdit>("edtT11")->toolTip().isEmpty());
    QCOMPARE(started.Find<QPlainTextEdit>("Memo1")->toPlainText(),
             QString("\n Notice : These decoder parameters may cause pager not to receive, please set up carefully."));
}

void MainWindowTest::familiesIndexControlsByTag() {
    MessageRecorder messages;
    StartedWindow started;
    MainWindow& window = started.window();
    for (int n = 1; n <= 4; ++n) {
        // Member builds the name from the family prefix and the number: edtT1 with 1 gives edtT11.
        QCOMPARE(window.Member<QLineEdit>("edtT1", n)->objectName(), QString("edtT1%1").arg(n));
        QCOMPARE(window.Member<QCheckBox>("chkDuty", n)->objectName(), QString("chkDuty%1").arg(n));
        QCOMPARE(window.Member<QComboBox>("cboAlertType", n)->objectName(), QString("cboAlertType%1").arg(n));
        // panCall is counted from 0, so index 0 is panCall1.
        QCOMPARE(window.Member<QWidget>("panCall", n - 1)->objectName(), QString("panCall%1").arg(n));
    }
    const QStringList options{"chkSYSSV",  "chkSYSPTL",     "chkSYSAudio",  "chkSYSFIX",
                              "chkSYSPow", "chkSYSVib",     "chkSYSPowSave", "chkSYSPrivacy"};
    // The chkSYS family is indexed by option bit, 1 to 8, and maps to named boxes rather than to
    // numbered names.
    for (int bit = 1; bit <= 8; ++bit) QCOMPARE(window.Member<QCheckBox>("chkSYS", bit)->objectName(), options[bit - 1]);
    for (int level = 0; level < 5; ++level)
        QCOMPARE(window.Member<QLineEdit>("edtSQL_ON", level)->objectName(), QString("edtSQL_ON%1").arg(level));
    QCOMPARE(window.Member<QLineEdit>("edtT3", 2)->objectName(), QString("edtT32"));
    // Numbers outside a family give nullptr instead of a control; 5 is one past the four calls.
    QVERIFY(window.Member<QLineEdit>("edtT1", 5) == nullptr);
    // edtTone1Len is not tone 1 of a call.
    QVERIFY(window.Member<QLineEdit>("edtT1", 0) == nullptr);
}

void MainWindowTest::menusCarryTheirShortcutsAndIcons() {
    MessageRecorder messages;
    StartedWindow started;
    const QStringList menuTitles{"&File", "&Pager", "&Advance", "A&bout"};
    const auto menus = started.window().menuBar()->actions();
    QCOMPARE(menus.size(), 4);
    for (int i = 0; i < 4; ++i) QCOMPARE(menus[i]->text(), menuTitles[i]);
    // One expected menu item: its object name, its text with the & mnemonic marker, its shortcut
    // (empty when none) and whether it must carry an icon.
    struct Item {
        const char* name;
        const char* text;
        QKeySequence key;
        bool icon;
    };
    // Read, Write and Verify sit on F3, F4 and F2, bare function keys with no modifier.
    for (const Item& item : {Item{"OpenO1", "&Open", QKeySequence("Ctrl+O"), true},
                             Item{"SaveS1", "&Save", QKeySequence("Ctrl+S"), true},
                             Item{"SaveAs1", "Save &As ...", QKeySequence(), true},
                             Item{"Print1", "&Print...", QKeySequence("Ctrl+P"), false},
                             Item{"ExportCard1", "&Export Card as PDF...", QKeySequence(), false},
                             Item{"ExitE1", "E&xit", QKeySequence("Ctrl+E"), true},
                             Item{"Write1", "&Write", QKeySequence(Qt::Key_F4), false},
                             Item{"Read1", "&Read", QKeySequence(Qt::Key_F3), false},
                             Item{"Verify1", "&Verify", QKeySequence(Qt::Key_F2), false},
                             Item{"Advance2", "&Advance", QKeySequence(), false},
                             Item{"About2", "&About", QKeySequence(), false}}) {
        auto* action = started.Find<QAction>(item.name);
        QCOMPARE(action->text(), QString(item.text));
        QCOMPARE(action->shortcut(), item.key);
        QCOMPARE(!action->icon().isNull(), item.icon);
    }
    // The pictures are the program's own, not an empty icon.
    QVERIFY(!started.Find<QAction>("OpenO1")->icon().pixmap(16, 16).isNull());
    QVERIFY(!started.window().windowIcon().pixmap(32, 32).isNull());
    const auto fileItems = started.Find<QMenu>("FileF1")->actions();
    // Open, Save, Save As, a separator, Print..., Export Card as PDF..., a separator, Program a Fleet..., Exit
    QCOMPARE(fileItems.size(), 9);
    // Indexes 3 and 6 follow from the nine items listed above.
    QVERIFY(fileItems[3]->isSeparator());
    QVERIFY(fileItems[6]->isSeparator());
}

// Without a mouse: Alt and a letter opens a menu, F10 the first one, and in each menu every item
// has its own letter (items added to a menu later must find a letter not yet taken).
void MainWindowTest::menusAreReachedFromTheKeyboard() {
    MessageRecorder messages;
    StartedWindow started;
    QMenuBar* bar = started.window().menuBar();
    // QKeySequence::mnemonic turns the text after & into its Alt shortcut and gives an empty
    // sequence when there is none; a failing QVERIFY here records the failure but returns only
    // from the lambda.
    const auto checkLetters = [](const QList<QAction*>& items, const QString& where) {
        QList<QKeySequence> letters;
        for (QAction* item : items) {
            if (item->isSeparator()) continue;
            const QKeySequence letter = QKeySequence::mnemonic(item->text());
            QVERIFY2(!letter.isEmpty(), qPrintable(where + ": " + item->text() + " has no letter"));
            QVERIFY2(!letters.contains(letter), qPrintable(where + ": " + item->text() + " repeats a letter"));
            letters.append(letter);
        }
    };
    checkLetters(bar->actions(), "menu bar");
    // Each menu is checked on its own, so a letter may appear again in another menu.
    for (QAction* menu : bar->actions()) checkLetters(menu->menu()->actions(), menu->text());

    auto* field = started.Find<QLineEdit>("edtFreq");
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    // F10 is sent to a line edit to show that the menu bar gets it even while a field has the
    // keyboard.
    QTest::keyClick(field, Qt::Key_F10);
    QTRY_VERIFY(started.Find<QMenu>("FileF1")->isVisible());
    QCOMPARE(bar->activeAction(), bar->actions().first());
    // The first Escape closes the popup and leaves the bar's title marked; the second, sent to the
    // bar, releases the bar.
    QTest::keyClick(started.Find<QMenu>("FileF1"), Qt::Key_Escape);
    QTest::keyClick(bar, Qt::Key_Escape);
    QTRY_VERIFY(!started.Find<QMenu>("FileF1")->isVisible());
    // Keys are only sent once the window is active again, since key clicks to an inactive window
    // may not reach its shortcuts.
    QVERIFY(zr::test::WaitActive(&started.window()));
    field->setFocus();
    // Alt+A matches the &Advance title of the menu bar and opens that menu.
    QTest::keyClick(field, Qt::Key_A, Qt::AltModifier);
    QTRY_VERIFY(started.Find<QMenu>("Advance1")->isVisible());
    QTest::keyClick(started.Find<QMenu>("Advance1"), Qt::Key_Escape);
    QTRY_VERIFY(!started.Find<QMenu>("Advance1")->isVisible());

    // A lone Alt marks the first menu's title, drawn as chosen; Down then opens that menu.
    QVERIFY(zr::test::WaitActive(&started.window()));
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    // The grab of the first title before and after the lone Alt proves the mark is actually drawn,
    // not only that activeAction changed.
    const QRect firstTitle = bar->actionGeometry(bar->actions().first());
    const QImage unmarked = bar->grab(firstTitle).toImage();
    QTest::keyClick(field, Qt::Key_Alt);
    QTRY_COMPARE(bar->activeAction(), bar->actions().first());
    QVERIFY(bar->grab(firstTitle).toImage() != unmarked);
    QTest::keyClick(bar, Qt::Key_Down);
    QTRY_VERIFY(started.Find<QMenu>("FileF1")->isVisible());
    QTest::keyClick(started.Find<QMenu>("FileF1"), Qt::Key_Escape);
}

void MainWindowTest::shortcutsReachTheMenuFromAField() {
    MessageRecorder messages;
    // File dialogs are answered by the helper and recorded in requests, so Ctrl+O shows nothing
    // and only one request is expected.
    zr::test::FileDialogAnswers dialogs;
    StartedWindow started;
    // Drops the start-up check's no-board box so the comparisons below see only the keys'
    // messages.
    messages.Clear();
    auto* field = started.Find<QLineEdit>("edtFreq");
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());

    // Ctrl+O goes to the focused line edit, so the menu's shortcut must win over the field.
    QTest::keyClick(field, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(dialogs.requests.size(), std::size_t{1});
    QCOMPARE(dialogs.requests.back().kind, zr::gui::TableFileDialogKind::Open);
    QVERIFY(zr::test::WaitActive(&started.window()));

    // Save of default.tbl asks first; No writes nothing.
    messages.answers = {zr::MessageAnswer::No};
    QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
    // The only box is the question, and with No nothing is written, so a Save at start targets
    // default.tbl.
    QCOMPARE(messages.messages, (std::vector<zr::Message>{zr::DefaultTableQuestion()}));
    QVERIFY(!std::filesystem::exists(started.folder() / "default.tbl"));
    messages.Clear();

    // F4 does nothing in Modify Mode, not even open the focused list; F3 and F2 run Read and Verify
    // (no port: the no-board boxes).
    QVERIFY(zr::test::WaitActive(&started.window()));
    QTest::keyClick(field, Qt::Key_F4);
    auto* list = started.Find<QComboBox>("cboSQL");
    // cboSQL sits on the Setting page, which must be shown before the list can take the focus.
    started.Find<QTabWidget>("PageControl1")->setCurrentWidget(started.Find<QWidget>("TabSheet3"));
    list->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(list->hasFocus());
    // A combo box normally opens its list on F4; the window takes the key in Modify Mode, so the
    // list stays shut.
    QTest::keyClick(list, Qt::Key_F4);
    // 50 ms gives a popup time to appear if the key had opened one.
    QTest::qWait(50);
    QVERIFY(!list->view()->isVisible());
    QVERIFY(messages.messages.empty());
    QVERIFY(zr::test::WaitActive(&started.window()));
    QTest::keyClick(field, Qt::Key_F3);
    QVERIFY(zr::test::WaitActive(&started.window()));
    QTest::keyClick(field, Qt::Key_F2);
    // F3 (Read) brings the read-specific no-board box and F2 (Verify) the general one, in key
    // order.
    QCOMPARE(messages.messages, (std::vector<zr::Message>{zr::NoBoardOnReadMessage(), zr::NoBoardMessage()}));
    messages.Clear();

    // In Write Mode F4 runs Write.
    zr::test::ClickMark(started.Find<QRadioButton>("RBtWrite"));
    QVERIFY(zr::test::WaitActive(&started.window()));
    // In Write Mode the editors are greyed and cannot hold the keyboard, so the key goes to
    // edtNull, which stays enabled.
    QTest::keyClick(started.Find<QLineEdit>("edtNull"), Qt::Key_F4);
    QCOMPARE(messages.messages, (std::vector<zr::Message>{zr::NoBoardMessage()}));
    QVERIFY(started.window().centralWidget()->isEnabled());
    // After the failed write the window is enabled again and the status panel reads " Ready", not
    // the start-up text.
    QCOMPARE(started->StatusTextPanel()->text(), QString(" Ready"));
}

void MainWindowTest::writeModeGreysEveryEditorAndEnablesWrite() {
    MessageRecorder messages;
    StartedWindow started;
    zr::test::ClickMark(started.Find<QRadioButton>("RBtWrite"));
    QVERIFY(started.Find<QRadioButton>("RBtWrite")->isChecked());
    QVERIFY(!started.Find<QRadioButton>("RBtModify")->isChecked());
    QVERIFY(started.Find<QRadioButton>("radStandard")->isChecked());  // the other group keeps its choice
    QVERIFY(started.Find<QAction>("Write1")->isEnabled());
    for (QWidget* control : started.window().centralWidget()->findChildren<QWidget*>()) {
        const QString name = control->objectName();
        // Editors are told by name prefix: edt, cbo and chk; other controls are not checked in
        // this loop.
        const bool editor = name.startsWith("edt") || name.startsWith("cbo") || name.startsWith("chk");
        // edtVersion and edtNull are the two editors left enabled in Write Mode.
        if (name == "edtVersion" || name == "edtNull") {
            QVERIFY2(control->isEnabled(), qPrintable(name));
        } else if (editor) {
            QVERIFY2(!control->isEnabled(), qPrintable(name));
        }
    }
    // Labels, the Standard/User buttons, the Modify button, panels and the notice memo are not
    // editors and stay enabled so the mode can be switched back.
    for (const char* name : {"Label45", "radStandard", "radUser", "RBtModify", "Button1", "panCall1", "Memo1"})
        QVERIFY2(started.Find<QWidget>(name)->isEnabled(), name);
    QVERIFY(started.Find<QAction>("Read1")->isEnabled());
    QVERIFY(started.Find<QAction>("OpenO1")->isEnabled());
}

void MainWindowTest::modifyModeReappliesTheCallAndOptionRules() {
    MessageRecorder messages;
    StartedWindow started;
    MainWindow& window = started.window();
    // The boxes are set first and then the Write/Modify round trip forces Modify Mode's rules to
    // be applied to exactly these states.
    window.Member<QCheckBox>("chkDuty", 1)->setChecked(true);
    window.Member<QCheckBox>("chkDuty", 2)->setChecked(false);
    window.Member<QCheckBox>("chkGDuty", 1)->setChecked(true);
    started.Find<QCheckBox>("chkSYSPrivacy")->setChecked(true);
    started.Find<QCheckBox>("chkSYSAudio")->setChecked(true);
    started.Find<QCheckBox>("chkSYSSV")->setChecked(false);
    zr::test::ClickMark(started.Find<QRadioButton>("RBtWrite"));
    zr::test::ClickMark(started.Find<QRadioButton>("RBtModify"));

    QVERIFY(!started.Find<QAction>("Write1")->isEnabled());
    // Call 1 and group 1 have their duty box on, so their fields are enabled; chkDuty2 itself
    // stays enabled so call 2 can be switched on.
    for (const char* name : {"edtT11", "edtT21", "chkPriority1", "cboAlertType1", "edtAlertTime1", "chkDuty2", "edtT31",
                             "chkGPriority1", "cboPort", "edtFreq", "edtDelayFullTime", "edtSQL_OFF0", "chkSYSPrivacy"})
        QVERIFY2(started.Find<QWidget>(name)->isEnabled(), name);
    // Call 2, call 3 and group 2 have no duty box on, so their fields are greyed; with privacy on
    // the audio lock box and its time fields are greyed, and with save voice off cboPTL and
    // cboRecordMax are greyed.
    for (const char* name : {"edtT12", "edtT22", "chkPriority2", "cboAlertType2", "edtAlertTime2", "edtT13", "edtT32",
                             "edtGAlertTime2", "cboGAlertType2", "chkGPriority2", "chkSYSAudio", "edtAudioLock",
                             "edtAutoMonitor", "Label24", "Label31", "Label23", "Label30", "Label75", "cboPTL",
                             "cboRecordMax", "Label21"})
        QVERIFY2(!started.Find<QWidget>(name)->isEnabled(), name);
    // The full-time row's labels are not a rule of Modify Mode: they keep their state.
    QVERIFY(!started.Find<QWidget>("lblStandbySec")->isEnabled());

    // Without privacy, audio lock off greys only its own time field; save voice on gives its list back.
    started.Find<QCheckBox>("chkSYSPrivacy")->setChecked(false);
    started.Find<QCheckBox>("chkSYSAudio")->setChecked(false);
    started.Find<QCheckBox>("chkSYSSV")->setChecked(true);
    // Another round trip applies the new states: privacy off, audio lock off, save voice on.
    zr::test::ClickMark(started.Find<QRadioButton>("RBtWrite"));
    zr::test::ClickMark(started.Find<QRadioButton>("RBtModify"));
    for (const char* name : {"chkSYSAudio", "edtAutoMonitor", "cboPTL", "cboRecordMax"})
        QVERIFY2(started.Find<QWidget>(name)->isEnabled(), name);
    for (const char* name : {"edtAudioLock", "Label24", "Label31"})
        QVERIFY2(!started.Find<QWidget>(name)->isEnabled(), name);
}

void MainWindowTest::advanceCodeShowsAndHidesThePage() {
    MessageRecorder messages;
    StartedWindow started;
    auto* codeDialog = started.window().findChild<AccessCodeDialog*>();
    QVERIFY(codeDialog != nullptr);
    // The signal is emitted directly, so the page locks without going through the dialog.
    emit codeDialog->advancePageLocked();
    QVERIFY(!TabVisible(started, "TabSheet4"));
    QVERIFY(started.Find<QAction>("Advance2")->isEnabled());

    // The menu item opens the real dialog; the right code brings the page back and retires the item.
    QTimer::singleShot(0, codeDialog, [codeDialog] {
        QVERIFY(codeDialog->isVisible());
        auto* entry = codeDialog->findChild<QLineEdit*>("edtPwd");
        // The code carries spaces on both sides, so the test passes only if the dialog accepts it
        // with them.
        entry->setText(" kq482zen ");
        QTest::keyClick(entry, Qt::Key_Return);
    });
    // The trigger returns only after the dialog has closed, so the checks below see the result.
    started.Find<QAction>("Advance2")->trigger();
    QVERIFY(!codeDialog->isVisible());
    QVERIFY(TabVisible(started, "TabSheet4"));
    // After the right code the menu item is greyed, so the code cannot be asked for again.
    QVERIFY(!started.Find<QAction>("Advance2")->isEnabled());
    QVERIFY(zr::test::WaitActive(&started.window()));
}

void MainWindowTest::helpLinkOpensTheHelpAndChangesStyleOnHover() {
    MessageRecorder messages;
    StartedWindow started;
    auto* link = started.Find<QLabel>("lblHelp");
    // The link starts bold and underlined.
    QVERIFY(link->font().bold() && link->font().underline());
    QEvent leave(QEvent::Leave);
    // The events are sent straight to the label, so no real pointer is needed: leaving takes the
    // bold away and keeps the underline.
    QApplication::sendEvent(link, &leave);
    QVERIFY(!link->font().bold() && link->font().underline());
    // Local, window and screen positions are all the same point inside the label.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(link, &enter);
    QVERIFY(link->font().bold() && link->font().underline());

    started.Find<QTabWidget>("PageControl1")->setCurrentWidget(started.Find<QWidget>("TabSheet3"));
    bool helpShown = false;
    // The help dialog is found by its class name string, so the test needs no header for it.
    QTimer::singleShot(0, &started.window(), [&] {
        for (QDialog* dialog : started.window().findChildren<QDialog*>())
            if (dialog->isVisible() && dialog->metaObject()->className() == QByteArray("ResetHelpDialog")) {
                helpShown = true;
                dialog->done(QDialog::Accepted);
            }
    });
    QTest::mouseClick(link, Qt::LeftButton);
    QVERIFY(helpShown);
    // Opening the help leaves the shown page as it was.
    QCOMPARE(started.Find<QTabWidget>("PageControl1")->currentWidget(), started.Find<QWidget>("TabSheet3"));
    QVERIFY(zr::test::WaitActive(&started.window()));
}

// F1 opens the reset function help while the Setting page is shown, wherever the keyboard is;
// "Help" is a Tab stop after the reset control list, marked as under the mouse, opened with Enter.
void MainWindowTest::helpOpensByKeyboardOnTheSettingPage() {
    MessageRecorder messages;
    StartedWindow started;
    int helpShown = 0;
    // Each call arms one close for the next help dialog; the counter shows exactly one dialog
    // opened per key.
    const auto closeHelp = [&] {
        QTimer::singleShot(0, &started.window(), [&] {
            for (QDialog* dialog : started.window().findChildren<QDialog*>())
                if (dialog->isVisible() && dialog->metaObject()->className() == QByteArray("ResetHelpDialog")) {
                    ++helpShown;
                    dialog->done(QDialog::Accepted);
                }
        });
    };
    auto* pages = started.Find<QTabWidget>("PageControl1");
    auto* frequency = started.Find<QLineEdit>("edtFreq");
    frequency->setFocus();
    QTRY_VERIFY(frequency->hasFocus());
    QTest::keyClick(frequency, Qt::Key_F1);  // the CALL page: no help
    QCOMPARE(helpShown, 0);

    pages->setCurrentWidget(started.Find<QWidget>("TabSheet3"));
    closeHelp();
    // The key still goes to the CALL page's field, yet the help opens because the Setting page is
    // the one shown.
    QTest::keyClick(frequency, Qt::Key_F1);
    QCOMPARE(helpShown, 1);
    QVERIFY(zr::test::WaitActive(&started.window()));

    auto* resetControl = started.Find<QComboBox>("cboResetCon");
    auto* link = started.Find<QLabel>("lblHelp");
    resetControl->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(resetControl->hasFocus());
    // The label takes the Tab focus after the reset control list and is then drawn as under the
    // mouse, in bold.
    QTest::keyClick(resetControl, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(link));
    QVERIFY(link->font().bold());
    closeHelp();
    // Enter on the focused label opens the same help a click does.
    QTest::keyClick(link, Qt::Key_Return);
    QCOMPARE(helpShown, 2);
    QVERIFY(zr::test::WaitActive(&started.window()));
}

void MainWindowTest::aboutBoxOpensFromTheMenu() {
    MessageRecorder messages;
    StartedWindow started;
    QString shown;
    QTimer::singleShot(0, &started.window(), [&] {
        for (QDialog* dialog : started.window().findChildren<QDialog*>())
            if (dialog->isVisible()) {
                // The class name of the visible dialog is kept, so the test can check which dialog
                // the menu opened.
                shown = dialog->metaObject()->className();
                dialog->done(QDialog::Accepted);
            }
    });
    started.Find<QAction>("About2")->trigger();
    QCOMPARE(shown, QString("AboutDialog"));
    QVERIFY(zr::test::WaitActive(&started.window()));
}

void MainWindowTest::mouseOverTheWindowParksTheFocusOnEdtNull() {
#ifdef _WIN32
    QSKIP("Wine hands the pointer's movements to the window on its own schedule, so a movement the test makes may "
          "come late or not at all; the mouse-over rule is the same code as on Linux, where it is tested");
#endif
    MessageRecorder messages;
    StartedWindow started;
    // exited carries the field that was left as its first argument.
    QSignalSpy exits(&started->Focus(), &zr::gui::FieldFocus::exited);
    auto* tone = started.Find<QLineEdit>("edtT11");
    // The three labels are shown here so the test can see the mouse-over rule hide them again.
    started.Find<QLabel>("Label1")->setVisible(true);
    started.Find<QLabel>("Label2")->setVisible(true);
    started.Find<QLabel>("Label9")->setVisible(true);
    tone->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(tone->hasFocus());
    auto* calls = started.Find<QGroupBox>("GroupBox2");
    // The point is inside GroupBox2 but right of its fields, so the pointer is over the window
    // without being over a field.
    QTest::mouseMove(calls, QPoint(calls->width() - 6, calls->height() / 2));  // right of the call rows
    QTRY_VERIFY(started.Find<QLineEdit>("edtNull")->hasFocus());
    // Moving the focus off the tone edit counts as exactly one exit, and it names that edit.
    QCOMPARE(exits.size(), 1);
    QCOMPARE(exits.at(0).at(0).value<QWidget*>(), static_cast<QWidget*>(tone));
    for (const char* name : {"Label1", "Label2", "Label9"}) QVERIFY2(started.Find<QWidget>(name)->isHidden(), name);
}

void MainWindowTest::onlyFocusMovesInsideTheWindowAreExits() {
    MessageRecorder messages;
    StartedWindow started;
    zr::gui::FieldFocus& focus = started->Focus();
    // Both spies start after construction, so any focus the window set up while starting is not
    // counted.
    QSignalSpy enters(&focus, &zr::gui::FieldFocus::entered);
    QSignalSpy exits(&focus, &zr::gui::FieldFocus::exited);
    auto* frequency = started.Find<QLineEdit>("edtFreq");
    frequency->setFocus(Qt::MouseFocusReason);
    QTRY_COMPARE(enters.size(), 1);

    // Another window takes the keyboard and gives it back: the field was never left.
    QDialog other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    other.close();
    QVERIFY(zr::test::WaitActive(&started.window()));
    QTRY_VERIFY(frequency->hasFocus());
    QCOMPARE(exits.size(), 0);
    QCOMPARE(enters.size(), 1);

    // A transfer greys the window and gives the focus back: not an exit, not an enter.
    started->SetInputEnabled(false);
    started->SetInputEnabled(true);
    QVERIFY(frequency->hasFocus());
    QCOMPARE(exits.size(), 0);
    QCOMPARE(enters.size(), 1);

    // Tab moves the focus inside the window: that is an exit.
    QTest::keyClick(frequency, Qt::Key_Tab);
    QCOMPARE(exits.size(), 1);
    QCOMPARE(exits.at(0).at(0).value<QWidget*>(), static_cast<QWidget*>(frequency));

    // Tab, mouse and other moves inside the window are exits; window activation and popups such as
    // menus are not.
    QVERIFY(zr::gui::IsFieldExit(Qt::TabFocusReason));
    QVERIFY(zr::gui::IsFieldExit(Qt::MouseFocusReason));
    QVERIFY(zr::gui::IsFieldExit(Qt::OtherFocusReason));
    QVERIFY(!zr::gui::IsFieldExit(Qt::ActiveWindowFocusReason));
    QVERIFY(!zr::gui::IsFieldExit(Qt::PopupFocusReason));
}

void MainWindowTest::progressBarSitsInTheFirstStatusPanel() {
    MessageRecorder messages;
    StartedWindow started;
    QProgressBar* bar = started->ProgressBar();
    QCOMPARE(bar->objectName(), QString("PB1"));
    QTRY_VERIFY(bar->isVisible());
    QWidget* panel = bar->parentWidget();
    QCOMPARE(panel->parentWidget(), static_cast<QWidget*>(started.window().statusBar()));
    // The status panels have fixed widths: 320 for the bar's panel and 330 for the text panel.
    QCOMPARE(panel->width(), 320);
    // The bar fills its panel exactly.
    QCOMPARE(bar->geometry(), panel->rect());
    QCOMPARE(started->StatusTextPanel()->width(), 330);
    QVERIFY(started->FileNamePanel()->text().isEmpty());
    QVERIFY(!started.window().statusBar()->isSizeGripEnabled());
}

void MainWindowTest::scalesControlsInProportion_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("sx");
    QTest::addColumn<double>("sy");
    // 1628 by 1400 is twice the design size in both directions; the middle row doubles only the
    // width.
    QTest::newRow("twice both ways") << QSize(1628, 1400) << 2.0 << 2.0;
    QTest::newRow("twice as wide") << QSize(1628, 700) << 2.0 << 1.0;
    QTest::newRow("design size") << QSize(814, 700) << 1.0 << 1.0;
}

void MainWindowTest::scalesControlsInProportion() {
    QFETCH(QSize, size);
    QFETCH(double, sx);
    QFETCH(double, sy);
    MessageRecorder messages;
    StartedWindow started;
    MainWindow& window = started.window();
    // The design values, as a fresh window holds them before it is first resized.
    zr::TCommPort port;
    // A second window that is never resized still holds the design geometries and fonts to compare
    // against.
    MainWindow design(port);
    window.setWindowState(Qt::WindowNoState);
    window.resize(size);
    QTRY_COMPARE(window.size(), size);
    int checked = 0;
    for (QWidget* control : design.centralWidget()->findChildren<QWidget*>()) {
        const QString name = control->objectName();
        // Unnamed and qt_-internal children, the tab pages sized by the tab widget, and PB1 set
        // into the status panel are not scaled by the window, so they are skipped.
        if (name.isEmpty() || name.startsWith("qt_") || name.startsWith("TabSheet") || name == "PB1") continue;
        auto* scaled = window.findChild<QWidget*>(name);
        QCOMPARE(scaled->geometry(), zr::gui::ScaledGeometry(control->geometry(), sx, sy));
        // The rows' smaller factor is always 1 or 2, so the integer cast gives the exact factor:
        // with 2 and 2 fonts double, with 2 and 1 they keep their size.
        QCOMPARE(scaled->font().pointSize(), control->font().pointSize() * static_cast<int>(std::min(sx, sy)));
        ++checked;
    }
    // More than 200 checked controls guards against a loop that compared nothing.
    QVERIFY(checked > 200);
    // Each of x, y, width and height is scaled on its own and halves go to the lower integer:
    // 7*1.5=10.5 gives 10, 9*0.5=4.5 gives 4, 33*1.5=49.5 gives 49, 21*0.5=10.5 gives 10.
    QCOMPARE(zr::gui::ScaledGeometry(QRect(7, 9, 33, 21), 1.5, 0.5), QRect(10, 4, 49, 10));
    // With factors 0.1 and 2.0 no font size comes back, so a caller must handle an empty result.
    QCOMPARE(zr::gui::ScaledFontSize(9, 0.1, 2.0), std::nullopt);
    // 15 is 9*1.7=15.3 taken down to a whole number.
    QCOMPARE(zr::gui::ScaledFontSize(9, 1.7, 2.0), std::optional<int>(15));
}

void MainWindowTest::exitClosesTheWindow() {
    MessageRecorder messages;
    StartedWindow started;
    auto* field = started.Find<QLineEdit>("edtT11");
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    // Ctrl+E is "end of line" to a line edit on some desktops; here it is Exit.
    QTest::keyClick(field, Qt::Key_E, Qt::ControlModifier);
    // The close can finish after the key event returns, so the test polls for it.
    QTRY_VERIFY(!started.window().isVisible());
}

void MainWindowTest::tabNeverStopsOnEdtNull() {
    MessageRecorder messages;
    StartedWindow started;
    auto* sink = started.Find<QLineEdit>("edtNull");
    // The policy is a bit mask; without the TabFocus bit, Tab and Backtab pass edtNull by.
    QVERIFY(!(sink->focusPolicy() & Qt::TabFocus));
    for (const char* from : {"RBtModify", "RBtWrite"}) {
        auto* button = started.Find<QWidget>(from);
        // The two mode buttons are the controls Tab leaves from in this test, and edtNull must not
        // be the next stop from either.
        button->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(button->hasFocus());
        QTest::keyClick(button, Qt::Key_Tab);
        QVERIFY2(QApplication::focusWidget() != sink, from);
    }
}

// QTEST_MAIN makes the QApplication and runs every test slot; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
