// The File menu: Open, Save and Save As through their dialogs, with every message, the backup beside
// a saved file, and a save that fails or meets a longer file never losing or leaving stale bytes.
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>
#include <fstream>
#include <iterator>

#include "table_file_dialogs.h"
#include "table_files.h"
#include "window_harness.h"

using zr::test::FileDialogAnswers;
using zr::test::MessageRecorder;
using zr::test::StartedWindow;
using Kind = zr::gui::TableFileDialogKind;

namespace {

// Reads the whole file through stream iterators, so the vector is exactly the file's bytes; a file
// that cannot be opened yields an empty vector.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The temporary stream truncates any existing file and is closed at the end of the statement, so
// the file on disk holds exactly these bytes once the call returns.
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// Copies the image's bytes into a vector so they compare directly with what ReadBytes returns.
std::vector<std::uint8_t> BytesOf(const zr::PagerImage& image) { return {image.bytes.begin(), image.bytes.end()}; }

// An image as a load leaves it (the window's own after start-up), changed in fields the load only
// reads: Battery Save, AD Delay, RF delay time and Carrier OFF delay.
zr::PagerImage SampleImage(const zr::PagerImage& loaded) {
    // Works on a copy so the caller's image stays as it was; only the four bytes below differ from
    // it.
    zr::PagerImage image = loaded;
    image[58] = 21;
    image[59] = 34;
    image[75] = 55;
    image[83] = 9;
    return image;
}

// Fires the menu action, then requires the window to be active again before the test goes on.
void Trigger(StartedWindow& started, const char* action) {
    started.Find<QAction>(action)->trigger();
    QVERIFY(zr::test::WaitActive(&started.window()));
}

}  // namespace

// Each slot builds its own recorder, dialog answers and window, so nothing carries over between
// tests. The recorders are made before the window so they also catch start-up messages, which
// Clear() then drops.
class FileMenuTest : public QObject {
    Q_OBJECT

private slots:
    void openReadsTheFileIntoTheImage();
    void openCancelledOrRefusedChangesNothing();
    void openOfAShortFileReplacesOnlyItsBytes();
    void openRepairsSquelchThresholdsOfNoLevel_data();
    void openRepairsSquelchThresholdsOfNoLevel();
    void saveAsksBeforeTheDefaultTableAndKeepsTheFirstBackup();
    void saveAsChoosesTheTargetAndShowsItsName();
    void fileNameGivesWayInTheMiddleAtEightHundredPixels();
    void saveAsReplacesALongerFileWhole();
    void failedSavesSayso();
    void dialogsOfferTableFilesInTheStartDirectory();
    void realOpenDialogPicksAFile();
};

void FileMenuTest::openReadsTheFileIntoTheImage() {
    MessageRecorder messages;
    FileDialogAnswers dialogs;
    StartedWindow started;
    messages.Clear();
    // The sample comes from the window's own image, so every byte not set by SampleImage already
    // matches and the whole-image compare checks the load.
    const zr::PagerImage sample = SampleImage(started->Image());
    WriteBytes(started.folder() / "site1.tbl", BytesOf(sample));
    dialogs.choices = {started.folder() / "site1.tbl"};
    Trigger(started, "OpenO1");
    // One Open trigger makes exactly one dialog request, of the Open kind, in the window's start
    // folder.
    QCOMPARE(dialogs.requests.size(), std::size_t{1});
    QCOMPARE(dialogs.requests[0].kind, Kind::Open);
    QCOMPARE(dialogs.requests[0].folder, started.folder());
    QVERIFY(messages.messages.empty());
    QCOMPARE(started->Image(), sample);
    QCOMPARE(started->SaveTarget(), std::string("default.tbl"));  // Open does not change where Save writes
}

