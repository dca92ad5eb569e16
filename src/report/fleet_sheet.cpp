/*
 * Builds a paged fleet sheet from a checked fleet: the constructor lays out every table row once,
 * and PlanPages splits the work into table, chart and notes pages, each stored in pages_ as a kind
 * with a first index and a count. PaintPage draws one page from those stored rows and note lines,
 * heading it with PaintPageHead, and Document hands PaintPage to the PNG or PDF writer. Row builds
 * a unit's cells, puts REFUSED in place of any refused value, and adds the fleet log's write state
 * when a log was given. Layout and painting use the same CellFont and CellLine, so a laid row's
 * height matches what is drawn.
 */
#include "fleet_sheet.h"

#include <QFontMetricsF>

#include <algorithm>
#include <utility>

#include "decoder_bandwidth.h"
#include "fleet_log.h"
#include "image_identity.h"
#include "number_text.h"

namespace zr::report {

namespace {

// Lengths share the units of PagePoints; kMargin comes off each side of the page, and kHeadHeight
// is the band that PaintPageHead reserves at the top of every page.
constexpr double kMargin = 36;
constexpr double kHeadHeight = 40;
constexpr double kLine = 9.5;      // one line of the table's 8-point text
constexpr double kMonoLine = 6.5;  // one line of an identity's digits
constexpr double kNoteLine = 11.5;
constexpr int kTextPoints = 8;
constexpr double kMonoPoints = 5;
// Shares of the table's width: number, unit, four calls, two groups, bandwidth, image, write, date.
// An identity's 64 digits take two lines of 32 on Letter too.
constexpr double kShares[] = {0.033, 0.117, 0.0875, 0.0875, 0.0875, 0.0875, 0.055, 0.055, 0.07, 0.14, 0.10, 0.08};
// The index of the image column in Header, Row and kShares. Only its body cells take the mono font
// and the tighter kMonoLine spacing.
constexpr int kImageColumn = 9;
// Row puts this text in place of a refused value. LayRow recognises refused cells by comparing a
// cell's text with this string for equality.
const QString kRefused = QStringLiteral("REFUSED");
const QColor kRefusedColour(200, 30, 30);

// "2026-12-01T09:15:00+0100" as "2026-12-01 09:15 +0100": the seconds left out, the offset kept, for
// a log written in another zone reads an hour wrong without it.
QString LogDate(const std::string& time) {
    // The first 16 characters keep the date, hours and minutes. A shorter time is kept whole, and
    // an empty time gives an empty date.
    QString date = PrintableName(time.substr(0, 16)).replace(QLatin1Char('T'), QLatin1Char(' '));
    // The offset is whatever follows index 19. For "2026-12-01T09:15:00+0100" that is "+0100", so
    // the result is "2026-12-01 09:15 +0100".
    if (time.size() > 19) date += QLatin1Char(' ') + PrintableName(time.substr(19));
    return date;
}

// Header cells keep kLine even in the image column, because the header is set in the bold text
// font.
double CellLine(int column, bool header) { return column == kImageColumn && !header ? kMonoLine : kLine; }

}  // namespace

// Members are initialised in their declaration order. fleet_ comes before chart_, so the chart is
// built from the fleet that was just moved in, not from the emptied argument.
FleetSheet::FleetSheet(QString title, CheckedFleet fleet, std::optional<SheetLog> log, PaperSize paper,
                       QDateTime printed)
    : title_(std::move(title)), fleet_(std::move(fleet)), log_(std::move(log)),
      setup_{paper, QPageLayout::Landscape}, printed_(std::move(printed)), chart_(fleet_.units, fleet_.problems),
      font_(ReportFont(kTextPoints)), bold_(ReportFont(kTextPoints, true)), mono_(ReportMonoFont(kMonoPoints)) {
    // This runs last because LayRow and Row need setup_, the three fonts and log_ to be ready.
    // PageCount means nothing until it has run.
    PlanPages();
}

// These twelve titles must follow the same order as Row's cells and kShares, because LayRow looks
// up each column's width share by its index.
QStringList FleetSheet::Header() const {
    return {QStringLiteral("No."),     QStringLiteral("Unit"),      QStringLiteral("Call 1"), QStringLiteral("Call 2"),
            QStringLiteral("Call 3"),  QStringLiteral("Call 4"),    QStringLiteral("Group 1"), QStringLiteral("Group 2"),
            QStringLiteral("Decoder bandwidth"), QStringLiteral("Image (SHA-256)"), QStringLiteral("Write"),
            QStringLiteral("Written at")};
}

// The cells run: a 1-based number, the name, the call tones, the group tones, the bandwidth, the
// image identity, and then the two log cells. There must be as many as kShares has entries.
QStringList FleetSheet::Row(std::size_t unit) const {
    const UnitImage& u = fleet_.units[unit];
    QStringList row{QString::number(unit + 1), PrintableName(u.name)};
    // Each tone cell is checked on its own, so only the refused tone in a call shows REFUSED.
    const auto tones = [&](ToneField field, const std::string& text) {
        return ToneCellRefused(u, field) ? kRefused : QString::fromStdString(text);
    };
    for (unsigned call = 1; call <= kCalls; ++call) row << tones({ToneKind::Tone1, call}, CallTonesText(u.image, call));
    for (unsigned group = 1; group <= kGroupCalls; ++group)
        row << tones({ToneKind::Group, group}, GroupToneText(u.image, group));
    // The percent is optional: it prints as "±x.x %" with one decimal, or as "none" when absent. A
    // refused bandwidth cell overrides both.
    const auto percent = DecoderBandwidthPercent(u.image);
    row << (BandwidthCellRefused(u) ? kRefused
            : percent ? QStringLiteral("\u00b1%1 %").arg(QString::fromStdString(FormatFixed(*percent, 1)))
                      : QStringLiteral("none"));
    // A unit with a refused cell has no image the roster describes.
    if (!u.refusals.empty()) {
        row << kRefused;
    } else {
        const QString identity = QString::fromStdString(ImageIdentity(SentImage(u.image)));
        // The space after 32 characters gives Wrapped a break point, so the 64-digit identity fits
        // the narrow image column as two lines of 32.
        row << identity.left(32) + QLatin1Char(' ') + identity.mid(32);
    }
    // With no log, two empty cells keep the row at the full column count.
    if (!log_) return row << QString() << QString();
    const UnitWriteState state = log_->StateOf(u.name, u.image);
    return row << QString::fromStdString(state.outcome) << LogDate(state.time);
}

const QFont& FleetSheet::CellFont(int column, bool header, bool refused) const {
    if (header || refused) return bold_;
    return column == kImageColumn ? mono_ : font_;
}

FleetSheet::LaidRow FleetSheet::LayRow(const QStringList& cells, bool header) const {
    // Each cell wraps to its share of the table width less 4 points, which leaves a gap between
    // columns.
    const double width = PagePoints(setup_).width() - 2 * kMargin;
    LaidRow row;
    row.height = kLine;
    for (int c = 0; c < cells.size(); ++c) {
        // Only body cells can be refused; the header never matches.
        const bool refused = !header && cells[c] == kRefused;
        row.cells.push_back(Wrapped(CellFont(c, header, refused), cells[c], width * kShares[c] - 4));
        row.refused.push_back(refused);
        // The row is as tall as its tallest cell, and never shorter than kLine. An identity cell
        // of two lines needs 2 × 6.5 = 13, which beats 9.5, so the row becomes 15 after the 2
        // added below.
        row.height = std::max(row.height, row.cells.back().size() * CellLine(c, header));
    }
    row.height += 2;
    return row;
}

void FleetSheet::PlanPages() {
    const QSizeF page = PagePoints(setup_);
    // body is the height left below the page head, between the margins. It is shared by the table,
    // chart and notes pages.
    const double body = page.height() - 2 * kMargin - kHeadHeight;
    const double width = page.width() - 2 * kMargin;

    // The table: as many rows a page as their wrapped cells leave room for.
    header_ = LayRow(Header(), true);
    // Room for body rows, after the repeated header row and the 2 points taken by its rule.
    const double room = body - header_.height - 2;
    std::size_t first = 0;
    double used = 0;
    for (std::size_t u = 0; u < fleet_.units.size(); ++u) {
        rows_.push_back(LayRow(Row(u), false));
        // u > first keeps at least one row on every page, even a row taller than room. The row
        // that overflows starts the next page and counts toward that page's used height.
        if (u > first && used + rows_.back().height > room) {
            pages_.push_back({PageKind::Table, first, u - first});
            first = u;
            used = 0;
        }
        used += rows_.back().height;
    }
    // The last table page is pushed unconditionally, so an empty fleet gives one table page with a
    // count of zero.
    pages_.push_back({PageKind::Table, first, fleet_.units.size() - first});  // an empty fleet still gets its header

    // The rows per chart page are clamped to at least 1, so the loop's step is never zero.
    const std::size_t chartRows = std::max<std::size_t>(1, TonePlanChart::RowsFitting(body));
    for (first = 0; first < fleet_.units.size(); first += chartRows)
        pages_.push_back({PageKind::Chart, first, std::min(chartRows, fleet_.units.size() - first)});

    const QFont font = ReportFont(kTextPoints);
    // A note wraps 20 points inside the table width; every continuation line is indented by four
    // spaces.
    const auto add = [&](const QString& text) {
        const QStringList lines = Wrapped(font, text, width - 20);
        for (qsizetype i = 0; i < lines.size(); ++i) notes_.push_back((i ? QStringLiteral("    ") : QString()) + lines[i]);
    };
    // A leading \x01 marks a heading. PaintPage strips it and draws that line in 10-point bold,
    // and a heading is never wrapped.
    notes_.push_back(QStringLiteral("\x01Tone plan check"));
    if (fleet_.problems.empty()) add(QStringLiteral("No problems."));
    // Numbered as the chart marks the tones of each problem.
    for (std::size_t i = 0; i < fleet_.problems.size(); ++i)
        add(QStringLiteral("#%1  ").arg(i + 1) + PrintableName(fleet_.problems[i].text));
    // The refusals heading is pushed once, before the first refused cell of any unit, and is left
    // out entirely when no unit has one.
    bool refusalsHeaded = false;
    for (std::size_t u = 0; u < fleet_.units.size(); ++u)
        for (const auto& cell : fleet_.units[u].refusals) {
            if (!refusalsHeaded) notes_.push_back(QStringLiteral("\x01Refused roster cells (marked REFUSED)"));
            refusalsHeaded = true;
            add(QStringLiteral("\u2022 %1 %2: %3 \"%4\" refused (roster line %5)")
                    .arg(u + 1)
                    .arg(PrintableName(fleet_.units[u].name), PrintableName(cell.key), PrintableName(cell.value))
                    .arg(cell.line));
        }
    // Note lines per page are the body height divided by kNoteLine, rounded down and never less
    // than 1.
    const auto noteLines = std::max<std::size_t>(1, static_cast<std::size_t>(body / kNoteLine));
    for (first = 0; first < notes_.size(); first += noteLines)
        pages_.push_back({PageKind::Notes, first, std::min(noteLines, notes_.size() - first)});
}

// Returns the y at which the page's content starts, which is always kMargin + kHeadHeight.
double FleetSheet::PaintPageHead(QPainter& painter, int index, const QString& heading) const {
    const QSizeF page = PagePoints(setup_);
    const double width = page.width() - 2 * kMargin;
    const QFont font = ReportFont(kTextPoints);
    const QFontMetricsF metrics(font);
    painter.setPen(Qt::black);
    painter.setFont(ReportFont(13, true));
    painter.drawText(QPointF(kMargin, kMargin + 12), QStringLiteral("ZR250Pro fleet sheet"));
    painter.setFont(font);
    const QString right = QStringLiteral("%1 units \u2014 page %2 of %3").arg(fleet_.units.size()).arg(index + 1).arg(PageCount());
    painter.drawText(QPointF(kMargin + width - metrics.horizontalAdvance(right), kMargin + 12), right);
    // The printed time is right-aligned on the second line. The title and heading are fitted into
    // the width that remains, with 12 points to spare, so they never run into it.
    const QString printed = PrintedText(printed_);
    const double printedWidth = metrics.horizontalAdvance(printed);
    painter.drawText(QPointF(kMargin + width - printedWidth, kMargin + 26), printed);
    painter.drawText(QPointF(kMargin, kMargin + 26),
                     Fitted(font, title_ + QStringLiteral(" \u2014 ") + heading, width - printedWidth - 12));
    painter.setPen(QPen(Qt::gray, 0.5));
    painter.drawLine(QPointF(kMargin, kMargin + 31), QPointF(kMargin + width, kMargin + 31));
    painter.setPen(Qt::black);
    return kMargin + kHeadHeight;
}

double FleetSheet::PaintRow(QPainter& painter, double y, const LaidRow& row, bool header, bool shaded) const {
    const double width = PagePoints(setup_).width() - 2 * kMargin;
    if (shaded) painter.fillRect(QRectF(kMargin, y, width, row.height), QColor(244, 244, 244));
    double left = kMargin;
    // Every cell's first line on one baseline, whatever its font: a row reads as one line.
    const double baseline = y + 1 + QFontMetricsF(font_).ascent();
    for (std::size_t c = 0; c < row.cells.size(); ++c) {
        const int column = static_cast<int>(c);
        painter.setFont(CellFont(column, header, row.refused[c]));
        painter.setPen(row.refused[c] ? kRefusedColour : QColor(Qt::black));
        const QStringList& lines = row.cells[c];
        for (qsizetype i = 0; i < lines.size(); ++i)
            painter.drawText(QPointF(left, baseline + i * CellLine(column, header)), lines[i]);
        // The left edge advances by the full share even for an empty cell, so the columns stay
        // aligned with the header.
        left += width * kShares[c];
    }
    painter.setPen(Qt::black);
    return y + row.height;
}

void FleetSheet::PaintPage(QPainter& painter, int index) const {
    // at() throws std::out_of_range when the index has no page.
    const Page& page = pages_.at(static_cast<std::size_t>(index));
    const QSizeF size = PagePoints(setup_);
    const double width = size.width() - 2 * kMargin;
    switch (page.kind) {
        case PageKind::Table: {
            double y = PaintPageHead(painter, index,
                                     QStringLiteral("units (Image: the SHA-256 identity of the image a Write sends, "
                                                    "as the fleet log records it)"));
            y = PaintRow(painter, y, header_, true, false);
            painter.setPen(QPen(Qt::gray, 0.5));
            painter.drawLine(QPointF(kMargin, y), QPointF(kMargin + width, y));
            painter.setPen(Qt::black);
            for (std::size_t u = page.first; u < page.first + page.count; ++u)
                y = PaintRow(painter, y, rows_[u], false, (u - page.first) % 2 == 1);
            break;
        }
        case PageKind::Chart: {
            const double y = PaintPageHead(painter, index,
                                           QStringLiteral("tone plan chart, units %1 to %2 (bands \u00b1 decoder "
                                                          "bandwidth; red #n: a tone of tone plan problem n)")
                                               .arg(page.first + 1)
                                               .arg(page.first + page.count));
            // The chart gets the whole width and everything from below the head down to the bottom
            // margin.
            chart_.Paint(painter, QRectF(kMargin, y, width, size.height() - kMargin - y), page.first, page.count);
            break;
        }
        case PageKind::Notes: {
            double y = PaintPageHead(painter, index, QStringLiteral("tone plan problems"));
            for (std::size_t i = page.first; i < page.first + page.count; ++i) {
                QString line = notes_[i];
                const bool heading = line.startsWith(QLatin1Char('\x01'));
                if (heading) line.remove(0, 1);
                painter.setFont(ReportFont(heading ? 10 : kTextPoints, heading));
                painter.drawText(QRectF(kMargin, y, width, kNoteLine), Qt::AlignLeft | Qt::AlignVCenter, line);
                y += kNoteLine;
            }
            break;
        }
    }
}

QByteArray FleetSheet::Document(PageFormat format, int index) const {
    const auto paint = [this](QPainter& painter, int page) { PaintPage(painter, page); };
    // A PNG holds only page index; a PDF holds every page, and index is ignored for it.
    return format == PageFormat::Png ? PngPage(setup_, index, paint)
                                     : PdfDocument(setup_, PageCount(), paint, QStringLiteral("ZR250Pro fleet sheet"));
}

}  // namespace zr::report
