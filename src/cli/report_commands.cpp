// zr250pro-cli card and roster sheet: the pager card and the fleet sheet, painted with Qt.
#include <CLI/CLI.hpp>

#include <QGuiApplication>

#include <iostream>
#include <memory>

#include "cli_common.h"
#include "fleet_load.h"
#include "fleet_log_reader.h"
#include "fleet_sheet.h"
#include "pager_card.h"
#include "printable_text.h"
#include "roster_options.h"

namespace zr::cli {

namespace {

// Painting text needs a Qt application, but no screen: the commands paint off screen whatever
// display the environment names (a dead ssh -X, cron, sudo without the display's cookie).
std::unique_ptr<QGuiApplication> StartPainting() {
#ifndef _WIN32  // Windows' own platform needs no display to paint
    // Qt reads this variable when the QGuiApplication is built, so it is set before that and
    // overrides any platform the environment names.
    qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    // Qt's notes on the environment (no runtime folder, no display) are no news to the technician.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        // Debug, info and warning messages are dropped; critical and fatal ones reach the
        // technician as diagnostics. The handler stays in place for the rest of the process.
        if (type == QtCriticalMsg || type == QtFatalMsg) PrintDiagnostic(text.toStdString());
    });
    // QGuiApplication keeps argc and argv for its whole life, so they are static rather than
    // locals that would be gone when this function returns.
    static int argc = 1;
    static char name[] = "zr250pro-cli";
    static char* argv[] = {name, nullptr};
    // The callers hold the application in `painting` while their documents are built; it ends when
    // that goes out of scope.
    return std::make_unique<QGuiApplication>(argc, argv);
}

struct OutputOptions {
    std::string output;
    std::string format;
    std::string paper;
};

void AddOutputOptions(CLI::App& command, OutputOptions& options, const std::string& what) {
    command.add_option("-o,--output", options.output,
                       what + " to write: a PDF, or a PNG image, as the name's extension says (- for standard output)")
        ->required();
    // The check returns an empty string to accept a name and the list of valid names as the error,
    // so a bad --format or --page-size fails at parse time.
    command.add_option("--format", options.format, "pdf or png: the format for standard output (default pdf)")
        ->check([](const std::string& name) {
            return report::PageFormatNamed(name) ? std::string() : std::string("pdf or png");
        });
    command.add_option("--page-size", options.paper, "A4 or Letter (default: by the locale)")
        ->check([](const std::string& name) {
            return report::PaperSizeNamed(name) ? std::string() : std::string("A4 or Letter");
        });
}

report::PaperSize PaperOf(const OutputOptions& options) {
    // The dereference relies on the --page-size check having accepted the name; an empty option
    // falls back to the locale's paper size.
    return options.paper.empty() ? report::LocalePaperSize() : *report::PaperSizeNamed(options.paper);
}

// The format the output is written in: standard output's by --format, a file's by its extension.
std::optional<report::PageFormat> FormatOf(const OutputOptions& options) {
    const auto asked = report::PageFormatNamed(options.format);
    // Standard output has no name to go by: --format decides, PDF when it is not given.
    if (IsStandardOutput(options.output)) return asked.value_or(report::PageFormat::Pdf);
    const auto named = report::PageFormatOfName(options.output);
    if (!named) {
        PrintDiagnostic("cannot write " + EscapeControlBytes(options.output) + ": the formats are " +
                        std::string(report::kPageFormatsText) + ", told by the name's extension");
        return std::nullopt;
    }
    // A file's extension and --format must agree: "-o card.png --format pdf" is refused, while "-o
    // card.png" alone or with --format png writes PNG.
    if (asked && *asked != *named) {
        PrintDiagnostic(EscapeControlBytes(options.output) + ": --format " + options.format +
                        " differs from what the name's extension says");
        return std::nullopt;
    }
    return named;
}

// failure is an optional error text, empty when written; standard output and files report with the
// same line, the file name escaped.
int WriteDocument(const std::filesystem::path& output, const QByteArray& bytes) {
    const auto failure = IsStandardOutput(output)
                             ? WriteStandardOutput(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))
                             : report::SaveBytes(output, bytes);
    if (!failure) return kExitSuccess;
    PrintDiagnostic("cannot write " + (IsStandardOutput(output) ? std::string("standard output") : EscapeControlBytes(output.string())) +
                    ": " + *failure);
    return kExitFailure;
}

// The sheet as one image a page, all pages or none; pages left from an earlier, longer sheet of the
// same name are told, for they would be read as this one's.
int WritePages(const std::filesystem::path& output, const report::FleetSheet& sheet,
               const std::vector<std::filesystem::path>& inputs) {
    // Every page's path is checked against the inputs before any page is painted or written.
    const auto pages = report::NumberedPagePaths(output, sheet.PageCount());
    for (const auto& page : pages)
        if (OutputIsAnInput(page, inputs)) return kExitUsage;
    // All pages are painted first and handed to SavePages together; when it fails the message says
    // no page was written.
    std::vector<QByteArray> documents;
    for (int index = 0; index < sheet.PageCount(); ++index) documents.push_back(sheet.Document(report::PageFormat::Png, index));
    if (const auto failure = report::SavePages(pages, documents)) {
        PrintDiagnostic("cannot write the pages of " + EscapeControlBytes(output.string()) + ": " +
                        EscapeControlBytes(*failure) + "; no page was written");
        return kExitFailure;
    }
    // Leftover pages from an earlier, longer sheet are warned about but do not change the exit
    // status.
    for (const auto& leftover : report::LeftoverPages(output, pages))
        PrintDiagnostic("warning: " + EscapeControlBytes(leftover.string()) +
                        " is left from an earlier sheet and is no page of this one");
    return kExitSuccess;
}

