// File > Program a Fleet...: the menu item, and the dialog checking a roster, writing two units
// (changed pieces only) into the simulated fleet, verifying and reading the fleet back, with its
// steps answered as a technician answers them; and the dialog on a small screen.
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QScreen>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <fstream>
#include <thread>

#include "temp_dir.h"

#include "fleet_dialog.h"
#include "path_label.h"
#include "pdf_text.h"
#include "program_settings.h"
#include "pager_simulator.h"
#include "roster.h"
#include "table_files.h"
#include "window_harness.h"

using zr::test::MessageRecorder;
using zr::test::StartedWindow;

namespace {

struct FleetFiles {
    QTemporaryDir dir;
    std::filesystem::path Path(const char* name) const { return std::filesystem::path(dir.path().toStdString()) / name; }

    explicit FleetFiles(const char* roster) {
        QVERIFY(!zr::SaveTableFileAs(Path("base.tbl"), zr::StartupImage()));
        std::ofstream(Path("fleet.csv")) << roster;
    }
    void FillIn(zr::gui::FleetDialog& dialog) const {
        dialog.findChild<QLineEdit*>("edtBase")->setText(QString::fromStdString(Path("base.tbl").string()));
        dialog.findChild<QLineEdit*>("edtRoster")->setText(QString::fromStdString(Path("fleet.csv").string()));
        dialog.findChild<QLineEdit*>("edtLog")->setText(QString::fromStdString(Path("log.csv").string()));
    }
};

template <class Control>
Control* Child(const QWidget& dialog, const char* name) {
    return dialog.findChild<Control*>(QLatin1String(name));
}

// The technician at the dialog: at each step asked, `onStep` gets the step's text and its number
// from 1, then Go On is clicked unless `onStep` answered otherwise, and the step line is read once
// the pager is talked to; a folder asked for is `folder`.
class Technician {
public:
    Technician(zr::gui::FleetDialog& dialog, std::function<void(const QString&, int)> onStep, QString folder = {})
        : onStep_(std::move(onStep)) {
        QObject::connect(&timer_, &QTimer::timeout, [this, &dialog, folder] {
            if (auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                chooser->setDirectory(folder);
                static_cast<QDialog*>(chooser)->accept();
                return;
            }
            auto* goOn = Child<QPushButton>(dialog, "btnGoOn");
            if (!goOn->isEnabled()) return;
            steps << Child<QLabel>(dialog, "lblStep")->text();
            onStep_(steps.back(), static_cast<int>(steps.size()));
            if (!goOn->isEnabled()) return;
            goOn->click();
            QTimer::singleShot(0, &dialog, [this, &dialog] { during << Child<QLabel>(dialog, "lblStep")->text(); });
        });
        timer_.start(20);
    }
    QStringList steps;
    QStringList during;

private:
    std::function<void(const QString&, int)> onStep_;
    QTimer timer_;
};

// A simulated fleet of two pagers, each holding the built-in image, pager 1 behind the board.
zr::sim::SimulatorOptions TwoPagers() {
    zr::sim::SimulatorOptions options;
    options.pagers = 2;
    options.swapGap = std::chrono::milliseconds(50);
    return options;
}

// Takes the pager behind the board away and seats the next one, as the simulator's fleet turns.
void SeatNextPager(zr::sim::SimulatorThread& fleet) {
    const unsigned next = fleet.simulator().ConnectedPager() % fleet.simulator().Pagers().size() + 1;
    fleet.simulator().SwapPager();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (fleet.simulator().ConnectedPager() != next && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// Every control that opens a file dialog or changes what a run works on.
const char* const kRunLockedControls[] = {"edtBase", "edtRoster", "edtLog", "edtOut", "btnBrowseBase",
                                          "btnBrowseRoster", "btnBrowseLog", "btnBrowseOut", "btnCheck",
                                          "btnWriteAll", "btnVerifyAll", "btnReadAll", "btnExportSheet"};

QStringList EnabledOf(const QWidget& dialog) {
    QStringList enabled;
    for (const char* name : kRunLockedControls)
        if (Child<QWidget>(dialog, name)->isEnabled()) enabled << name;
    return enabled;
}

}  // namespace

class FleetDialogTest : public QObject {
    Q_OBJECT

private slots:
    // Every test starts with nothing remembered from the dialogs of the tests before.
    void init() { zr::gui::OpenProgramSettings()->clear(); }

    void menuItemStandsJustAboveExit();
    void writesTwoUnitsIntoTheSimulatedFleet();
    void anotherUnitsPagerIsWrittenOnlyByItsOwnButton();
    void tonePlanProblemsAreMarkedAndAskedAbout();
    void tonePlanChartMarksOverlappingBands();
    void exportSheetWritesTheSheetAsNamedAndNeverOverItsInputs();
    void verifyAllFindsThePagerThatStrayedFromThePlan();
    void readAllKeepsEveryPagerAndItsRoster();
    void fitsAnEightHundredBySixHundredScreen();
    void aLongPortPathGivesWayInTheMiddle();
    void aUnitNameOnTheButtonIsShownAsWrittenAndFits_data();
    void aUnitNameOnTheButtonIsShownAsWrittenAndFits();
    void keyboardReachesEveryControlAndTabLeavesTheTable();
};

void FleetDialogTest::menuItemStandsJustAboveExit() {
    MessageRecorder recorder;  // no port: the start-up check says there is no board
    StartedWindow started;
    auto* fleet = started.Find<QAction>("ProgramFleet1");
    QVERIFY(fleet);
    QCOMPARE(fleet->text(), QString("Program a &Fleet..."));
    QVERIFY(fleet->shortcut().isEmpty());
    const auto actions = started.Find<QMenu>("FileF1")->actions();
    QCOMPARE(actions.indexOf(fleet) + 1, actions.indexOf(started.Find<QAction>("ExitE1")));
}

void FleetDialogTest::writesTwoUnitsIntoTheSimulatedFleet() {
    zr::sim::SimulatorThread fleet(TwoPagers());
    FleetFiles files("unit,call1.tone1,call1.tone2\nP-01,349.0,600.9\nP-02,368.5,600.9\n");
    zr::TCommPort port;
    zr::gui::FleetDialog dialog(port, fleet.PortPath(), files.Path(""));
    files.FillIn(dialog);
    dialog.findChild<QLineEdit*>("edtOut")->setText(QString::fromStdString(files.Path("sent").string()));
    // Each pager holds the built-in image: a unit differs from it in its call's tones, their codes
    // and the checksum, three pieces.
    Child<QCheckBox>(dialog, "chkChangedOnly")->setChecked(true);
    dialog.show();

    QTest::mouseClick(Child<QPushButton>(dialog, "btnCheck"), Qt::LeftButton);
    auto* units = Child<QTableWidget>(dialog, "grdUnits");
    QCOMPARE(units->rowCount(), 2);
    QCOMPARE(units->item(1, 0)->text(), QString("P-02"));
    QCOMPARE(units->item(1, 1)->text(), QString("368.5/600.9"));
    QCOMPARE(units->item(1, 2)->text(), QString("off"));
    QCOMPARE(units->item(1, 7)->text(), QString("ok"));

    // The technician: at each "connect" step, puts the unit's pager behind the board and goes on.
    Technician technician(dialog, [&](const QString&, int step) {
        if (step == 2) SeatNextPager(fleet);
    });
    QTest::mouseClick(Child<QPushButton>(dialog, "btnWriteAll"), Qt::LeftButton);

    auto* step = Child<QLabel>(dialog, "lblStep");
    QCOMPARE(technician.steps, QStringList({"Connect the pager of unit P-01 (1 of 2), then click Go On.",
                                 "Connect the pager of unit P-02 (2 of 2), then click Go On."}));
    QCOMPARE(step->text(), QString("2 written, 0 already written, 0 failed, 0 skipped"));
    QCOMPARE(units->item(0, 8)->text(), QString("written"));
    QCOMPARE(units->item(1, 8)->text(), QString("written"));
    QCOMPARE(Child<QProgressBar>(dialog, "pbFleet")->value(), 2);
    const QStringList logged = Child<QPlainTextEdit>(dialog, "memLog")->toPlainText().split('\n');
    QCOMPARE(logged.size(), 2);
    QVERIFY(logged[1].contains(",P-02," + QString::fromStdString(fleet.PortPath()) + ",5.10,written,Write Sucess !,"));
    // Three pieces sent, then the identity of the image: 64 hexadecimal digits.
    const QRegularExpression piecesAndImage(",3,[0-9a-f]{64}$");
    QVERIFY(logged[0].contains(piecesAndImage));
    QVERIFY(logged[1].contains(piecesAndImage));
    const auto pagers = fleet.simulator().Pagers();
    QCOMPARE(zr::GetWord16(pagers[0], 192), 3490);
    QCOMPARE(zr::GetWord16(pagers[1], 192), 3685);
    zr::PagerImage kept{};
    QVERIFY(zr::ReadTableBytes(files.Path("sent") / "P-02.tbl", kept));
    QCOMPARE(kept, pagers[1]);
}

void FleetDialogTest::tonePlanProblemsAreMarkedAndAskedAbout() {
    MessageRecorder recorder;
    recorder.answers.push_back(zr::MessageAnswer::No);
    FleetFiles files("unit,call1.tone1,call1.tone2\nP-01,349.0,600.9\nP-02,349.0,600.9\nP-03,389.0,600.9\n");
    zr::TCommPort port;
    zr::gui::FleetDialog dialog(port, "/nonexistent/port", files.Path(""));
    files.FillIn(dialog);
    dialog.show();
    QTest::mouseClick(Child<QPushButton>(dialog, "btnWriteAll"), Qt::LeftButton);

    QCOMPARE(recorder.Texts(),
             std::vector<std::string>{"The fleet's tone plan has problems (marked in the table).\nWrite all the same?"});
    auto* units = Child<QTableWidget>(dialog, "grdUnits");
    QVERIFY(units->item(1, 7)->text().contains("P-01 call1 and P-02 call1 are the same individual call"));
    QVERIFY(units->item(0, 0)->background() != units->item(2, 0)->background());
    QCOMPARE(units->item(1, 0)->background(), units->item(0, 0)->background());
    QVERIFY(!std::filesystem::exists(files.Path("log.csv")));
}

// Asked to connect P-02, the technician leaves P-01's pager behind the board and clicks Go On twice
// (or presses Return): the question that follows must not take the second click or Return as its
// write. Skip Unit has the keyboard, Go On's place is dead, a click on the write button before the
// question was in sight a moment is dropped; its own letter, later, writes.
void FleetDialogTest::anotherUnitsPagerIsWrittenOnlyByItsOwnButton() {
    zr::sim::SimulatorThread fleet(TwoPagers());
    FleetFiles files("unit,call1.tone1,call1.tone2\nP-01,349.0,600.9\nP-02,368.5,600.9\n");
    zr::TCommPort port;
    zr::gui::FleetDialog dialog(port, fleet.PortPath(), files.Path(""));
    files.FillIn(dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* goOn = Child<QPushButton>(dialog, "btnGoOn");
    auto* skip = Child<QPushButton>(dialog, "btnSkip");
    auto* writeOver = Child<QPushButton>(dialog, "btnWriteOver");
    QVERIFY(writeOver && !writeOver->isVisible());
    const auto heldTone = [&] { return zr::GetWord16(fleet.simulator().Pagers()[0], 192); };

    // When the question shows, `answer` acts on it once.
    const auto whenAsked = [&](std::function<void()> answer) {
        auto* watch = new QTimer(&dialog);
        QObject::connect(watch, &QTimer::timeout, [watch, writeOver, answer] {
            if (!writeOver->isVisible()) return;
            watch->stop();
            answer();
        });
        watch->start(10);
    };
    QString asked;
    QStringList shown;  // how the question stood, and whether it was still asked before Return
    whenAsked([&] {
        asked = Child<QLabel>(dialog, "lblStep")->text();
        shown << writeOver->text() << writeOver->toolTip() << QString::number(goOn->isEnabled()) << QString::number(goOn->isDefault())
              << QString::number(skip->isDefault()) << QApplication::focusWidget()->objectName();
        QTest::mouseDClick(goOn, Qt::LeftButton);
        QTest::mouseClick(goOn, Qt::LeftButton);
        QTest::mouseClick(writeOver, Qt::LeftButton);  // at once: not yet heard
        QTest::keyClick(&dialog, Qt::Key_Y, Qt::AltModifier);
        QTest::qWait(200);
        shown << QString::number(writeOver->isVisible());
        shown << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    {
        Technician technician(dialog, [](const QString&, int) {});
        QTest::mouseClick(Child<QPushButton>(dialog, "btnWriteAll"), Qt::LeftButton);
    }
    QCOMPARE(shown, QStringList({"Write Into It An&yway", "Write unit P-02 into this pager", "0", "0", "1", "btnSkip", "1", "btnSkip"}));
    QVERIFY2(asked.startsWith("The pager behind the board holds unit P-01's image, written "), qPrintable(asked));
    QCOMPARE(Child<QLabel>(dialog, "lblStep")->text(), QString("1 written, 0 already written, 0 failed, 1 skipped"));
    QCOMPARE(heldTone(), 3490);
    QVERIFY(!writeOver->isVisible());

    // Run again: its letter, once the question has been in sight a moment, writes P-02 into it.
    whenAsked([&] {
        QTimer::singleShot(600, &dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Y, Qt::AltModifier); });
    });
    {
        Technician technician(dialog, [](const QString&, int) {});
        QTest::mouseClick(Child<QPushButton>(dialog, "btnWriteAll"), Qt::LeftButton);
    }
    QCOMPARE(Child<QLabel>(dialog, "lblStep")->text(), QString("1 written, 1 already written, 0 failed, 0 skipped"));
    QCOMPARE(heldTone(), 3685);
}

// The chart of the checked roster paints the bands of a near-equal pair in the overlap colour,
// and those of a clean roster in none; Export Sheet waits for a checked roster.
void FleetDialogTest::tonePlanChartMarksOverlappingBands() {
    const auto redPixels = [](const char* roster) {
        FleetFiles files(roster);
        zr::TCommPort port;
        zr::gui::FleetDialog dialog(port, "/nonexistent/port", files.Path(""));
        files.FillIn(dialog);
        Child<QCheckBox>(dialog, "chkUserMode")->setChecked(true);  // 602.0 Hz is no standard tone
        dialog.resize(900, 800);
        dialog.show();
        auto* exportSheet = Child<QPushButton>(dialog, "btnExportSheet");
        if (exportSheet->isEnabled()) return -1;
        QTest::mouseClick(Child<QPushButton>(dialog, "btnCheck"), Qt::LeftButton);
        if (!exportSheet->isEnabled()) return -1;
        const QImage chart = Child<QWidget>(dialog, "TonePlanChart")->grab().toImage();
        int red = 0;
        for (int y = 0; y < chart.height(); ++y)
            for (int x = 0; x < chart.width(); ++x)
                if (chart.pixelColor(x, y) == QColor(200, 30, 30)) ++red;
        return red;
    };
    QVERIFY(redPixels("unit,call1.tone1,call1.tone2\nP-01,349.0,600.9\nP-02,389.0,1500.0\n") == 0);
    QVERIFY(redPixels("unit,call1.tone1,call1.tone2\nP-01,349.0,600.9\nP-02,349.0,602.0\n") > 0);
}

// Export Sheet... names a bare file a PDF, as Export Card does, and never writes over the base, the
// roster or the log; the chart's Hz axis stays in view while its rows scroll.
void FleetDialogTest::exportSheetWritesTheSheetAsNamedAndNeverOverItsInputs() {
    std::string roster = "unit,call1.tone1\n";
    for (int n = 1; n <= 60; ++n) roster += "P-" + std::to_string(n) + "," + std::to_string(300 + 20 * n) + ".0\n";
    FleetFiles files(roster.c_str());
    MessageRecorder messages;
    zr::test::FileDialogAnswers dialogs;
    // The file dialog of a build without the dialogs' seam is sent away, so that the test ends.
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        if (auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) chooser->reject();
    });
    watchdog.start(500);
    zr::TCommPort port;
    zr::gui::FleetDialog dialog(port, "/nonexistent/port", files.Path(""));
    files.FillIn(dialog);
    Child<QCheckBox>(dialog, "chkUserMode")->setChecked(true);
    dialog.resize(900, 700);
    dialog.show();
    QTest::mouseClick(Child<QPushButton>(dialog, "btnCheck"), Qt::LeftButton);
    messages.Clear();

    dialogs.choices.push_back(files.Path("fleet sheet"));
    Child<QPushButton>(dialog, "btnExportSheet")->click();
    QVERIFY(zr::testing::PdfPages(files.Path("fleet sheet.pdf")).size() >= 3);
    QVERIFY(!std::filesystem::exists(files.Path("fleet sheet")));
    QVERIFY(messages.messages.empty());

    const auto kept = zr::testing::ReadAll(files.Path("fleet.csv"));
    dialogs.choices.push_back(files.Path("fleet.csv"));
    Child<QPushButton>(dialog, "btnExportSheet")->click();
    QCOMPARE(messages.messages.size(), std::size_t{1});
    QVERIFY(messages.Texts()[0].find("an input of the sheet") != std::string::npos);
    QCOMPARE(zr::testing::ReadAll(files.Path("fleet.csv")), kept);

    // As PNG pages, with a page name left from an earlier sheet told, not removed.
    std::ofstream(files.Path("pages-0.png")) << "older";
    messages.Clear();
    dialogs.choices.push_back(files.Path("pages.png"));
    Child<QPushButton>(dialog, "btnExportSheet")->click();
    QVERIFY(std::filesystem::exists(files.Path("pages-1.png")));
    QCOMPARE(messages.messages.size(), std::size_t{1});
    QVERIFY(messages.Texts()[0].find("left from an earlier sheet") != std::string::npos);
    QVERIFY(messages.Texts()[0].find("pages-0.png") != std::string::npos);
    QVERIFY(std::filesystem::exists(files.Path("pages-0.png")));

    auto* axis = Child<QWidget>(dialog, "TonePlanAxis");
    auto* rows = Child<QWidget>(dialog, "TonePlanChart");
    const QPoint axisAt = axis->mapTo(&dialog, QPoint());
    const int rowsAt = rows->mapTo(&dialog, QPoint()).y();
    auto* scroll = qobject_cast<QScrollArea*>(rows->parentWidget()->parentWidget());
    QVERIFY(scroll);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    QVERIFY(rows->mapTo(&dialog, QPoint()).y() < rowsAt);  // the rows scrolled ...
    QCOMPARE(axis->mapTo(&dialog, QPoint()), axisAt);      // ... under an axis that did not
    const QImage ticks = axis->grab().toImage();
    int dark = 0;
    for (int y = 0; y < ticks.height(); ++y)
        for (int x = 0; x < ticks.width(); ++x)
            if (ticks.pixelColor(x, y).lightness() < 100) ++dark;
    QVERIFY(dark > 50);  // its hertz labels

    // By keyboard: Tab reaches the rows, whose arrows and page keys scroll them.
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    Child<QPushButton>(dialog, "btnExportSheet")->setFocus();
    for (int tab = 0; tab < 30 && QApplication::focusWidget() != scroll; ++tab)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(scroll));
    auto* bar = scroll->verticalScrollBar();
    bar->setValue(0);
    QTest::keyClick(scroll, Qt::Key_PageDown);
    const int paged = bar->value();
    QVERIFY(paged > 0);
    QTest::keyClick(scroll, Qt::Key_Down);
    QVERIFY(bar->value() > paged);
    QTest::keyClick(scroll, Qt::Key_PageUp);
    QTest::keyClick(scroll, Qt::Key_Up);
    QCOMPARE(bar->value(), 0);
}

