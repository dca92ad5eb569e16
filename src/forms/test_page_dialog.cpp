/*
 * Lists every call and group call of the window's pager image, then plays the selected one through
 * PagePlayer or writes it to a sound file. The combo box is rebuilt from the image on each show,
 * Play and Save, so edits made in the window since the dialog opened are heard; the selection is
 * kept by index across rebuilds. Play and Save both build the signal with MakePageSignal at the
 * dialog's own timing, and only after CheckPageTones has passed the page. PagePlayer's Finished
 * signal returns the buttons to their idle state, and the dialog finishing stops any playback.
 */
#include "test_page_dialog.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "message_boxes.h"
#include "sound_file.h"
#include "tone_entry.h"

namespace zr::gui {
namespace {

// Tenths become one decimal: tone1Tenths 6009 and tone2Tenths 7073 give "name: 600.9/707.3 Hz". A
// page without a second tone drops the slash part, and a switched-off page gains a note.
QString CallText(const Page& page) {
    QString text = QString::fromStdString(page.name) + QStringLiteral(": %1").arg(page.tone1Tenths / 10.0, 0, 'f', 1);
    if (page.tone2Tenths) text += QStringLiteral("/%1").arg(*page.tone2Tenths / 10.0, 0, 'f', 1);
    text += QStringLiteral(" Hz");
    if (!page.switchedOn) text += QStringLiteral(" (switched off)");
    return text;
}

// The sound is written in the format its name's extension tells: a bare name takes the extension of
// the format picked in the dialog, as a card's bare name becomes a PDF.
QString WithSoundExtension(const QString& path, const QString& filter) {
    // A name with any suffix is kept as typed, e.g. "page.mp3"; only a bare "page" gains one.
    if (!QFileInfo(path).suffix().isEmpty()) return path;
    // The filter picked in the dialog decides: the FLAC filter gives "page.flac", anything else
    // ".wav".
    return path + (filter.contains(QStringLiteral("*.flac")) ? QStringLiteral(".flac") : QStringLiteral(".wav"));
}

}  // namespace

TestPageDialog::TestPageDialog(const PagerImage& image, QWidget* parent) : QDialog(parent), image_(image) {
    setObjectName(QStringLiteral("TestPageDialog"));
    setWindowTitle(tr("Test Page"));
    cboCall_ = new QComboBox(this);
    cboCall_->setObjectName(QStringLiteral("cboCall"));
    btnPlay_ = new QPushButton(tr("&Play"), this);
    btnPlay_->setObjectName(QStringLiteral("btnPlay"));
    btnStop_ = new QPushButton(tr("S&top"), this);
    btnStop_->setObjectName(QStringLiteral("btnStop"));
    // Stop stays off until playback has actually started.
    btnStop_->setEnabled(false);
    btnSave_ = new QPushButton(tr("&Save As WAV..."), this);
    btnSave_->setObjectName(QStringLiteral("btnSave"));
    // "Call:" has C: each control its own letter, so Alt+letter never stops at the wrong one.
    auto* close = new QPushButton(tr("C&lose"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    lblStatus_ = new QLabel(tr("Tone 1 for 1 s, then tone 2 for 3 s; a group call's tone for 8 s."), this);
    lblStatus_->setObjectName(QStringLiteral("lblStatus"));
    lblStatus_->setWordWrap(true);
    auto* label = new QLabel(tr("&Call:"), this);
    label->setBuddy(cboCall_);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {btnPlay_, btnStop_, btnSave_, close}) buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(cboCall_);
    layout->addLayout(buttons);
    layout->addWidget(lblStatus_);

    connect(btnPlay_, &QPushButton::clicked, this, &TestPageDialog::PlayClick);
    connect(btnStop_, &QPushButton::clicked, this, &TestPageDialog::StopClick);
    // The chosen filter comes back through `filter`; an empty path means the user cancelled, and
    // nothing is saved.
    connect(btnSave_, &QPushButton::clicked, this, [this] {
        QString filter;
        const QString path = QFileDialog::getSaveFileName(this, tr("Save Test Page"), QString(),
                                                          tr("WAV sound (*.wav);;FLAC sound (*.flac)"), &filter);
        if (!path.isEmpty()) SaveTo(WithSoundExtension(path, filter));
    });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // Playback ends later, on its own or when stopped; PlayingEnded re-enables Play however it
    // ended.
    connect(&player_, &PagePlayer::Finished, this, &TestPageDialog::PlayingEnded);
    // Whenever the dialog finishes, any sound still playing is stopped.
    connect(this, &QDialog::finished, &player_, &PagePlayer::Stop);
    // Filled here once, so the combo box holds items before the first show.
    ShowCalls();
}

void TestPageDialog::showEvent(QShowEvent* event) {
    // Refreshed before showing, so a reopened dialog lists the image's current calls.
    ShowCalls();
    QDialog::showEvent(event);
}

void TestPageDialog::ShowCalls() {
    // currentIndex is -1 on the first, empty fill; clamping to 0 selects the first call.
    const int selected = std::max(cboCall_->currentIndex(), 0);
    cboCall_->clear();
    // Calls come first, numbered from 1, then group calls; SelectedPage depends on this order.
    for (unsigned c = 1; c <= kCalls; ++c) cboCall_->addItem(CallText(PageOfCall(image_, c)));
    for (unsigned g = 1; g <= kGroupCalls; ++g) cboCall_->addItem(CallText(PageOfGroupCall(image_, g)));
    cboCall_->setCurrentIndex(selected);
}

Page TestPageDialog::SelectedPage() const {
    // An index below kCalls is call index+1; index kCalls maps to group call 1, and so on.
    const auto index = static_cast<unsigned>(std::max(cboCall_->currentIndex(), 0));
    return index < kCalls ? PageOfCall(image_, index + 1) : PageOfGroupCall(image_, index - kCalls + 1);
}

bool TestPageDialog::RefusedTones(const Page& page) {
    // Checked at the rate the signal will be made at; the complaint is shown with a closing period
    // appended.
    const auto complaint = CheckPageTones({page}, timing_.rate);
    if (!complaint) return false;
    ShowMessage(this, WarningMessage(*complaint + "."));
    return true;
}

void TestPageDialog::PlayClick() {
    // The image is reread first, so the page played matches what the window now holds.
    ShowCalls();
    const Page page = SelectedPage();
    if (RefusedTones(page)) return;
    const std::vector<float> samples = MakePageSignal({page}, timing_);
    // A refusal leaves the buttons idle and puts the player's reason in the status line.
    if (const auto refused = player_.Play(samples, timing_.rate)) {
        lblStatus_->setText(tr("Cannot play: %1").arg(*refused));
        return;
    }
    // The buttons flip only once playback has begun; PlayingEnded flips them back.
    btnPlay_->setEnabled(false);
    btnStop_->setEnabled(true);
    lblStatus_->setText(tr("Playing %1%2").arg(CallText(page),
                                               page.switchedOn ? QString() : tr(": the pager would not alert")));
}

void TestPageDialog::StopClick() { player_.Stop(); }

void TestPageDialog::PlayingEnded(PagePlayer::Ending ending, const QString& error) {
    btnPlay_->setEnabled(true);
    btnStop_->setEnabled(false);
    // Each ending restores the buttons first; the status then says whether the page played out,
    // was stopped, or failed with the player's error text.
    switch (ending) {
        case PagePlayer::Ending::Played: lblStatus_->setText(tr("Played.")); break;
        case PagePlayer::Ending::Stopped: lblStatus_->setText(tr("Stopped.")); break;
        case PagePlayer::Ending::Failed: lblStatus_->setText(tr("Cannot play: %1").arg(error)); break;
    }
}

bool TestPageDialog::SaveTo(const QString& path) {
    ShowCalls();
    const Page page = SelectedPage();
    if (RefusedTones(page)) return false;
    // The path goes over as UTF-8 through toStdString; WriteSoundFile returns a failure text, and
    // an empty optional on success.
    const auto failure = WriteSoundFile(path.toStdString(), MakePageSignal({page}, timing_), timing_.rate);
    lblStatus_->setText(failure ? tr("Cannot save %1: %2").arg(path, QString::fromStdString(*failure))
                                : tr("Saved %1 as %2").arg(CallText(page), path));
    // True only when the file was written.
    return !failure;
}

}  // namespace zr::gui
