// Pager > Test Page... and Pager > Decode Recording...: the menu items, a call of the window's image
// saved and decoded back with the unit it alerts, and Play and Stop through a null sound sink.
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "decode_recording_dialog.h"
#include "image_offsets.h"
#include "sound_server.h"
#include "test_page_dialog.h"
#include "tone_entry.h"
#include "window_harness.h"

using zr::test::MessageRecorder;
using zr::test::StartedWindow;

// Most slots build the dialog directly from an image; only the menu test starts the whole window.
class TestPageDialogTest : public QObject {
    Q_OBJECT

private slots:
    void menuItemsFollowVerify();
    void savedPageDecodesToTheCallAndTheUnitItAlerts();
    void playKeepsTheWindowServedStopEndsItAndAGoneServerIsTold();
    void aToneThePagerCannotDecodeIsNeitherPlayedNorSaved();
    void everyControlHasItsOwnLetter();
    void saveAsGivesABareNameThePickedFormatsExtension_data();
    void saveAsGivesABareNameThePickedFormatsExtension();
};

namespace {

// Call 2 switched on with 1006.9/1459.0 Hz; a decoder bandwidth of 1.5 %.
zr::PagerImage ImageWithCall2() {
    // Frequencies are stored in tenths of a hertz: 10069 is shown as 1006.9 Hz and 14590 as 1459.0
    // Hz.
    zr::PagerImage image = zr::StartupImage();
    zr::SetWord16(image, zr::ToneFrequencyOffset({zr::ToneKind::Tone1, 2}), 10069);
    zr::SetWord16(image, zr::ToneFrequencyOffset({zr::ToneKind::Tone2, 2}), 14590);
    zr::SetImageBits(image, zr::kCallEnablesOffset, 1, 1, 1);
    image[zr::kDecoderBandwidthOffset] = 7;
    return image;
}

// Finds a control by its object name; it gives null when there is no such child.
template <class Control>
Control* Child(const QWidget& dialog, const char* name) {
    return dialog.findChild<Control*>(QLatin1String(name));
}

}  // namespace

void TestPageDialogTest::menuItemsFollowVerify() {
    MessageRecorder recorder;
    StartedWindow started;
    const auto actions = started.Find<QMenu>("Pager1")->actions();
    // The two items follow Verify1 after a separator, in this order.
    const int verify = actions.indexOf(started.Find<QAction>("Verify1"));
    QVERIFY(actions.at(verify + 1)->isSeparator());
    QCOMPARE(actions.at(verify + 2)->objectName(), QString("TestPage1"));
    QCOMPARE(actions.at(verify + 2)->text(), QString("Test &Page..."));
    QCOMPARE(actions.at(verify + 3)->text(), QString("&Decode Recording..."));
}

void TestPageDialogTest::savedPageDecodesToTheCallAndTheUnitItAlerts() {
    QTemporaryDir dir;
    const zr::PagerImage image = ImageWithCall2();
    zr::gui::TestPageDialog page(image);
    auto* calls = Child<QComboBox>(page, "cboCall");
    // Index 1 is the call set up above; index 4 is a group left as the startup image has it.
    QCOMPARE(calls->count(), 6);
    QCOMPARE(calls->itemText(1), QString("call 2: 1006.9/1459.0 Hz"));
    QCOMPARE(calls->itemText(4), QString("group 1: 330.5 Hz (switched off)"));
    calls->setCurrentIndex(1);
    const QString path = dir.filePath("call2.wav");
    QVERIFY(page.SaveTo(path));

    // Both named images are given, but only P-07 holds call 2's tones, so a single row names it as
    // the alerted unit.
    zr::gui::DecodeRecordingDialog decode({{"P-07", image}, {"P-08", zr::StartupImage()}});
    QVERIFY(decode.Decode(path));
    auto* pages = Child<QTableWidget>(decode, "grdPages");
    QCOMPARE(pages->rowCount(), 1);
    QVERIFY(pages->item(0, 1)->text().startsWith("1006.9 Hz, "));
    QVERIFY(pages->item(0, 2)->text().startsWith("1459.0 Hz, "));
    QCOMPARE(pages->item(0, 3)->text(), QString("P-07 (call 2)"));
    // The table is one stop of Tab, its cells gone through with the arrows: Tab and Shift+Tab leave it.
    decode.show();
    QVERIFY(QTest::qWaitForWindowActive(&decode));
    // Each key is tried from the table focused afresh; one press must take the focus out of it.
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        pages->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(pages->hasFocus());
        QTest::keyClick(pages, key);
        QVERIFY(!pages->hasFocus());
    }
    // A file that is not there makes Decode fail and says so in the label.
    QVERIFY(!decode.Decode(dir.filePath("missing.wav")));
    QVERIFY(Child<QLabel>(decode, "lblRecording")->text().startsWith("Cannot decode"));
}