// The fleet is written with P-02's call 1 on 569.1 Hz (P-01's first Write refused, then tried
// again); the plan says 600.9 Hz. Verify All tells P-01 as planned and P-02 by its one differing
// field, in the table, the log pane and the verify log, with the files and every control that opens
// a file dialog greyed while pagers are read, and the step line saying which pager is handled.
void FleetDialogTest::verifyAllFindsThePagerThatStrayedFromThePlan() {
    zr::sim::SimulatorOptions options = TwoPagers();
    options.negativeAcknowledgeAt = 1;
    zr::sim::SimulatorThread fleet(options);
    FleetFiles files("unit,call1.tone1,call1.tone2\nP-01,349.0,600.9\nP-02,368.5,569.1\n");
    zr::TCommPort port;
    zr::gui::FleetDialog dialog(port, fleet.PortPath(), files.Path(""));
    files.FillIn(dialog);
    dialog.show();
    {
        Technician technician(dialog, [&](const QString&, int step) {
            if (step == 3) SeatNextPager(fleet);
        });
        QTest::mouseClick(Child<QPushButton>(dialog, "btnWriteAll"), Qt::LeftButton);
        QVERIFY(technician.steps[1].startsWith("Unit P-01 failed: "));
        QCOMPARE(technician.during, QStringList({"Writing unit P-01 (1 of 2) ...", "Writing unit P-01 (1 of 2) ...",
                                                 "Writing unit P-02 (2 of 2) ..."}));
    }
    auto* step = Child<QLabel>(dialog, "lblStep");
    QCOMPARE(step->text(), QString("2 written, 0 already written, 0 failed, 0 skipped"));

    std::ofstream(files.Path("fleet.csv")) << "unit,call1.tone1,call1.tone2\nP-01,349.0,600.9\nP-02,368.5,600.9\n";
    QStringList lockedDuringRun;
    {
        Technician technician(dialog, [&](const QString&, int) {
            lockedDuringRun = EnabledOf(dialog);
            SeatNextPager(fleet);
        });
        QTest::mouseClick(Child<QPushButton>(dialog, "btnVerifyAll"), Qt::LeftButton);
        QCOMPARE(technician.steps, QStringList({"Seat pager 1 behind the board, then click Go On.",
                                                "Seat pager 2 behind the board, then click Go On."}));
        QCOMPARE(technician.during, QStringList({"Reading pager 1 ...", "Reading pager 2 ..."}));
    }
    QCOMPARE(lockedDuringRun, QStringList());
    QCOMPARE(EnabledOf(dialog).size(), std::size(kRunLockedControls));
    QCOMPARE(step->text(), QString("2 pagers read, 1 as planned"));
    auto* units = Child<QTableWidget>(dialog, "grdUnits");
    QCOMPARE(units->item(0, 8)->text(), QString("as planned"));
    QCOMPARE(units->item(1, 8)->text(), QString("differs: call1.tone2"));
    QCOMPARE(units->item(1, 8)->toolTip(), QString("call1.tone2: planned 600.9, pager 569.1"));
    QVERIFY(Child<QPlainTextEdit>(dialog, "memLog")
                ->toPlainText()
                .endsWith("P-01: as planned\nP-02 (nearest): call1.tone2: planned 600.9, pager 569.1"));
    const auto log = std::get<std::string>(zr::ReadTextFile(files.Path("log-verify.csv")));
    QVERIFY(log.starts_with("time,port,unit,outcome,differences,image\r\n"));
    // The last cell: the identity of what the strayed pager holds.
    QVERIFY(QRegularExpression(QRegularExpression::escape(QString::fromStdString("," + fleet.PortPath())) +
                               ",P-02,differs,call1.tone2,[0-9a-f]{64}\r\n$")
                .match(QString::fromStdString(log))
                .hasMatch());

    // Checking again shows the roster afresh: no summary of the run before.
    QTest::mouseClick(Child<QPushButton>(dialog, "btnCheck"), Qt::LeftButton);
    QCOMPARE(step->text(), QString());
    QCOMPARE(units->item(1, 8)->text(), QString());
}

