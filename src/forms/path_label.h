// A label that names a file or a port by its path, in whatever room it is given: a path longer than
// the room is shortened in the middle of its folders, so that the file's or device's own name stays
// whole ("File Name:cust…/north/n.tbl"); the whole path is the label's tooltip. text() is always
// the whole text; a text set without its lead is shortened as a path all through.
#pragma once

#include <QLabel>

class QFontMetrics;

namespace zr::gui {

// `lead` and `path` as they fit in `width` pixels: whole when they fit, else the folders shortened
// in the middle, and only when the name alone is too long, the name too.
QString ShortenedPath(const QString& lead, const QString& path, const QFontMetrics& metrics, int width);

class PathLabel final : public QLabel {
    Q_OBJECT

public:
    explicit PathLabel(QWidget* parent = nullptr);

    // Shows `lead` followed by `path`, with `whole` (the path itself unless given) as the tooltip; an
    // empty path empties the label.
    void SetPath(const QString& lead, const QString& path, const QString& whole = {});
    void clear();
    // What the label shows at its present width.
    QString ShownText() const;

    // As wide as the whole text where there is room, as narrow as an ellipsis where there is not.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString lead_;
};

}  // namespace zr::gui
