// The fleet's tone plan as a picture: every switched-on tone of every unit a band as wide as that
// unit's decoder bandwidth, on a logarithmic tone axis over the standard tone table and every tone
// drawn, units as rows, and the tones of the tone plan check's problems marked with their
// problems' numbers (the check's order, from 1), each number readable beside its bands.
#pragma once

#include <QPainter>
#include <QRectF>
#include <QString>

#include <cstddef>
#include <utility>
#include <vector>

#include "fleet_check.h"

namespace zr::report {

// Whether a refused roster cell leaves the tone of `field` (its call's or group call's switch or
// tones), or the unit's decoder bandwidth, other than the roster says.
bool ToneCellRefused(const UnitImage& unit, ToneField field);
bool BandwidthCellRefused(const UnitImage& unit);

// A row's name on the chart: its number in the roster and the unit's name.
QString ChartRowName(const std::vector<UnitImage>& units, std::size_t unit);

class TonePlanChart {
public:
    // Keeps a reference to `units`, which must outlive the chart.
    TonePlanChart(const std::vector<UnitImage>& units, const std::vector<PlanProblem>& problems);

    // How many unit rows a chart of `height` points holds, and how high a chart of `rows` rows is,
    // with its axis labelled above and below the rows or (`axisAbove` false) below them only.
    static std::size_t RowsFitting(double height);
    static double Height(std::size_t rows, bool axisAbove = true);
    static double AxisHeight();

    // Paints the chart of units [first, first + count) into `area` (in points); rows outside the
    // painter's clip are skipped.
    void Paint(QPainter& painter, const QRectF& area, std::size_t first, std::size_t count, bool axisAbove = true) const;
    // The labelled axis alone, as it stands above the rows of a chart painted in `area`'s width.
    void PaintAxis(QPainter& painter, const QRectF& area) const;

private:
    // A problem's number as it stands beside its bands in the row of one unit.
    struct Label {
        std::size_t problem;  // index into the check's problems: printed as #(problem + 1)
        std::size_t unit;
        QRectF box;
    };
    struct Band {
        std::size_t slot;
        double left, right;  // in hertz
    };
    QString RowName(std::size_t unit) const;
    double NameWidth(const QRectF& area) const;
    QRectF Plot(const QRectF& area, std::size_t rows, bool axisAbove) const;
    double X(const QRectF& plot, double hz) const;
    std::vector<Band> BandsOf(std::size_t unit) const;
    std::vector<Label> RowLabels(const QRectF& plot, const QRectF& area, std::size_t unit, double top) const;
    void PaintTicks(QPainter& painter, const QRectF& plot, bool above, bool below) const;

    const std::vector<UnitImage>& units_;
    double lowHz_ = 0, highHz_ = 0;
    double nameWidth_ = 0;  // what the longest row name needs
    // Where each row's name first differs from the name most like it: a cut keeps that character.
    std::vector<qsizetype> differsAt_;
    // Each unit's marked tones: (tone slot, problem index).
    std::vector<std::vector<std::pair<std::size_t, std::size_t>>> marks_;
};

}  // namespace zr::report