void TestPageDialogTest::playKeepsTheWindowServedStopEndsItAndAGoneServerIsTold() {
    // The test is skipped when the sound programs are missing or the null-sink server cannot
    // start.
    if (!zr::testing::HaveSoundServerPrograms()) QSKIP("no PulseAudio (pulseaudio, pactl, parec) here to play into");
    QTemporaryDir dir;
    const zr::testing::SoundServer server(dir.path().toStdString());
    if (!server.Running()) QSKIP("a PulseAudio server with a null sink cannot run here");
    server.UseInThisProcess();
    const zr::PagerImage image = ImageWithCall2();
    zr::gui::TestPageDialog page(image);
    page.show();
    auto* play = Child<QPushButton>(page, "btnPlay");
    auto* stop = Child<QPushButton>(page, "btnStop");
    QTest::mouseClick(play, Qt::LeftButton);
    // On failure the status label tells why Play did not start.
    QVERIFY2(stop->isEnabled(), qPrintable(Child<QLabel>(page, "lblStatus")->text()));
    QVERIFY(!play->isEnabled());
    // The page (4 s) sounds while the event loop goes on serving timers and clicks.
    int ticks = 0;
    // A 20 ms timer over 500 ms ticks about 25 times; at least 5 shows the event loop kept running
    // while the page sounded.
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    QTest::qWait(500);
    QVERIFY(ticks >= 5);
    QVERIFY(stop->isEnabled());
    QTest::mouseClick(stop, Qt::LeftButton);
    // Stop is waited for, because Play comes back only once the ending has gone through the event
    // loop.
    QTRY_VERIFY(play->isEnabled());
    QCOMPARE(Child<QLabel>(page, "lblStatus")->text(), QString("Stopped."));

    // The sound server goes away between two plays: the next Play is refused and says why.
    QCOMPARE(server.Run("pactl exit; while pactl info; do sleep 0.05; done"), 0);
    QTest::mouseClick(play, Qt::LeftButton);
    QTRY_VERIFY2(Child<QLabel>(page, "lblStatus")->text().startsWith("Cannot play: "),
                 qPrintable(Child<QLabel>(page, "lblStatus")->text()));
    QVERIFY(play->isEnabled());
    QVERIFY(!stop->isEnabled());
}

void TestPageDialogTest::aToneThePagerCannotDecodeIsNeitherPlayedNorSaved() {
    MessageRecorder recorder;
    QTemporaryDir dir;
    zr::PagerImage image = ImageWithCall2();
    // A tone of 0 lies outside the 280.0..3500.0 Hz the pager decodes.
    zr::SetWord16(image, zr::ToneFrequencyOffset({zr::ToneKind::Tone1, 2}), 0);
    zr::gui::TestPageDialog page(image);
    Child<QComboBox>(page, "cboCall")->setCurrentIndex(1);
    // Play is refused at once: Play stays enabled and Stop disabled.
    page.PlayClick();
    QVERIFY(Child<QPushButton>(page, "btnPlay")->isEnabled());
    QVERIFY(!Child<QPushButton>(page, "btnStop")->isEnabled());
    QVERIFY(!page.SaveTo(dir.filePath("call2.wav")));
    QVERIFY(!QFile::exists(dir.filePath("call2.wav")));
    // One warning comes from the refused Play and one from the refused save, each naming the tone
    // and the range.
    QCOMPARE(recorder.messages.size(), std::size_t{2});
    for (const zr::Message& message : recorder.messages) {
        QCOMPARE(message.icon, zr::MessageIcon::Warning);
        QVERIFY2(QString::fromStdString(message.text).contains("0.0 Hz lies outside 280.0..3500.0 Hz"),
                 message.text.c_str());
    }
}