// Read All without a roster: each pager as pager-NNN.tbl in the folder chosen, and a roster of them
// beside, under a name no file has yet; the round goes on until the technician stops it.
void FleetDialogTest::readAllKeepsEveryPagerAndItsRoster() {
    zr::sim::SimulatorThread fleet(TwoPagers());
    FleetFiles files("unit\n");
    const auto folder = files.Path("kept");
    std::filesystem::create_directory(folder);
    std::ofstream(folder / "roster.csv") << "mine";
    zr::TCommPort port;
    zr::gui::FleetDialog dialog(port, fleet.PortPath(), files.Path(""));
    dialog.show();
    Technician technician(
        dialog,
        [&](const QString&, int step) {
            if (step == 2) SeatNextPager(fleet);
            if (step == 3) Child<QPushButton>(dialog, "btnStop")->click();
        },
        QString::fromStdString(folder.string()));
    QTest::mouseClick(Child<QPushButton>(dialog, "btnReadAll"), Qt::LeftButton);

    QCOMPARE(technician.steps.size(), 3);
    QCOMPARE(Child<QLabel>(dialog, "lblStep")->text(),
             QString::fromStdString("2 pagers kept in " + folder.string() + "; their roster: " +
                                    (folder / "roster-2.csv").string()));
    QCOMPARE(Child<QPlainTextEdit>(dialog, "memLog")->toPlainText(), QString::fromStdString("Read All into " + folder.string() + "\npager-001.tbl: read\npager-002.tbl: read"));
    const auto pagers = fleet.simulator().Pagers();
    for (int pager = 0; pager < 2; ++pager) {
        zr::PagerImage kept{};
        QVERIFY(zr::ReadTableBytes(folder / ("pager-00" + std::to_string(pager + 1) + ".tbl"), kept));
        QCOMPARE(zr::GetWord16(kept, zr::kChecksumOffset), zr::GetWord16(pagers[pager], zr::kChecksumOffset));
    }
    QCOMPARE(std::get<std::string>(zr::ReadTextFile(folder / "roster.csv")), std::string("mine"));
    const auto roster = std::get<std::string>(zr::ReadTextFile(folder / "roster-2.csv"));
    QCOMPARE(std::count(roster.begin(), roster.end(), '\n'), 3);
}

