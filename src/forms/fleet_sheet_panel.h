// The fleet dialog's picture of the tone plan: the chart of the loaded roster, its Hz axis kept in
// view while the rows scroll, and Export Sheet..., which writes the whole fleet sheet.
#pragma once

#include <QWidget>

#include <filesystem>
#include <memory>
#include <optional>

#include "fleet_check.h"
#include "tone_plan_chart.h"

class QPushButton;
class QScrollArea;

namespace zr::gui {

class FleetSheetPanel final : public QWidget {
    Q_OBJECT

public:
    explicit FleetSheetPanel(QWidget* parent = nullptr);
    ~FleetSheetPanel() override;

    // The fleet just checked (none clears the chart); `log` is the dialog's log, read when it exists.
    void ShowFleet(const CheckedFleet* fleet, const std::filesystem::path& base, const std::filesystem::path& roster,
                   const std::filesystem::path& log);

private:
    class Chart;
    class Axis;
    void ExportSheetClick();

    std::optional<CheckedFleet> fleet_;
    std::unique_ptr<report::TonePlanChart> plan_;
    std::filesystem::path base_, roster_, log_;
    Chart* chart_ = nullptr;
    Axis* axis_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QPushButton* btnExportSheet_ = nullptr;
};

}  // namespace zr::gui
