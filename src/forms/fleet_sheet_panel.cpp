#include "fleet_sheet_panel.h"

#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "fleet_sheet.h"
#include "message_boxes.h"
#include "own_inputs.h"
#include "table_file_dialogs.h"

namespace zr::gui {

namespace {

// The chart is drawn in points; on screen a point is drawn a little larger for reading.
constexpr double kScreenScale = 1.4;

QString FileName(const std::filesystem::path& path) { return report::PrintableName(path.filename().string()); }

// The sheet as its name says: one PDF, or a PNG image a page; never over the base, the roster or
// the log. A failure to tell, nothing when it went well; `leftovers` receives the pages of an
// earlier, longer sheet of the same name that stay beside the new ones.
std::optional<std::string> WriteSheet(const report::FleetSheet& sheet, const std::filesystem::path& target,
                                      const std::vector<std::filesystem::path>& inputs,
                                      std::vector<std::filesystem::path>& leftovers) {
    if (const auto input = files::InputAtOutput(target, inputs))
        return target.string() + " is " + input->string() + ", an input of the sheet; nothing was written";
    const auto format = report::PageFormatOfName(target);
    if (!format)
        return "the formats are " + std::string(report::kPageFormatsText) + ", told by the name's extension";
    if (*format == report::PageFormat::Pdf) return report::SaveBytes(target, sheet.Document(*format));
    // One image a page, all or none.
    const auto pages = report::NumberedPagePaths(target, sheet.PageCount());
    for (const auto& page : pages)
        if (const auto input = files::InputAtOutput(page, inputs))
            return page.string() + " is " + input->string() + ", an input of the sheet; nothing was written";
    std::vector<QByteArray> documents;
    for (int index = 0; index < sheet.PageCount(); ++index) documents.push_back(sheet.Document(*format, index));
    if (auto failure = report::SavePages(pages, documents)) return *failure + "; no page was written";
    leftovers = report::LeftoverPages(target, pages);
    return std::nullopt;
}


// Where the chart stands in a widget of `width` by `height` pixels, in points.
QRectF ChartArea(int width, int height) {
    return {QPointF(4, 0), QSizeF(width / kScreenScale - 8, height / kScreenScale)};
}

}  // namespace

// The rows of the chart, in the scroll area; the axis stands above them, outside it.
class FleetSheetPanel::Chart final : public QWidget {
public:
    Chart(QWidget* parent, QWidget* axis) : QWidget(parent), axis_(axis) {
        setObjectName(QStringLiteral("TonePlanChart"));
    }

    void Show(const report::TonePlanChart* plan, std::size_t rows) {
        plan_ = plan;
        rows_ = rows;
        setMinimumHeight(rows ? static_cast<int>(report::TonePlanChart::Height(rows, false) * kScreenScale) : 0);
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        if (!plan_ || rows_ == 0) return;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipRect(event->rect());  // the rows in view only
        painter.scale(kScreenScale, kScreenScale);
        plan_->Paint(painter, ChartArea(width(), height()), 0, rows_, false);
    }
    // The axis follows the rows' width, which a scroll bar narrows.
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        axis_->update();
    }

private:
    QWidget* axis_;
    const report::TonePlanChart* plan_ = nullptr;
    std::size_t rows_ = 0;
};

// The Hz axis, as wide as the rows below it.
class FleetSheetPanel::Axis final : public QWidget {
public:
    explicit Axis(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("TonePlanAxis"));
        setFixedHeight(static_cast<int>(report::TonePlanChart::AxisHeight() * kScreenScale));
    }

    void Show(const report::TonePlanChart* plan, const QWidget* rows) {
        plan_ = plan;
        rows_ = rows;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        if (!plan_ || !rows_) return;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(rows_->mapTo(window(), QPoint()).x() - mapTo(window(), QPoint()).x(), 0);
        painter.scale(kScreenScale, kScreenScale);
        plan_->PaintAxis(painter, ChartArea(rows_->width(), height()));
    }

private:
    const report::TonePlanChart* plan_ = nullptr;
    const QWidget* rows_ = nullptr;
};

FleetSheetPanel::FleetSheetPanel(QWidget* parent) : QWidget(parent) {
    // The button beside the chart, not under it: the dialog must fit a small screen.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* picture = new QVBoxLayout;
    picture->setSpacing(0);
    axis_ = new Axis(this);
    chart_ = new Chart(this, axis_);
    scroll_ = new QScrollArea(this);
    scroll_->setWidget(chart_);
    scroll_->setWidgetResizable(true);
    scroll_->setMinimumHeight(48);
    picture->addWidget(axis_);
    picture->addWidget(scroll_, 1);
    layout->addLayout(picture, 1);
    auto* buttons = new QVBoxLayout;
    btnExportSheet_ = new QPushButton(QStringLiteral("E&xport Sheet..."), this);
    btnExportSheet_->setObjectName(QStringLiteral("btnExportSheet"));
    btnExportSheet_->setEnabled(false);
    connect(btnExportSheet_, &QPushButton::clicked, this, &FleetSheetPanel::ExportSheetClick);
    buttons->addWidget(btnExportSheet_);
    buttons->addStretch(1);
    layout->addLayout(buttons);
}

FleetSheetPanel::~FleetSheetPanel() = default;

void FleetSheetPanel::ShowFleet(const CheckedFleet* fleet, const std::filesystem::path& base,
                                const std::filesystem::path& roster, const std::filesystem::path& log) {
    chart_->Show(nullptr, 0);
    axis_->Show(nullptr, nullptr);
    plan_.reset();
    if (fleet) fleet_ = *fleet;
    else fleet_.reset();
    base_ = base, roster_ = roster, log_ = log;
    if (fleet_) plan_ = std::make_unique<report::TonePlanChart>(fleet_->units, fleet_->problems);
    chart_->Show(plan_.get(), fleet_ ? fleet_->units.size() : 0);
    axis_->Show(plan_.get(), chart_);
    btnExportSheet_->setEnabled(fleet_.has_value());
}

void FleetSheetPanel::ExportSheetClick() {
    if (!fleet_) return;
    std::optional<report::SheetLog> log;
    if (!log_.empty() && std::filesystem::exists(log_)) {
        auto read = report::SheetLog::Read(log_);
        if (const auto* error = std::get_if<TableError>(&read)) {
            ShowMessage(this, StopMessage(DescribeTableError(log_, *error)));
            return;
        }
        log = std::move(std::get<report::SheetLog>(read));
    }
    auto suggested = roster_.filename();
    suggested.replace_extension(".pdf");
    const auto chosen = ChooseTableFile(this, TableFileDialogKind::ExportSheet, roster_.parent_path(), suggested);
    if (!chosen) return;
    const auto target = WithPdfExtension(*chosen);
    // A roster with refused cells is printed with each of them marked REFUSED, as the dialog shows them.
    const report::FleetSheet sheet(QStringLiteral("%1 on %2").arg(FileName(roster_), FileName(base_)), *fleet_,
                                   std::move(log), report::LocalePaperSize());
    std::vector<std::filesystem::path> leftovers;
    if (const auto failure = WriteSheet(sheet, target, {base_, roster_, log_}, leftovers)) {
        ShowMessage(this, StopMessage("Cannot write " + target.string() + ": " + *failure));
        return;
    }
    if (leftovers.empty()) return;
    std::string names;
    for (const auto& leftover : leftovers) names += "\n" + leftover.filename().string();
    ShowMessage(this, WarningMessage("These files are left from an earlier sheet and are no pages of this one:" + names));
}

}  // namespace zr::gui