// On an 800 x 600 screen the whole dialog fits, its buttons whole and in sight, and the Outcome
// column stays in sight beside a long Check text, which its tooltip holds whole; the fleet bar
// counts units once there are some.
void FleetDialogTest::fitsAnEightHundredBySixHundredScreen() {
    FleetFiles files("unit,call1.tone1,call1.tone2\nP-01,349.0,600.9\nP-02,349.0,600.9\n");
    zr::TCommPort port;
    zr::gui::FleetDialog dialog(port, "/nonexistent/port", files.Path(""));
    files.FillIn(dialog);
    const QSize screen(800, 600), frame(16, 40);  // a window manager's borders and title bar
    // Offscreen, the screen is 800 x 600 itself: the dialog opens no larger.
    const QSize available = dialog.screen()->availableSize();
    QVERIFY(dialog.size().boundedTo(available) == dialog.size());
    QVERIFY2((dialog.minimumSizeHint() + frame).boundedTo(screen) == dialog.minimumSizeHint() + frame,
             qPrintable(QString("minimum %1 x %2").arg(dialog.minimumSizeHint().width()).arg(dialog.minimumSizeHint().height())));
    dialog.resize(dialog.minimumSizeHint());
    dialog.show();
    // No count of units before a roster is loaded.
    auto* fleetBar = Child<QProgressBar>(dialog, "pbFleet");
    QVERIFY(!fleetBar->isTextVisible());
    QTest::mouseClick(Child<QPushButton>(dialog, "btnCheck"), Qt::LeftButton);
    QVERIFY(fleetBar->isTextVisible());
    QCOMPARE(fleetBar->text(), QString("0 of 2 units"));
    for (const char* name : {"btnBrowseBase", "btnBrowseOut", "btnCheck", "btnGoOn", "btnSkip", "btnStop",
                             "btnExportSheet", "btnVerifyAll", "btnReadAll", "btnWriteAll", "btnClose"}) {
        auto* button = Child<QPushButton>(dialog, name);
        const QRect shown(button->mapTo(&dialog, QPoint(0, 0)), button->size());
        QVERIFY2(button->isVisible() && dialog.rect().contains(shown), name);
        QVERIFY2(button->width() >= button->minimumSizeHint().width(), name);
    }
    auto* units = Child<QTableWidget>(dialog, "grdUnits");
    QVERIFY(units->columnViewportPosition(8) + units->columnWidth(8) <= units->viewport()->width());
    QVERIFY(units->item(1, 7)->toolTip().contains("P-01 call1 and P-02 call1 are the same individual call"));
}

