// File > Print... and File > Export Card as PDF...: the pager card of the image in the window.
#include <QPrintDialog>
#include <QPrinter>

#include "main_window.h"
#include "own_inputs.h"
#include "pager_card.h"
#include "table_file_dialogs.h"

namespace {

using zr::report::CardOrigin;

constexpr const char* kCardOverTable = "it is the table file of the image, which a card never replaces; nothing was written";

// The card is written as its name says, and never over the table file it describes or the one
// Save would write: a failure to tell, nothing when it went well.
std::optional<std::string> WriteCardFile(const std::filesystem::path& target, const zr::report::CardSource& source,
                                         const std::vector<std::filesystem::path>& tables) {
    if (zr::files::InputAtOutput(target, tables)) return std::string(kCardOverTable);
    const auto format = zr::report::PageFormatOfName(target);
    if (!format)
        return "the formats are " + std::string(zr::report::kPageFormatsText) + ", told by the name's extension";
    return zr::report::SaveBytes(
        target, zr::report::CardDocument(source, {zr::report::LocalePaperSize(), QPageLayout::Portrait}, *format));
}

}  // namespace

std::vector<std::filesystem::path> MainWindow::CardTables() const {
    std::vector<std::filesystem::path> tables{saveTarget_};
    if (cardOrigin_.kind == CardOrigin::Kind::File) tables.push_back(cardOrigin_.file);
    return tables;
}

void MainWindow::Print1Click() {
    if (busy_ || !TakePendingEntry()) return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(zr::report::LayoutOf({zr::report::LocalePaperSize(), QPageLayout::Portrait}));
    printer.setFullPage(true);
    printer.setDocName(QStringLiteral("ZR250Pro pager card"));
    QPrintDialog dialog(&printer, this);
    const bool print = dialog.exec() == QDialog::Accepted;
    ReactivateAfterModal();
    if (!print) return;
    // "Print to File" names a file like any export: never the image's own table file.
    const auto file = std::filesystem::path(printer.outputFileName().toStdString());
    if (zr::files::InputAtOutput(file, CardTables())) {
        ShowMessageBox(zr::StopMessage("Cannot write " + file.string() + ": " + kCardOverTable));
        return;
    }
    // Laid out for the paper and orientation the technician picked.
    const auto source = zr::report::WindowCardSource(image_, cardOrigin_);
    if (printer.outputFormat() == QPrinter::PdfFormat && !file.empty()) {
        // A file is written with the safety of a save: whole or not at all, and the reason told.
        if (const auto failure = zr::report::SaveBytes(file, zr::report::CardPdf(source, printer.pageLayout())))
            ShowMessageBox(zr::StopMessage("Cannot write " + file.string() + ": " + *failure));
        return;
    }
    if (!zr::report::PrintCard(printer, source))
        ShowMessageBox(zr::StopMessage("Cannot print the card: the printer " + printer.printerName().toStdString() +
                                       " did not take it"));
}

void MainWindow::ExportCard1Click() {
    if (busy_ || !TakePendingEntry()) return;
    const bool fromFile = cardOrigin_.kind == CardOrigin::Kind::File;
    const auto suggested =
        (fromFile ? cardOrigin_.file.filename().replace_extension() : std::filesystem::path("card")).concat(".pdf");
    const auto chosen =
        zr::gui::ChooseTableFile(this, zr::gui::TableFileDialogKind::ExportCard, startDirectory_, suggested);
    ReactivateAfterModal();
    if (!chosen) return;
    const auto target = zr::gui::WithPdfExtension(*chosen);
    if (const auto failure = WriteCardFile(target, zr::report::WindowCardSource(image_, cardOrigin_), CardTables()))
        ShowMessageBox(zr::StopMessage("Cannot write " + target.string() + ": " + *failure));
}
