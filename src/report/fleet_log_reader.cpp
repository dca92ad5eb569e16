/*
 * Reads a fleet log for a sheet and tells, for each unit, whether it was written with a given
 * image. Read loads the file, takes the last row per unit from the raw CSV, and also reads the
 * file through ReadFleetLog; the first error from any step is returned. StateOf prefers the
 * written record from ReadFleetLog and falls back on the last row's outcome and time.
 */
#include "fleet_log_reader.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace zr::report {

std::variant<std::map<std::string, LastLogLine>, TableError> ParseLastLogLines(std::string_view text) {
    auto parsed = ParseCsv(text);
    if (const auto* error = std::get_if<TableError>(&parsed)) return *error;
    const auto& rows = std::get<std::vector<CsvRow>>(parsed);
    // A file with no rows gives an empty map, not an error.
    if (rows.empty()) return std::map<std::string, LastLogLine>{};
    const auto& header = rows.front().cells;
    // Columns are found by exact header name, so their order in the file does not matter.
    const auto column = [&](std::string_view name) -> std::optional<std::size_t> {
        const auto found = std::find(header.begin(), header.end(), name);
        if (found == header.end()) return std::nullopt;
        return static_cast<std::size_t>(found - header.begin());
    };
    const auto unit = column("unit"), outcome = column("outcome"), time = column("time");
    if (!unit || !outcome || !time)
        return TableError{rows.front().line, 0, "not a fleet log: its header has no unit, outcome and time columns"};
    std::map<std::string, LastLogLine> last;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const auto& cells = rows[r].cells;
        // A short row reads its missing cells as empty.
        const auto cell = [&](std::size_t c) { return c < cells.size() ? cells[c] : std::string(); };
        if (cell(*unit).empty()) continue;
        // Later rows overwrite earlier ones, so each unit keeps its last row in the file.
        last[cell(*unit)] = {cell(*outcome), cell(*time)};
    }
    return last;
}

std::variant<SheetLog, TableError> SheetLog::Read(const std::filesystem::path& path) {
    auto text = ReadTextFile(path);
    if (const auto* error = std::get_if<TableError>(&text)) return *error;
    auto last = ParseLastLogLines(std::get<std::string>(text));
    if (const auto* error = std::get_if<TableError>(&last)) return *error;
    // The same file is read a second time for the written records.
    auto fleet = ReadFleetLog(path);
    if (const auto* error = std::get_if<TableError>(&fleet)) return *error;
    SheetLog log;
    log.fleet_ = std::move(std::get<FleetLog>(fleet));
    log.last_ = std::move(std::get<0>(last));
    return log;
}

UnitWriteState SheetLog::StateOf(const std::string& unit, const PagerImage& image) const {
    // A written record wins over the last row, whatever that row says.
    if (const auto written = fleet_.written.find(unit); written != fleet_.written.end())
        return {WrittenWithImage(written->second, image) ? "written" : "written with an earlier plan",
                written->second.time};
    const auto line = last_.find(unit);
    if (line == last_.end()) return {"not in log", ""};
    // A log of the older form names no image: nothing in it is known written with today's image.
    if (line->second.outcome == kWrittenOutcome) return {"written, image not in the log", line->second.time};
    // Any other outcome is passed on as the log gives it, with its time.
    return {line->second.outcome, line->second.time};
}

}  // namespace zr::report