void FleetDialogTest::aUnitNameOnTheButtonIsShownAsWrittenAndFits_data() {
    QTest::addColumn<QString>("unit");
    QTest::newRow("an ampersand") << "R&D 2";
    QTest::newRow("a long name") << "Engine Company 12 North Station Reserve Spare";
}

// Unit L7 written, then the next unit's Go On given with L7's pager still behind the board: the
// question and the write button's tooltip name the unit as written ("R&D 2" keeps its "&", which a
// button caption would take for its letter), and the dialog stays 800 pixels wide.
void FleetDialogTest::aUnitNameOnTheButtonIsShownAsWrittenAndFits() {
    QFETCH(QString, unit);
    zr::sim::SimulatorThread fleet;
    const std::string roster = ("unit,call1.tone1\nL7,349.0\n" + unit + ",433.7\n").toStdString();
    FleetFiles files(roster.c_str());
    zr::TCommPort port;
    zr::gui::FleetDialog dialog(port, fleet.PortPath(), files.Path(""));
    files.FillIn(dialog);
    dialog.show();
    QTest::mouseClick(Child<QPushButton>(dialog, "btnCheck"), Qt::LeftButton);
    auto* writeOver = Child<QPushButton>(dialog, "btnWriteOver");
    QString asked, caption, tip;
    int width = 0;
    auto* watch = new QTimer(&dialog);
    QObject::connect(watch, &QTimer::timeout, [&] {
        if (!writeOver->isVisible()) return;
        watch->stop();
        asked = Child<QLabel>(dialog, "lblStep")->text();
        caption = writeOver->text();
        tip = writeOver->toolTip();
        width = dialog.width();
        Child<QPushButton>(dialog, "btnSkip")->click();
    });
    watch->start(10);
    {
        Technician technician(dialog, [](const QString&, int) {});
        QTest::mouseClick(Child<QPushButton>(dialog, "btnWriteAll"), Qt::LeftButton);
    }
    QVERIFY2(asked.contains("Write unit " + unit + " into it?"), qPrintable(asked));
    QCOMPARE(caption, QString("Write Into It An&yway"));
    QCOMPARE(tip, "Write unit " + unit + " into this pager");
    QVERIFY2(width <= 800, qPrintable(QString::number(width)));
}