// Alt+C reaches the Call box and Alt+L closes the page: no letter is shared, which would only
// move the focus between the controls that share it.
void TestPageDialogTest::everyControlHasItsOwnLetter() {
    zr::gui::TestPageDialog page(ImageWithCall2());
    QList<QKeySequence> letters;
    // Children with no text property give an empty string and no mnemonic, so they are skipped.
    for (const auto* control : page.findChildren<QWidget*>()) {
        const QString text = control->property("text").toString();
        const QKeySequence letter = QKeySequence::mnemonic(text);
        if (letter.isEmpty()) continue;
        QVERIFY2(!letters.contains(letter), qPrintable(text + " repeats a letter"));
        letters << letter;
    }
    page.show();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    QTest::keyClick(&page, Qt::Key_C, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), Child<QWidget>(page, "cboCall"));
    // The letter is sent to the focused Call box, which must still close the page.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::AltModifier);
    QTRY_VERIFY(!page.isVisible());
}

void TestPageDialogTest::saveAsGivesABareNameThePickedFormatsExtension_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QByteArray>("magic");
    // The first four bytes show the format: RIFF for WAV, fLaC for FLAC. The last row keeps a
    // typed .wav under the FLAC filter and writes WAV.
    QTest::newRow("bare name, WAV") << "WAV sound (*.wav)" << "tp1" << "tp1.wav" << QByteArray("RIFF");
    QTest::newRow("bare name, FLAC") << "FLAC sound (*.flac)" << "tp3" << "tp3.flac" << QByteArray("fLaC");
    QTest::newRow("name with its own extension") << "FLAC sound (*.flac)" << "tp4.wav" << "tp4.wav" << QByteArray("RIFF");
}

// Save As WAV... by keyboard: Alt+S, a name typed into the file dialog, Enter.
void TestPageDialogTest::saveAsGivesABareNameThePickedFormatsExtension() {
    QFETCH(QString, filter);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QFETCH(QByteArray, magic);
    QTemporaryDir dir;
    zr::gui::TestPageDialog page(ImageWithCall2());
    page.show();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    // The dialog is modal and opens inside the key click below, so a 20 ms timer finds it from the
    // nested event loop; answered keeps a later tick from filling it in a second time.
    bool answered = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || answered) return;
        answered = true;
        dialog->setDirectory(dir.path());
        dialog->selectNameFilter(filter);
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        name->setFocus();
        QTest::keyClicks(name, typed);
        QTest::keyClick(name, Qt::Key_Return);
    });
    poll.start(20);
    // The button's letter clicks it as a click would, its press shown first.
    QTest::keyClick(&page, Qt::Key_S, Qt::AltModifier);
    // Done once the dialog was filled in and no modal window is left.
    QTRY_VERIFY(answered && QApplication::activeModalWidget() == nullptr);
    QFile file(dir.filePath(saved));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(Child<QLabel>(page, "lblStatus")->text()));
    QCOMPARE(file.read(4), magic);
    // The folder holds only the expected file, so no second name with another extension was
    // written.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{saved});
}

// Makes the application object and runs the slots in the order they are declared.
QTEST_MAIN(TestPageDialogTest)
#include "test_page_dialog_test.moc"