// The three answers are used one per trigger, in order: a cancelled dialog, a file that does not
// exist, and a folder instead of a file.
void FileMenuTest::openCancelledOrRefusedChangesNothing() {
    MessageRecorder messages;
    FileDialogAnswers dialogs;
    StartedWindow started;
    messages.Clear();
    const zr::PagerImage before = started->Image();
    dialogs.choices = {std::nullopt, started.folder() / "missing.tbl", started.folder()};
    Trigger(started, "OpenO1");
    // Checked after the first trigger only: cancelling is silent, while each of the other two
    // answers gives one OpenErrorMessage.
    QVERIFY(messages.messages.empty());
    Trigger(started, "OpenO1");
    Trigger(started, "OpenO1");
    QCOMPARE(messages.messages, (std::vector<zr::Message>{zr::OpenErrorMessage(), zr::OpenErrorMessage()}));
    QCOMPARE(messages.messages[0].caption, std::string("ZR250Pro"));
    QCOMPARE(messages.messages[0].icon, zr::MessageIcon::Warning);
    // Neither the cancel nor the two refusals touched any byte of the image.
    QCOMPARE(started->Image(), before);
}

void FileMenuTest::openOfAShortFileReplacesOnlyItsBytes() {
    MessageRecorder messages;
    FileDialogAnswers dialogs;
    StartedWindow started;
    // Offset 200 lies past the 100-byte file, so a load that cleared or rewrote the tail would
    // lose this marker.
    started->Image()[200] = 0x44;
    const zr::PagerImage before = started->Image();
    const zr::PagerImage sample = SampleImage(before);
    const std::vector<std::uint8_t> shortFile(sample.bytes.begin(), sample.bytes.begin() + 100);
    WriteBytes(started.folder() / "short.tbl", shortFile);
    dialogs.choices = {started.folder() / "short.tbl"};
    Trigger(started, "OpenO1");
    // Every offset is checked: the first 100 come from the file, each one after keeps the window's
    // earlier value.
    for (std::size_t offset = 0; offset < zr::kImageSize; ++offset)
        QCOMPARE(started->Image()[offset], offset < 100 ? sample[offset] : before[offset]);
}

// Each row gives the two bytes written at the speaker off and on offsets, and the two bytes the
// image must hold after Open.
void FileMenuTest::openRepairsSquelchThresholdsOfNoLevel_data() {
    QTest::addColumn<int>("off");
    QTest::addColumn<int>("on");
    QTest::addColumn<int>("offAfter");
    QTest::addColumn<int>("onAfter");
    QTest::newRow("level 1 pair kept") << 82 << 84 << 82 << 84;
    QTest::newRow("no level: reset to 68/82") << 100 << 100 << 68 << 82;
}

void FileMenuTest::openRepairsSquelchThresholdsOfNoLevel() {
    QFETCH(int, off);
    QFETCH(int, on);
    QFETCH(int, offAfter);
    QFETCH(int, onAfter);
    MessageRecorder messages;
    FileDialogAnswers dialogs;
    StartedWindow started;
    messages.Clear();
    zr::PagerImage image = SampleImage(started->Image());
    // Only these two bytes differ from the sample image, so any other change after Open would not
    // come from the squelch repair.
    image[zr::kSpeakerOffOffset] = static_cast<std::uint8_t>(off);
    image[zr::kSpeakerOnOffset] = static_cast<std::uint8_t>(on);
    WriteBytes(started.folder() / "squelch.tbl", BytesOf(image));
    dialogs.choices = {started.folder() / "squelch.tbl"};
    Trigger(started, "OpenO1");
    // The repair happens without any message.
    QVERIFY(messages.messages.empty());
    QCOMPARE(int(started->Image()[zr::kSpeakerOffOffset]), offAfter);
    QCOMPARE(int(started->Image()[zr::kSpeakerOnOffset]), onAfter);
}

