/*
 * Draws a path in a label that may be narrower than the path. The label keeps the full text, and
 * only painting shortens it to fit: the lead and the file's own name stay whole while the folders
 * are elided in the middle. The tooltip keeps the whole path, and the size hint lets a layout
 * shrink the label down to the lead plus an ellipsis.
 */
#include "path_label.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace zr::gui {

namespace {

const QString kEllipsis(QChar(0x2026));

// Where the path's own name begins: after its last separator, whichever system wrote it.
qsizetype NameStart(const QString& path) {
    // lastIndexOf gives -1 when a separator is absent, so a path with neither yields 0. For
    // "C:\a/b.tbl", '\' is at 2 and '/' at 4, so the name starts at 5.
    return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1;
}

}  // namespace

QString ShortenedPath(const QString& lead, const QString& path, const QFontMetrics& metrics, int width) {
    const QString whole = lead + path;
    if (metrics.horizontalAdvance(whole) <= width) return whole;
    const qsizetype nameStart = NameStart(path);
    const QString folders = path.left(nameStart), name = path.mid(nameStart);
    // When the folders are empty, or the room left is less than one ellipsis, the whole path is
    // elided instead, into the width after the lead, never below zero.
    const int room = width - metrics.horizontalAdvance(lead) - metrics.horizontalAdvance(name);
    if (!folders.isEmpty() && room >= metrics.horizontalAdvance(kEllipsis))
        return lead + metrics.elidedText(folders, Qt::ElideMiddle, room) + name;
    return lead + metrics.elidedText(path, Qt::ElideMiddle, std::max(0, width - metrics.horizontalAdvance(lead)));
}

PathLabel::PathLabel(QWidget* parent) : QLabel(parent) {}

void PathLabel::SetPath(const QString& lead, const QString& path, const QString& whole) {
    // With no path, the lead is dropped too, so an empty label shows nothing.
    lead_ = path.isEmpty() ? QString() : lead;
    setText(lead_ + path);
    setToolTip(whole.isEmpty() ? path : whole);
}

void PathLabel::clear() { SetPath({}, {}); }

QString PathLabel::ShownText() const {
    const QString shown = text();
    // The lead is split off only when the text still begins with it; otherwise the whole text is
    // treated as the path.
    const QString lead = shown.startsWith(lead_) ? lead_ : QString();
    return ShortenedPath(lead, shown.mid(lead.size()), fontMetrics(), contentsRect().width());
}

QSize PathLabel::minimumSizeHint() const {
    QSize size = QLabel::minimumSizeHint();
    const QMargins margins = contentsMargins();
    const int leadAndEllipsis = fontMetrics().horizontalAdvance(lead_ + kEllipsis) + margins.left() + margins.right();
    // The hint never exceeds QLabel's own.
    size.setWidth(std::min(size.width(), leadAndEllipsis));
    return size;
}

void PathLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()) | Qt::TextSingleLine, palette(),
                          isEnabled(), ShownText(), foregroundRole());
}

}  // namespace zr::gui