// A port path of 200 characters: the dialog still fits 800 x 600 with every button in sight; the
// port label shortens the path's folders in the middle, keeps the device's name, and its tooltip
// holds the path whole.
void FleetDialogTest::aLongPortPathGivesWayInTheMiddle() {
    FleetFiles files("unit,call1.tone1\nP-01,349.0\n");
    const QString portPath = "/tmp/" + QString(186, 'p') + "/sim-port";
    QCOMPARE(portPath.size(), 200);
    zr::TCommPort port;
    zr::gui::FleetDialog dialog(port, portPath.toStdString(), files.Path(""));
    const QSize screen(800, 600), frame(16, 40);
    QVERIFY((dialog.minimumSizeHint() + frame).boundedTo(screen) == dialog.minimumSizeHint() + frame);
    dialog.resize(dialog.minimumSizeHint());
    dialog.show();
    for (const char* name : {"btnBrowseBase", "btnCheck", "btnVerifyAll", "btnReadAll", "btnWriteAll", "btnClose"}) {
        auto* button = Child<QPushButton>(dialog, name);
        QVERIFY2(dialog.rect().contains(QRect(button->mapTo(&dialog, QPoint(0, 0)), button->size())), name);
    }
    auto* label = Child<zr::gui::PathLabel>(dialog, "lblFleetPort");
    QCOMPARE(label->text(), "Port: " + portPath);
    QCOMPARE(label->toolTip(), portPath);
    const QString shown = label->ShownText();
    QVERIFY2(shown.startsWith("Port: /tmp/p") && shown.contains(QChar(0x2026)) && shown.endsWith("p/sim-port"),
             qPrintable(shown));
    QVERIFY(label->fontMetrics().horizontalAdvance(shown) <= label->contentsRect().width());
}