void FileMenuTest::saveAsksBeforeTheDefaultTableAndKeepsTheFirstBackup() {
    const zr::PagerImage original = SampleImage(zr::StartupImage());
    MessageRecorder messages;
    FileDialogAnswers dialogs;
    // The lambda writes default.tbl into the window's folder before it starts, so the start-up
    // load reads the original image.
    StartedWindow started("", [&](const std::filesystem::path& folder) {
        WriteBytes(folder / "default.tbl", BytesOf(original));
    });
    // 9 is the value SampleImage puts at offset 83, so it shows the start-up load read the file.
    QCOMPARE(int(started->Image()[83]), 9);  // loaded at start
    messages.Clear();
    const auto table = started.folder() / "default.tbl";
    const auto backup = started.folder() / "default.BAK";

    started->Image()[83] = 1;
    // Answers are used one per question; No leaves default.tbl untouched and makes no backup.
    messages.answers = {zr::MessageAnswer::No};
    Trigger(started, "SaveS1");
    QCOMPARE(messages.messages, (std::vector<zr::Message>{zr::DefaultTableQuestion()}));
    QCOMPARE(ReadBytes(table), BytesOf(original));
    QVERIFY(!std::filesystem::exists(backup));

    messages.answers = {zr::MessageAnswer::Yes};
    Trigger(started, "SaveS1");
    QCOMPARE(ReadBytes(table), BytesOf(started->Image()));
    // Answering Yes writes the image and moves the earlier file's bytes into default.BAK.
    QCOMPARE(ReadBytes(backup), BytesOf(original));

    started->Image()[83] = 2;
    messages.answers = {zr::MessageAnswer::Yes};
    Trigger(started, "SaveS1");
    // Three questions in all: No, Yes, Yes.
    QCOMPARE(messages.messages.size(), std::size_t{3});  // asked every time
    QCOMPARE(ReadBytes(table), BytesOf(started->Image()));
    QCOMPARE(ReadBytes(backup), BytesOf(original));  // the backup from before the first save stays
    QVERIFY(dialogs.requests.empty());                // Save shows no dialog
}

// The dialog choices are used in order: a cancel first, then site1.tbl.
void FileMenuTest::saveAsChoosesTheTargetAndShowsItsName() {
    MessageRecorder messages;
    FileDialogAnswers dialogs;
    StartedWindow started;
    messages.Clear();
    const auto site = started.folder() / "site1.tbl";
    dialogs.choices = {std::nullopt, site};
    Trigger(started, "SaveAs1");  // cancelled: nothing
    QVERIFY(!std::filesystem::exists(site));
    QCOMPARE(started->SaveTarget(), std::string("default.tbl"));
    Trigger(started, "SaveAs1");
    // requests[1] is the second dialog; it suggests default.tbl, the name Save was writing to
    // until now.
    QCOMPARE(dialogs.requests[1].kind, Kind::SaveAs);
    QCOMPARE(dialogs.requests[1].folder, started.folder());
    QCOMPARE(dialogs.requests[1].suggested, std::filesystem::path("default.tbl"));
    QVERIFY(messages.messages.empty());  // Save As never asks the default table question
    QCOMPARE(ReadBytes(site), BytesOf(started->Image()));
    // site1.tbl did not exist before this Save As, and no site1.BAK appears.
    QVERIFY(!std::filesystem::exists(started.folder() / "site1.BAK"));
    QCOMPARE(started->FileNamePanel()->text(), QString("File Name:site1.tbl"));
    QCOMPARE(started->SaveTarget(), site.string());

    // Save now writes there without asking, backing the previous version up.
    const auto firstVersion = ReadBytes(site);
    // 77 makes the new save differ from the first version, so the two compares below tell the file
    // and the backup apart.
    started->Image()[83] = 77;
    Trigger(started, "SaveS1");
    QVERIFY(messages.messages.empty());
    QCOMPARE(ReadBytes(site), BytesOf(started->Image()));
    QCOMPARE(ReadBytes(started.folder() / "site1.BAK"), firstVersion);

    // Below the start directory the path from there is shown; outside it the whole path.
    std::filesystem::create_directory(started.folder() / "sub");
    const auto below = started.folder() / "sub" / "x.tbl";
    dialogs.choices = {below};
    Trigger(started, "SaveAs1");
    // The dialog still opens in the start folder and suggests site1.tbl, the name of the last file
    // saved.
    QCOMPARE(dialogs.requests.back().folder, started.folder());
    QCOMPARE(dialogs.requests.back().suggested, std::filesystem::path("site1.tbl"));
    QCOMPARE(started->FileNamePanel()->text(), "File Name:" + QDir::toNativeSeparators("sub/x.tbl"));
    // A temporary folder gives a path outside the start directory, so the panel must show the
    // whole path.
    QTemporaryDir elsewhere;
    const auto other = std::filesystem::path(elsewhere.path().toStdString()) / "other.tbl";
    dialogs.choices = {other};
    Trigger(started, "SaveAs1");
    QCOMPARE(started->FileNamePanel()->text(), QString::fromStdString("File Name:" + other.string()));

    // The next Save As opens where the last one saved, proposing that file's name.
    dialogs.choices = {std::nullopt};
    Trigger(started, "SaveAs1");
    // After saving to other.tbl, the next dialog opens in that file's folder and suggests its
    // name.
    QCOMPARE(dialogs.requests.back().folder, other.parent_path());
    QCOMPARE(dialogs.requests.back().suggested, std::filesystem::path("other.tbl"));
}

