/*
 * Decodes a chosen sound file into pages and judges each page against the roster passed in. The
 * constructor builds a summary label, a read-only five-column table and Open/Close buttons. Open
 * feeds the picked path to Decode, which calls DecodeSoundFile; that returns either an error
 * string or the recording. Decode then refills the table with one row per heard page, splitting
 * MatchPage results into units that alert and units that nearly do.
 */
#include "decode_recording_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "sound_file.h"

namespace zr::gui {
namespace {

// One decimal each, so 1234.56 Hz over 0.84 s reads "1234.6 Hz, 0.8 s".
QString ToneText(const HeardTone& tone) {
    return QStringLiteral("%1 Hz, %2 s").arg(tone.hz, 0, 'f', 1).arg(tone.seconds, 0, 'f', 1);
}

// Keeps only matches whose alerts flag equals `alerts`. A near miss adds its miss and the
// bandwidth: unit "U1", call "C2", 0.5 and 1.5 give "U1 (C2, 0.50 % outside 1.5 %)". The result is
// empty when no match is of that kind.
QString MatchesText(const std::vector<PageMatch>& matches, bool alerts) {
    QStringList units;
    for (const PageMatch& match : matches) {
        if (match.alerts != alerts) continue;
        const QString call = QString::fromStdString(match.unit + " (" + match.call);
        units << (alerts ? call + QStringLiteral(")")
                         : call + QStringLiteral(", %1 % outside %2 %)")
                                      .arg(match.MissedByPercent(), 0, 'f', 2)
                                      .arg(match.bandwidthPercent, 0, 'f', 1));
    }
    return units.join(QStringLiteral(", "));
}

}  // namespace

DecodeRecordingDialog::DecodeRecordingDialog(std::vector<NamedImage> units, QWidget* parent)
    : QDialog(parent), units_(std::move(units)) {
    setObjectName(QStringLiteral("DecodeRecordingDialog"));
    setWindowTitle(tr("Decode Recording"));
    resize(760, 360);
    // With an empty roster the pages are still listed, but no unit is judged.
    lblRecording_ = new QLabel(units_.empty() ? tr("No roster is loaded in File > Program a Fleet...: pages only.")
                                              : tr("Units judged: %1, from the roster in File > Program a Fleet...")
                                                    .arg(units_.size()),
                               this);
    lblRecording_->setObjectName(QStringLiteral("lblRecording"));
    lblRecording_->setWordWrap(true);
    grdPages_ = new QTableWidget(0, 5, this);
    grdPages_->setObjectName(QStringLiteral("grdPages"));
    grdPages_->setHorizontalHeaderLabels({tr("Start"), tr("Tone 1"), tr("Tone 2"), tr("Alerts"), tr("Nearly")});
    grdPages_->horizontalHeader()->setStretchLastSection(true);
    grdPages_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdPages_->setTabKeyNavigation(false);  // one stop of Tab, its cells reached with the arrows
    auto* open = new QPushButton(tr("&Open Recording..."), this);
    auto* close = new QPushButton(tr("&Close"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(open);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblRecording_);
    layout->addWidget(grdPages_);
    layout->addLayout(buttons);
    // A cancelled file dialog gives an empty path and leaves the table as it was.
    connect(open, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, tr("Decode Recording"), QString(),
                                                          tr("Sound files (*.wav *.flac *.ogg *.aiff *.au);;All files (*)"));
        if (!path.isEmpty()) Decode(path);
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

bool DecodeRecordingDialog::Decode(const QString& path) {
    // The wait cursor is restored before either branch below, so a failed decode cannot leave it
    // set.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto decoded = DecodeSoundFile(path.toStdString());
    QApplication::restoreOverrideCursor();
    // The rows are cleared before the outcome is known, so a failure shows no stale pages from an
    // earlier file.
    grdPages_->setRowCount(0);
    if (const auto* failure = std::get_if<std::string>(&decoded)) {
        lblRecording_->setText(tr("Cannot decode %1: %2").arg(path, QString::fromStdString(*failure)));
        return false;
    }
    const DecodedRecording& recording = std::get<DecodedRecording>(decoded);
    // Three pages over 12.34 s with two units give "path: 3 pages in 12.3 s; 2 units judged".
    lblRecording_->setText(tr("%1: %2 in %3 s%4")
                               .arg(path)
                               .arg(recording.pages.size() == 1 ? tr("1 page") : tr("%1 pages").arg(recording.pages.size()))
                               .arg(recording.seconds, 0, 'f', 1)
                               .arg(units_.empty() ? tr("; no roster is loaded in File > Program a Fleet...")
                                                   : tr("; %1 units judged").arg(units_.size())));
    for (const HeardPage& page : recording.pages) {
        const int row = grdPages_->rowCount();
        grdPages_->insertRow(row);
        const auto matches = MatchPage(page, units_);
        // The cells follow the header order. A page without tone 2 is shown as a group call.
        const QStringList cells{QStringLiteral("%1 s").arg(page.tone1.startSeconds, 0, 'f', 2), ToneText(page.tone1),
                                page.tone2 ? ToneText(*page.tone2) : tr("(group call)"), MatchesText(matches, true),
                                MatchesText(matches, false)};
        // The table takes ownership of each new item.
        for (int column = 0; column < cells.size(); ++column)
            grdPages_->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    // Columns are sized once, after every row is in.
    grdPages_->resizeColumnsToContents();
    return true;
}

}  // namespace zr::gui
