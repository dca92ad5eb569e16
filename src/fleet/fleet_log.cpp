/*
 * Reads, upgrades and extends the CSV log of fleet writes. ReadFleetLog accepts the current or the
 * old header, tolerates a last line cut off mid-write by recording the ending that would complete
 * it, and replays the lines so each unit's latest outcome wins. Images are compared after
 * SentImage prepares them with the built-in squelch table, and a line's checksum is that image's
 * checksum word as four hex digits. Lines are added with AppendDurably, and an old log is
 * rewritten whole through SaveFileSafely with one empty cell added to each line.
 */
#include "fleet_log.h"

#include <charconv>

#include "file_system.h"
#include "image_identity.h"
#include "number_text.h"
#include "safe_save.h"
#include "squelch_levels.h"
#include "table_files.h"

namespace zr {

namespace {

// Positions of cells within a log line; the header decides how many cells a line has.
constexpr std::size_t kUnitCell = 1, kTimeCell = 0, kOutcomeCell = 4, kChecksumCell = 6, kImageCell = 8;

// The checksum cell as SentChecksum writes it, four hex digits; nothing for any other text.
std::optional<std::uint16_t> ChecksumOfCell(std::string_view cell) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value, 16);
    // The length is checked as well as the parse: "00ff" gives 255, "ff" is refused for its
    // length, and "12g4" stops at "g" and is refused because the parse did not reach the end.
    if (cell.size() != 4 || error != std::errc() || end != cell.data() + cell.size()) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

// Empty text counts as ended, so it is never treated as cut.
bool EndsItsLastLine(std::string_view text) { return text.empty() || text.back() == '\n' || text.back() == '\r'; }

// The log's lines; a last line cut inside a quoted cell is read with its quote closed, and
// `closing` then holds the quote.
std::variant<std::vector<CsvRow>, TableError> LogRows(const std::string& text, std::string& closing) {
    auto rows = ParseCsv(text);
    // A second parse is tried only for a failed parse of text without a final line end; a log cut
    // after `,"abc` parses once the quote is closed.
    if (std::holds_alternative<TableError>(rows) && !EndsItsLastLine(text)) {
        auto closed = ParseCsv(text + '"');
        if (std::holds_alternative<std::vector<CsvRow>>(closed)) {
            closing = "\"";
            return closed;
        }
    }
    return rows;
}

}  // namespace

// Taken by value, so the caller's image is not prepared.
PagerImage SentImage(PagerImage image) {
    PrepareImageForWrite(image, BuiltInSquelchLevelTable());
    return image;
}

std::string SentChecksum(const PagerImage& image) {
    return FormatHex(GetWord16(SentImage(image), kChecksumOffset), 4);
}

bool WrittenWithImage(const LoggedWrite& write, const PagerImage& unitImage) {
    // An empty identity, as an old log's lines have, never matches any image.
    return !write.identity.empty() && write.identity == ImageIdentity(SentImage(unitImage));
}

void FleetLog::Add(const LoggedWrite& write) {
    writes.push_back(write);
    // Every written line's checksum counts, including lines without an image.
    if (write.checksum) checksums_.insert(*write.checksum);
    if (write.identity.empty()) return;  // known by its checksum alone
    // Keyed by unit, so a later write of the same unit replaces the earlier one.
    written[write.unit] = write;
    // A named write without a readable checksum raises the flag instead of adding a checksum.
    if (write.checksum)
        namedChecksums_.insert(*write.checksum);
    else
        namedChecksumUnknown_ = true;
}

