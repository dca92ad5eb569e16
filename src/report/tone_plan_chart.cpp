#include "tone_plan_chart.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "decoder_bandwidth.h"
#include "report_pages.h"
#include "standard_tones.h"

namespace zr::report {

namespace {

constexpr double kRowHeight = 9;
constexpr double kAxisHeight = 22;
// The rows' names take the room the longest needs, up to a quarter of the chart.
constexpr double kNamePoints = 7;
constexpr double kLeastNameWidth = 60;
constexpr double kMostNameShare = 0.25;
constexpr double kLabelPoints = 6.5;
const QColor kMarked(200, 30, 30);
const QColor kLabelText(150, 0, 0);
constexpr int kTicks[] = {50, 100, 150, 200, 250, 300, 400, 500, 600, 700, 800, 1000, 1200, 1500, 2000, 2500, 3000, 3500, 4000, 5000, 6000};

// The roster keys that set a tone's band: its call's or group call's switch and tones.
bool KeySetsTone(const std::string& key, ToneField field) {
    const bool group = field.kind == ToneKind::Group;
    const std::string prefix = (group ? "group" : "call") + std::to_string(field.index) + ".";
    if (key.rfind(prefix, 0) != 0) return false;
    const std::string rest = key.substr(prefix.size());
    return rest == "on" || (group ? rest == "tone" : rest == "tone1" || rest == "tone2");
}

double Percent(const UnitImage& unit) { return DecoderBandwidthPercent(unit.image).value_or(0.0); }

}  // namespace

bool BandwidthCellRefused(const UnitImage& unit) {
    return std::any_of(unit.refusals.begin(), unit.refusals.end(),
                       [](const CellRefusal& cell) { return cell.key == "decoder_bandwidth"; });
}

bool ToneCellRefused(const UnitImage& unit, ToneField field) {
    return std::any_of(unit.refusals.begin(), unit.refusals.end(),
                       [&](const CellRefusal& cell) { return KeySetsTone(cell.key, field); });
}

QString ChartRowName(const std::vector<UnitImage>& units, std::size_t unit) {
    return QStringLiteral("%1 %2").arg(unit + 1).arg(PrintableName(units[unit].name));
}

TonePlanChart::TonePlanChart(const std::vector<UnitImage>& units, const std::vector<PlanProblem>& problems)
    : units_(units), marks_(units.size()) {
    // Every tone of every problem is marked with its number: a call's, and the group call it
    // sounds in each unit that owns that group, whose pager will alert when it should not.
    for (std::size_t p = 0; p < problems.size(); ++p) {
        for (const auto& tone : problems[p].tones) {
            if (tone.unit >= units.size()) continue;
            const std::pair mark{ToneSlot(tone.field), p};
            auto& row = marks_[tone.unit];
            if (std::find(row.begin(), row.end(), mark) == row.end()) row.push_back(mark);
        }
    }
    // The axis spans the standard tone table and every band drawn, User Mode's tones included.
    lowHz_ = kLowestStandardTone / 10.0 * 0.95;
    highHz_ = kHighestStandardTone / 10.0 * 1.05;
    for (std::size_t u = 0; u < units.size(); ++u)
        for (const Band& band : BandsOf(u)) {
            lowHz_ = std::min(lowHz_, band.left * 0.97);
            highHz_ = std::max(highHz_, band.right * 1.03);
        }
    lowHz_ = std::max(lowHz_, 20.0);
    const QFontMetricsF names(ReportFont(kNamePoints));
    nameWidth_ = kLeastNameWidth;
    for (std::size_t u = 0; u < units.size(); ++u)
        nameWidth_ = std::max(nameWidth_, names.horizontalAdvance(RowName(u)) + 6);
    // The name most like each is its neighbour in sorted order.
    std::vector<std::pair<QString, std::size_t>> sorted;
    for (std::size_t u = 0; u < units.size(); ++u) sorted.emplace_back(PrintableName(units[u].name), u);
    std::sort(sorted.begin(), sorted.end());
    differsAt_.assign(units.size(), 0);
    const auto common = [](const QString& a, const QString& b) {
        qsizetype n = 0;
        while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
        return n;
    };
    for (std::size_t i = 0; i + 1 < sorted.size(); ++i) {
        const qsizetype shared = common(sorted[i].first, sorted[i + 1].first);
        for (const std::size_t u : {sorted[i].second, sorted[i + 1].second})
            differsAt_[u] = std::max(differsAt_[u], shared);
    }
    // Counted in the row's name, which begins with the unit's number.
    for (std::size_t u = 0; u < units.size(); ++u)
        differsAt_[u] += ChartRowName(units, u).size() - PrintableName(units[u].name).size();
}

QString TonePlanChart::RowName(std::size_t unit) const {
    return ChartRowName(units_, unit) + (units_[unit].refusals.empty() ? QString() : QStringLiteral(" (refused)"));
}

double TonePlanChart::NameWidth(const QRectF& area) const { return std::min(nameWidth_, area.width() * kMostNameShare); }

std::size_t TonePlanChart::RowsFitting(double height) {
    return static_cast<std::size_t>(std::max(0.0, (height - 2 * kAxisHeight) / kRowHeight));
}

double TonePlanChart::Height(std::size_t rows, bool axisAbove) {
    return (axisAbove ? 2 : 1) * kAxisHeight + static_cast<double>(rows) * kRowHeight;
}

double TonePlanChart::AxisHeight() { return kAxisHeight; }

QRectF TonePlanChart::Plot(const QRectF& area, std::size_t rows, bool axisAbove) const {
    const double names = NameWidth(area);
    return {area.left() + names, area.top() + (axisAbove ? kAxisHeight : 0), area.width() - names - 4,
            static_cast<double>(rows) * kRowHeight};
}

double TonePlanChart::X(const QRectF& plot, double hz) const {
    const double share = std::log(std::max(hz, 1.0) / lowHz_) / std::log(highHz_ / lowHz_);
    return plot.left() + plot.width() * std::clamp(share, 0.0, 1.0);
}

std::vector<TonePlanChart::Band> TonePlanChart::BandsOf(std::size_t unit) const {
    const UnitImage& u = units_[unit];
    const double percent = Percent(u);
    std::vector<Band> bands;
    // A unit with a refused cell is never written: none of its tones will be on the air.
    if (!u.refusals.empty()) return bands;
    for (std::size_t slot = 1; slot <= kToneSlots; ++slot) {
        const ToneField field = ToneFieldOfSlot(slot);
        if (!ToneSwitchedOn(u.image, field)) continue;
        const double hz = ToneTenths(u.image, field) / 10.0;
        bands.push_back({slot, hz * (1 - percent / 100), hz * (1 + percent / 100)});
    }
    return bands;
}

std::vector<TonePlanChart::Label> TonePlanChart::RowLabels(const QRectF& plot, const QRectF& area, std::size_t unit,
                                                           double top) const {
    // Each problem once a row, beside its bands there: the leftmost edge and the rightmost edge.
    const UnitImage& u = units_[unit];
    const double percent = Percent(u);
    std::map<std::size_t, std::pair<double, double>> spans;
    for (const auto& [slot, problem] : marks_[unit]) {
        const double hz = ToneTenths(u.image, ToneFieldOfSlot(slot)) / 10.0;
        const double left = X(plot, hz * (1 - percent / 100)), right = X(plot, hz * (1 + percent / 100));
        auto [at, added] = spans.try_emplace(problem, left, right);
        if (!added) at->second = {std::min(at->second.first, left), std::max(at->second.second, right)};
    }
    struct Placed {
        double bandLeft, bandRight;
        std::size_t problem;
        double left, width;
    };
    std::vector<Placed> placed;
    const QFontMetricsF metrics(ReportFont(kLabelPoints));
    for (const auto& [problem, span] : spans)
        placed.push_back({span.first, span.second, problem, 0,
                          metrics.horizontalAdvance(QStringLiteral("#%1").arg(problem + 1)) + 3});
    std::sort(placed.begin(), placed.end(),
              [](const Placed& a, const Placed& b) { return std::tie(a.bandRight, a.problem) < std::tie(b.bandRight, b.problem); });
    constexpr double kGap = 1.5;
    // Right of their bands, side by side.
    for (std::size_t i = 0; i < placed.size(); ++i)
        placed[i].left = std::max(placed[i].bandRight + kGap, i ? placed[i - 1].left + placed[i - 1].width + kGap : 0.0);
    // When the last would run past the chart's edge, the fewest last ones that can stand left of their
    // bands, side by side, do so; else the last ones move back from the edge.
    const std::size_t count = placed.size();
    const auto end = [&](std::size_t i) { return placed[i].left + placed[i].width; };
    if (count && end(count - 1) > area.right()) {
        std::size_t past = 0;
        while (end(past) <= area.right()) ++past;
        bool moved = false;
        for (std::size_t k = past + 1; k-- > 0 && !moved;) {
            std::vector<double> lefts(count);
            double limit = placed[count - 1].bandLeft;
            for (std::size_t i = count; i-- > k;) {
                limit = std::min(limit, placed[i].bandLeft) - kGap;
                lefts[i] = limit - placed[i].width;
                limit = lefts[i];
            }
            if (lefts[k] < (k ? end(k - 1) + kGap : plot.left())) continue;
            for (std::size_t i = k; i < count; ++i) placed[i].left = lefts[i];
            moved = true;
        }
        for (std::size_t i = count; !moved && i-- > 0;) {
            const double edge = i + 1 == count ? area.right() : placed[i + 1].left - kGap;
            if (end(i) > edge) placed[i].left = edge - placed[i].width;
        }
    }
    // Never over one another, whatever the bands leave room for.
    for (std::size_t i = 1; i < placed.size(); ++i)
        placed[i].left = std::max(placed[i].left, placed[i - 1].left + placed[i - 1].width + kGap);
    std::vector<Label> labels;
    for (const Placed& p : placed) labels.push_back({p.problem, unit, QRectF(p.left, top + 0.5, p.width, kRowHeight - 1)});
    return labels;
}

void TonePlanChart::PaintTicks(QPainter& painter, const QRectF& plot, bool above, bool below) const {
    const QFont small = ReportFont(7);
    painter.setFont(small);
    bool first = true;
    for (const int hz : kTicks) {
        if (hz < lowHz_ || hz > highHz_) continue;
        const double x = X(plot, hz);
        painter.setPen(QPen(Qt::gray, 0.5));
        painter.drawLine(QPointF(x, plot.top() - (above ? 3 : 0)), QPointF(x, plot.bottom() + (below ? 3 : 0)));
        painter.setPen(Qt::black);
        const QString label = QString::number(hz) + (first ? QStringLiteral(" Hz") : QString());
        first = false;
        const double w = QFontMetricsF(small).horizontalAdvance(label);
        if (above) painter.drawText(QPointF(x - w / 2, plot.top() - 6), label);
        if (below) painter.drawText(QPointF(x - w / 2, plot.bottom() + 12), label);
    }
}

void TonePlanChart::PaintAxis(QPainter& painter, const QRectF& area) const {
    const QRectF plot = Plot(QRectF(area.left(), area.top(), area.width(), kAxisHeight), 0, true);
    PaintTicks(painter, plot, true, false);
}

void TonePlanChart::Paint(QPainter& painter, const QRectF& area, std::size_t first, std::size_t count,
                          bool axisAbove) const {
    const std::size_t last = std::min(units_.size(), first + count);
    const double rows = static_cast<double>(last - first);
    const QRectF plot = Plot(area, last - first, axisAbove);

    // The standard tones as faint lines, the axis labelled in hertz.
    painter.setPen(QPen(QColor(225, 225, 225), 0.4));
    for (const auto tone : kSortedStandardTones) {
        const double x = X(plot, tone / 10.0);
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }
    PaintTicks(painter, plot, axisAbove, true);

    // Only the rows in view are painted: a fleet of thousands scrolls in the window.
    std::size_t from = first, to = last;
    if (painter.hasClipping()) {
        const QRectF view = painter.clipBoundingRect();
        const auto row = [&](double y) {
            return first + static_cast<std::size_t>(std::clamp((y - plot.top()) / kRowHeight, 0.0, rows));
        };
        from = row(view.top());
        to = std::min(last, row(view.bottom()) + 1);
    }
    const QFont labelFont = ReportFont(kLabelPoints);
    for (std::size_t u = from; u < to; ++u) {
        const double top = plot.top() + static_cast<double>(u - first) * kRowHeight;
        if ((u - first) % 2 == 1) painter.fillRect(QRectF(area.left(), top, area.width(), kRowHeight), QColor(246, 246, 246));
        // A name longer than its room shrinks, and only then loses its middle: its number in the
        // roster, its start, its end and where it differs from the name most like it stay.
        QFont font = ReportFont(kNamePoints);
        const double room = plot.left() - area.left() - 6;
        const QString name = ShrunkOrCut(font, RowName(u), room, 5, differsAt_[u]);
        painter.setFont(font);
        painter.setPen(units_[u].refusals.empty() ? Qt::black : kMarked);
        painter.drawText(QRectF(area.left(), top, room, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter, name);

        const auto& marks = marks_[u];
        for (const Band& band : BandsOf(u)) {
            double left = X(plot, band.left), right = X(plot, band.right);
            if (right - left < 1.5) left -= 0.75, right += 0.75;  // a narrow decoder still shows
            const bool marked = std::any_of(marks.begin(), marks.end(), [&](const auto& m) { return m.first == band.slot; });
            painter.setPen(marked ? QPen(Qt::black, 0.6) : Qt::NoPen);
            painter.setBrush(marked ? kMarked : QColor(40, 90, 170));
            painter.drawRect(QRectF(left, top + 1.5, right - left, kRowHeight - 3));
        }
        // Numbers on a light ground of their own, readable over any band.
        painter.setFont(labelFont);
        for (const Label& label : RowLabels(plot, area, u, top)) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(255, 255, 255, 225));
            painter.drawRect(label.box);
            painter.setPen(kLabelText);
            painter.drawText(label.box, Qt::AlignCenter, QStringLiteral("#%1").arg(label.problem + 1));
        }
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 0.5));
    painter.drawRect(plot);
}

}  // namespace zr::report
