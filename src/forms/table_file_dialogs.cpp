/*
 * Builds the File menu's Qt file dialogs and runs them, unless a test has installed a handler,
 * which then answers instead. ChooseTableFile asks the handler held in a function-local static
 * first. Only when that handler is empty does it build a dialog with MakeTableFileDialog and run
 * it modally. The conversions at the end carry names between the core's UTF-8 text,
 * std::filesystem paths and QString.
 */
#include "table_file_dialogs.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include "table_files.h"

namespace zr::gui {

namespace {

// Built empty on first use, so the real dialogs show until SetTableFileDialogHandler installs a
// handler.
TableFileDialogHandler& CurrentHandler() {
    static TableFileDialogHandler handler;
    return handler;
}


}  // namespace

std::unique_ptr<QFileDialog> MakeTableFileDialog(QWidget* parent, TableFileDialogKind kind,
                                                 const std::filesystem::path& folder,
                                                 const std::filesystem::path& suggested) {
    auto dialog = std::make_unique<QFileDialog>(parent);
    // Both PDF exports share the PDF filter and suffix; Open and Save As get the table file's.
    const bool card = kind == TableFileDialogKind::ExportCard || kind == TableFileDialogKind::ExportSheet;
    dialog->setNameFilters(QStringList{card ? QStringLiteral("PDF files (*.pdf)") : ToQString(kTableFileFilter)});
    dialog->setDefaultSuffix(card ? QStringLiteral("pdf") : ToQString(kTableFileExtension));
    dialog->setDirectory(QStringFromPath(folder));
    if (kind == TableFileDialogKind::Open) {
        dialog->setWindowTitle(QStringLiteral("Open"));
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog->setWindowTitle(kind == TableFileDialogKind::ExportSheet ? QStringLiteral("Export Sheet")
                               : card                                   ? QStringLiteral("Export Card as PDF")
                                                                        : QStringLiteral("Save As"));
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        // Clearing this option keeps Qt's question before an existing file is replaced.
        dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
        // An empty suggestion leaves the name field blank; folder "tables" with suggested "n.tbl"
        // preselects "tables/n.tbl".
        if (!suggested.empty()) dialog->selectFile(QStringFromPath(folder / suggested));
    }
    return dialog;
}

std::optional<std::filesystem::path> ChooseTableFile(QWidget* parent, TableFileDialogKind kind,
                                                     const std::filesystem::path& folder,
                                                     const std::filesystem::path& suggested) {
    // A non-empty handler answers in place of any dialog, and `parent` then goes unused.
    if (CurrentHandler()) return CurrentHandler()(kind, folder, suggested);
    auto dialog = MakeTableFileDialog(parent, kind, folder, suggested);
    // Cancel, or an accept that selects no file, yields nothing.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return std::nullopt;
    return PathFromQString(dialog->selectedFiles().constFirst());
}

std::filesystem::path WithPdfExtension(std::filesystem::path chosen) {
    // "card" becomes "card.pdf"; "card.txt" keeps its own extension, since any extension counts.
    if (!chosen.has_extension()) chosen += ".pdf";
    return chosen;
}

TableFileDialogHandler SetTableFileDialogHandler(TableFileDialogHandler handler) {
    // The old handler is moved out before the new one goes in, so a caller can restore it by
    // passing it back.
    TableFileDialogHandler previous = std::move(CurrentHandler());
    CurrentHandler() = std::move(handler);
    return previous;
}

// The explicit size converts a string_view whole, even one without a terminating null.
QString ToQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

std::filesystem::path PathFromQString(const QString& text) { return std::filesystem::path(text.toStdU16String()); }

QString QStringFromPath(const std::filesystem::path& path) { return QString::fromStdU16String(path.u16string()); }

}  // namespace zr::gui