// Without a mouse: every field, box and button has a letter of its own; after Check, Tab passes the
// unit table as one stop (its rows are gone through with the arrows), forwards and back; and the
// files named are there again at the next opening.
void FleetDialogTest::keyboardReachesEveryControlAndTabLeavesTheTable() {
    FleetFiles files("unit,call1.tone1,call1.tone2\nP-01,349.0,600.9\nP-02,368.5,600.9\n");
    zr::TCommPort port;
    {
        zr::gui::FleetDialog dialog(port, "/nonexistent/port", files.Path(""));
        QList<QKeySequence> letters;
        QList<QWidget*> lettered;
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) lettered << button;
        for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) lettered << box;
        for (QLabel* label : dialog.findChildren<QLabel*>())
            if (label->buddy() != nullptr) lettered << label;
        QVERIFY(lettered.size() >= 20);
        for (QWidget* control : lettered) {
            const QString text = control->property("text").toString();
            const QKeySequence letter = QKeySequence::mnemonic(text);
            QVERIFY2(!letter.isEmpty(), qPrintable(text + " has no letter"));
            QVERIFY2(!letters.contains(letter), qPrintable(text + " repeats a letter"));
            letters << letter;
        }

        files.FillIn(dialog);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QTest::keyClick(&dialog, Qt::Key_R, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), Child<QWidget>(dialog, "edtRoster"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_H, Qt::AltModifier);  // Check
        auto* units = Child<QTableWidget>(dialog, "grdUnits");
        QTRY_COMPARE(units->rowCount(), 2);  // a button's letter clicks it as a click would, with its press shown
        for (int tab = 0; tab < 12 && QApplication::focusWidget() != units; ++tab)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(units));
        QTest::keyClick(units, Qt::Key_Down);
        QTest::keyClick(units, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != units && !units->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(units));
        QTest::keyClick(units, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), Child<QWidget>(dialog, "btnCheck"));
        Child<QLineEdit>(dialog, "edtOut")->setText(QString::fromStdString(files.Path("sent").string()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);  // Close
        QTRY_VERIFY(!dialog.isVisible());
    }
    zr::gui::FleetDialog reopened(port, "/nonexistent/port", files.Path(""));
    const QStringList expected = {QString::fromStdString(files.Path("base.tbl").string()),
                                  QString::fromStdString(files.Path("fleet.csv").string()),
                                  QString::fromStdString(files.Path("log.csv").string()),
                                  QString::fromStdString(files.Path("sent").string())};
    const QStringList shown = {Child<QLineEdit>(reopened, "edtBase")->text(), Child<QLineEdit>(reopened, "edtRoster")->text(),
                               Child<QLineEdit>(reopened, "edtLog")->text(), Child<QLineEdit>(reopened, "edtOut")->text()};
    QCOMPARE(shown, expected);
}

QTEST_MAIN(FleetDialogTest)
#include "fleet_dialog_test.moc"