std::variant<FleetLog, TableError> ReadFleetLog(const std::filesystem::path& log) {
    FleetLog read;
    std::error_code error;
    // A missing or zero-length log reads as an empty log, with no header needed.
    if (!std::filesystem::exists(log, error) || std::filesystem::file_size(log, error) == 0) return read;
    const auto text = ReadTextFile(log);
    if (const auto* failure = std::get_if<TableError>(&text)) return *failure;
    std::string closing;
    const auto rows = LogRows(std::get<std::string>(text), closing);
    if (const auto* failure = std::get_if<TableError>(&rows)) return *failure;
    const auto& lines = std::get<std::vector<CsvRow>>(rows);
    if (lines.empty() || (lines.front().cells != kFleetLogHeader && lines.front().cells != kOldFleetLogHeader))
        return TableError{1, 0, "not a fleet log: its first line is not " + CsvLine(kFleetLogHeader)};
    // Old-form lines have no image cell, so their identity is left empty below.
    read.oldForm = lines.front().cells == kOldFleetLogHeader;
    const std::size_t columns = lines.front().cells.size();
    std::size_t whole = lines.size();
    if (!EndsItsLastLine(std::get<std::string>(text)) && lines.back().cells.size() <= columns) {
        // The ending closes an open quote, pads the missing cells with commas and ends the line:
        // with 9 columns and 5 cells read, no quote open, it is ",,,," plus CRLF.
        read.cutLine = CutLogLine{lines.back().line, closing + std::string(columns - lines.back().cells.size(), ',') + "\r\n"};
        if (whole > 1) --whole;  // the header itself is whole, only its line end is missing
    }
    for (std::size_t i = 1; i < whole; ++i) {
        const auto& cells = lines[i].cells;
        // A blank line parses as one empty cell and is skipped.
        if (cells.size() == 1 && cells[0].empty()) continue;
        if (cells.size() != columns)
            return TableError{lines[i].line, 0, "the line has " + std::to_string(cells.size()) + " cells, the log " +
                                                    std::to_string(columns)};
        // A later line of the same unit replaces an earlier one: a unit written again since counts
        // with its newest image, one that failed since counts as not written.
        // A line without an image (an older log's) still tells by its checksum whose pager may hold it.
        const std::string identity = read.oldForm ? std::string() : cells[kImageCell];
        // Outcomes other than written, failed and no pager neither add nor forget.
        if (cells[kOutcomeCell] == kWrittenOutcome)
            read.Add({cells[kUnitCell], cells[kTimeCell], identity, ChecksumOfCell(cells[kChecksumCell])});
        else if (cells[kOutcomeCell] == kFailedOutcome || cells[kOutcomeCell] == kNoPagerOutcome)
            read.Forget(cells[kUnitCell]);
    }
    return read;
}

std::optional<std::string> UpgradeFleetLog(const std::filesystem::path& log) {
    const auto text = ReadTextFile(log);
    if (const auto* failure = std::get_if<TableError>(&text)) return failure->text;
    const auto rows = ParseCsv(std::get<std::string>(text));
    if (const auto* failure = std::get_if<TableError>(&rows)) return failure->text;
    std::string upgraded = CsvLine(kFleetLogHeader) + "\r\n";
    const auto& lines = std::get<std::vector<CsvRow>>(rows);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        auto cells = lines[i].cells;
        if (cells.size() == 1 && cells[0].empty()) continue;
        // The added empty cell leaves each old line with no image, as ReadFleetLog already treats
        // old-form lines.
        cells.emplace_back();
        upgraded += CsvLine(cells) + "\r\n";
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(upgraded.data());
    if (const auto failure = files::SaveFileSafely(log, {bytes, upgraded.size()}, files::Backup::None))
        return *failure;
    return std::nullopt;
}

std::optional<std::string> EndCutLine(const std::filesystem::path& log, const CutLogLine& cut) {
    return files::AppendDurably(log, cut.ending);
}

bool AppendLogLine(const std::filesystem::path& log, const std::vector<std::string>& cells) {
    // AppendDurably reports a failure, so no failure means true.
    return !files::AppendDurably(log, CsvLine(cells) + "\r\n");
}

bool StartLog(const std::filesystem::path& log) {
    std::error_code error;
    // An existing non-empty log is kept as it is, without checking its header here; only a missing
    // or empty one gets the header line.
    if (std::filesystem::exists(log, error) && std::filesystem::file_size(log, error) > 0) return true;
    return AppendLogLine(log, kFleetLogHeader);
}

}  // namespace zr
