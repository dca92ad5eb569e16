// A fleet sheet: a row per unit (its calls' tones, group tones, decoder bandwidth, the identity of
// the image a Write sends it, and what the fleet log says of its Write), the tone plan chart, and
// the tone plan check's problems, numbered as the chart marks their tones. Pages follow one another
// as the fleet needs, the table's header repeated on each. A roster cell that was refused is marked
// refused wherever its value would stand: the sheet never shows a tone a unit will not get.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QPainter>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fleet_check.h"
#include "fleet_log_reader.h"
#include "report_pages.h"
#include "tone_plan_chart.h"

namespace zr::report {

class FleetSheet {
public:
    // `log` is the fleet log, when one was given.
    FleetSheet(QString title, CheckedFleet fleet, std::optional<SheetLog> log, PaperSize paper,
               QDateTime printed = QDateTime::currentDateTime());
    FleetSheet(const FleetSheet&) = delete;
    FleetSheet& operator=(const FleetSheet&) = delete;

    const PageSetup& Setup() const { return setup_; }
    int PageCount() const { return static_cast<int>(pages_.size()); }
    void PaintPage(QPainter& painter, int index) const;

    // The table's columns and a unit's row, as printed.
    QStringList Header() const;
    QStringList Row(std::size_t unit) const;

    // The whole sheet as a PDF, or page `index` as a PNG image.
    QByteArray Document(PageFormat format, int index = 0) const;

private:
    enum class PageKind { Table, Chart, Notes };
    struct Page {
        PageKind kind;
        std::size_t first = 0;
        std::size_t count = 0;
    };

    // A row of the table as printed: each cell's lines, and the row's height.
    struct LaidRow {
        std::vector<QStringList> cells;
        std::vector<bool> refused;
        double height = 0;
    };

    void PlanPages();
    const QFont& CellFont(int column, bool header, bool refused) const;
    LaidRow LayRow(const QStringList& cells, bool header) const;
    double PaintRow(QPainter& painter, double y, const LaidRow& row, bool header, bool shaded) const;
    double PaintPageHead(QPainter& painter, int index, const QString& heading) const;

    QString title_;
    CheckedFleet fleet_;
    std::optional<SheetLog> log_;
    PageSetup setup_;
    QDateTime printed_;
    TonePlanChart chart_;
    QFont font_, bold_, mono_;
    LaidRow header_;
    std::vector<LaidRow> rows_;       // each unit's row in the table
    std::vector<QString> notes_;      // wrapped lines of the problems and the refused cells
    std::vector<Page> pages_;
};

}  // namespace zr::report