// The window 800 pixels wide: a file saved into a folder shows its own name whole in the status
// bar, the folders shortened in the middle, the whole path as tooltip.
void FileMenuTest::fileNameGivesWayInTheMiddleAtEightHundredPixels() {
    MessageRecorder messages;
    FileDialogAnswers dialogs;
    StartedWindow started;
    // The window is taken out of any maximised state so that the resize to 800 pixels takes
    // effect; QTRY waits until it has.
    started->setWindowState(Qt::WindowNoState);
    started->resize(800, 600);
    QTRY_COMPARE(started->width(), 800);
    std::filesystem::create_directories(started.folder() / "customers" / "northern district");
    const auto target = started.folder() / "customers" / "northern district" / "n.tbl";
    dialogs.choices = {target};
    Trigger(started, "SaveAs1");
    zr::gui::PathLabel* panel = started->FileNamePanel();
    const QString sep = QDir::separator();
    // The panel's text holds the full relative path with native separators, while ShownText is
    // what fits on screen.
    QCOMPARE(panel->text(), "File Name:customers" + sep + "northern district" + sep + "n.tbl");
    QCOMPARE(panel->toolTip(), QDir::toNativeSeparators(QString::fromStdString(target.string())));
    const QString shown = panel->ShownText();
    // Shortened in the middle: the prefix and the file's own name stay whole, and U+2026 marks
    // where folder text was cut.
    QVERIFY2(shown.startsWith("File Name:c") && shown.contains(QChar(0x2026)) && shown.endsWith(sep + "n.tbl"),
             qPrintable(shown));
    // The shortened text must fit the panel's contents rectangle in its own font.
    QVERIFY(panel->fontMetrics().horizontalAdvance(shown) <= panel->contentsRect().width());
}

void FileMenuTest::saveAsReplacesALongerFileWhole() {
    MessageRecorder messages;
    FileDialogAnswers dialogs;
    StartedWindow started;
    const auto longer = started.folder() / "longer.tbl";
    // 300 bytes of 0xEE: any byte left over from this file after the save would differ from the
    // image bytes compared below.
    WriteBytes(longer, std::vector<std::uint8_t>(300, 0xEE));
    dialogs.choices = {longer};
    Trigger(started, "SaveAs1");
    // No stale bytes of the old file after the image: a table file is exactly the image.
    QCOMPARE(ReadBytes(longer), BytesOf(started->Image()));
}