struct CardOptions {
    std::string file;
    OutputOptions out;
};

int RunCard(const CardOptions& options) {
    ReserveStandardOutputFor(options.out.output);
    // A usage error for an output naming the input or an unusable format, both found before the
    // file is opened; an unopened file exits 1.
    if (OutputIsAnInput(options.out.output, {options.file})) return kExitUsage;
    const auto format = FormatOf(options.out);
    if (!format) return kExitUsage;
    PagerImage stored;
    // stored receives the bytes as read, beside the image after Open's load, and both go into the
    // card's source.
    const auto opened = OpenAsWindow(options.file, &stored);
    if (!opened) return kExitFailure;
    // Qt starts only after the file has opened, and lives until WriteDocument returns.
    const auto painting = StartPainting();
    const auto source = report::FileCardSource(options.file, opened->image, stored);
    return WriteDocument(options.out.output,
                         report::CardDocument(source, {PaperOf(options.out), QPageLayout::Portrait}, *format));
}

struct SheetOptions {
    RosterOptions roster;
    OutputOptions out;
    std::string log;
    bool markRefused = false;
};

int RunSheet(const SheetOptions& options) {
    ReserveStandardOutputFor(options.out.output);
    const std::vector<std::filesystem::path> inputs{options.roster.base, options.roster.roster, options.log};
    if (OutputIsAnInput(options.out.output, inputs)) return kExitUsage;
    const auto format = FormatOf(options.out);
    if (!format) return kExitUsage;
    // PNG makes one file a page, so a sheet bound for standard output must be PDF.
    if (*format == report::PageFormat::Png && IsStandardOutput(options.out.output)) {
        PrintDiagnostic("a sheet as PNG images needs a file name: each page is a file of its own");
        return kExitUsage;
    }
    std::optional<report::SheetLog> log;
    if (!options.log.empty()) {
        // The log is read before the fleet; one that cannot be parsed is a usage error and nothing
        // is loaded.
        auto read = report::SheetLog::Read(options.log);
        if (const auto* error = std::get_if<TableError>(&read)) {
            PrintDiagnostic(DescribeTableError(options.log, *error));
            return kExitUsage;
        }
        log = std::move(std::get<report::SheetLog>(read));
    }
    auto fleet = LoadFleet(options.roster);
    if (const auto* exit = std::get_if<int>(&fleet)) return *exit;
    auto& checked = std::get<CheckedFleet>(fleet);
    // Without --mark-refused, refused cells end the run with exit 1 and their report; passing the
    // output lets that report move to standard error when standard output carries the sheet.
    if (!options.markRefused &&
        RefuseFleetWithRefusedCells(checked, options.out.output,
                                    "no sheet written (--mark-refused prints it with every refused cell marked REFUSED)"))
        return kExitFailure;
    const auto painting = StartPainting();
    // The title is "ROSTER on BASE" from the two file names alone, without their folders.
    const auto title = QStringLiteral("%1 on %2").arg(
        report::PrintableName(std::filesystem::path(options.roster.roster).filename().string()),
        report::PrintableName(std::filesystem::path(options.roster.base).filename().string()));
    // The checked fleet and the log are moved into the sheet and not used afterwards.
    const report::FleetSheet sheet(title, std::move(checked), std::move(log), PaperOf(options.out));
    // A PDF is one document; PNG pages go through WritePages, which makes one file a page.
    if (*format == report::PageFormat::Pdf) return WriteDocument(options.out.output, sheet.Document(*format));
    return WritePages(options.out.output, sheet, inputs);
}

}  // namespace

// The card hangs under the top-level app, the sheet under the roster command.
void AddCardCommand(CLI::App& app, int& status) {
    auto options = std::make_shared<CardOptions>();
    auto* command = app.add_subcommand(
        "card", "Print a pager card of a table file: one page of every field as the window shows it after File > "
                "Open, for the equipment records");
    command->add_option("FILE", options->file, "Table file (- for standard input)")->required();
    AddOutputOptions(*command, options->out, "Card");
    command->callback([&status, options] { status = RunCard(*options); });
}

void AddSheetCommand(CLI::App& roster, int& status) {
    auto options = std::make_shared<SheetOptions>();
    auto* command = roster.add_subcommand(
        "sheet", "Print a fleet sheet: a row per unit, the tone plan chart and the tone plan's problems (exit 1, "
                 "nothing written, for a roster with refused cells, as roster check refuses it)");
    AddRosterArguments(*command, options->roster);
    AddOutputOptions(*command, options->out, "Sheet (as PNG, one image a page: NAME-1.png, NAME-2.png, ...)");
    command->add_option("--log", options->log, "Fleet log of roster write: each unit's outcome and date");
    command->add_flag("--mark-refused", options->markRefused,
                      "Print the sheet of a roster with refused cells all the same, each marked REFUSED where its "
                      "value would stand");
    command->callback([&status, options] { status = RunSheet(*options); });
}

}  // namespace zr::cli