void FileMenuTest::failedSavesSayso() {
    MessageRecorder messages;
    FileDialogAnswers dialogs;
    StartedWindow started;
    messages.Clear();
    // The parent folder does not exist, so writing the file there fails.
    const auto unreachable = started.folder() / "no-such-folder" / "site.tbl";
    dialogs.choices = {unreachable};
    Trigger(started, "SaveAs1");
    // Save goes to the target Save As just set, not to default.tbl, so it fails again and no
    // default-table question is asked.
    Trigger(started, "SaveS1");
    QCOMPARE(messages.messages, (std::vector<zr::Message>{zr::SaveErrorMessage(), zr::SaveErrorMessage()}));
    QVERIFY(started->FileNamePanel()->text().isEmpty());
    QVERIFY(!std::filesystem::exists(unreachable));

    // After a saved file, a failed Save As leaves the panel naming no file Save will not write.
    dialogs.choices = {started.folder() / "site1.tbl", unreachable};
    Trigger(started, "SaveAs1");
    QCOMPARE(started->FileNamePanel()->text(), QString("File Name:site1.tbl"));
    Trigger(started, "SaveAs1");
    QVERIFY(started->FileNamePanel()->text().isEmpty());
    // A failed Save As still becomes the Save target even though the panel names no file.
    QCOMPARE(started->SaveTarget(), unreachable.string());
}

void FileMenuTest::dialogsOfferTableFilesInTheStartDirectory() {
    QTemporaryDir start;
    const std::filesystem::path folder = start.path().toStdString();
    // Built without a window, so only the dialog's own settings are checked here.
    const auto open = zr::gui::MakeTableFileDialog(nullptr, Kind::Open, folder);
    QCOMPARE(open->nameFilters(), QStringList{"Table files (*.tbl)"});
    QCOMPARE(open->defaultSuffix(), QString("tbl"));
    QCOMPARE(open->directory().absolutePath(), start.path());
    QCOMPARE(open->acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(open->fileMode(), QFileDialog::ExistingFile);
    QCOMPARE(open->windowTitle(), QString("Open"));

    const auto save = zr::gui::MakeTableFileDialog(nullptr, Kind::SaveAs, folder, "default.tbl");
    QCOMPARE(save->nameFilters(), QStringList{"Table files (*.tbl)"});
    QCOMPARE(save->defaultSuffix(), QString("tbl"));
    QCOMPARE(save->acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(save->windowTitle(), QString("Save As"));
    // The overwrite question stays on, so the dialog asks before replacing an existing table file.
    QVERIFY(!save->testOption(QFileDialog::DontConfirmOverwrite));
#ifndef _WIN32  // Windows' own dialog takes the suggested name only once it is shown
    QCOMPARE(save->selectedFiles(), QStringList{QString::fromStdString((folder / "default.tbl").string())});
#endif
}

void FileMenuTest::realOpenDialogPicksAFile() {
#ifdef _WIN32
    QSKIP("Windows shows its own file dialog, which the test cannot fill in; the dialog's settings are tested above");
#endif
    // Both timers are set before Trigger, so they fire while the open dialog is up.
    MessageRecorder messages;
    StartedWindow started;
    const zr::PagerImage sample = SampleImage(started->Image());
    WriteBytes(started.folder() / "picked.tbl", BytesOf(sample));
    bool dialogSeen = false;
    QTimer::singleShot(100, &started.window(), [&] {
        for (QFileDialog* dialog : started.window().findChildren<QFileDialog*>()) {
            if (!dialog->isVisible()) continue;
            // Records whether the dialog opened in the start folder, then types the file name and
            // presses Return to accept it.
            dialogSeen = dialog->directory().absolutePath() == QString::fromStdString(started.folder().string());
            // fileNameEdit is the object name of the name field in Qt's own widget-based file
            // dialog.
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            name->setText("picked.tbl");
            QTest::keyClick(name, Qt::Key_Return);
        }
    });
    QTimer guard;  // a dialog that did not take the answer must not hang the test
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &started.window(), [&] {
        // Any dialog still open after five seconds is rejected, so the open returns and the checks
        // below fail instead of the test hanging.
        for (QFileDialog* dialog : started.window().findChildren<QFileDialog*>()) static_cast<QDialog*>(dialog)->done(QDialog::Rejected);
    });
    guard.start(5000);
    Trigger(started, "OpenO1");
    QVERIFY(dialogSeen);
    QCOMPARE(started->Image(), sample);
}

// QTEST_MAIN supplies main() with a QApplication; the moc include is needed because the Q_OBJECT
// class is defined in this .cpp file.
QTEST_MAIN(FileMenuTest)
#include "file_menu_test.moc"
