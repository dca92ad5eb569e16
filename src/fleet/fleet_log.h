// The fleet log: a CSV line for every unit a run touched, appended durably before the next pager is
// touched. A resume trusts it, so a unit counts as written only with the very image it was written
// with, told by the image's identity, never by its 16-bit sum.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "pager_image.h"
#include "roster.h"

namespace zr {

// The log's columns, its first line.
// "pieces" is how many of the image's 32 pieces the pager acknowledged (empty when none);
// "image" is the identity of the image sent (empty when none was).
inline const std::vector<std::string> kFleetLogHeader{"time",    "unit",    "port",     "firmware", "outcome",
                                                      "message", "checksum", "pieces", "image"};
// The first line of logs written before the image column: their units are written again.
inline const std::vector<std::string> kOldFleetLogHeader{"time",    "unit",    "port",     "firmware",
                                                         "outcome", "message", "checksum", "pieces"};
inline constexpr std::string_view kWrittenOutcome = "written";
inline constexpr std::string_view kFailedOutcome = "failed";
inline constexpr std::string_view kSkippedOutcome = "skipped";
inline constexpr std::string_view kNoPagerOutcome = "no pager answered";

// The image exactly as a Write sends it: repaired and sealed.
PagerImage SentImage(PagerImage image);

// The checksum (four hex digits) a Write of this image sends.
std::string SentChecksum(const PagerImage& image);

struct LoggedWrite {
    std::string unit;
    std::string time;
    std::string identity;  // empty on the lines of a log older than its image column
    std::optional<std::uint16_t> checksum;  // the checksum word of the image sent, when the line tells it

    bool operator==(const LoggedWrite&) const = default;
};

// The log's last line as a power cut left it: without its line end, maybe inside a quoted cell and
// short of cells. Its Write's outcome is unknown, so the line is ignored; `ending` closes it as a
// line of empty cells to the log's width, so that the next append starts on a line of its own and
// later runs read the line like any other.
struct CutLogLine {
    std::size_t line = 0;
    std::string ending;
};

struct FleetLog {
    // Each unit whose last line says written with a named image, with that line.
    std::map<std::string, LoggedWrite> written;
    // Every line that says written, oldest first: which unit each image was written for, and so
    // whose pager a pager holding it may be. A unit written again or failed since keeps its lines
    // here: a pager written with its earlier image is still its own.
    std::vector<LoggedWrite> writes;
    // The log has no image column: no unit in it is known written with today's image.
    bool oldForm = false;
    std::optional<CutLogLine> cutLine;

    // Records a unit written now.
    void Add(const LoggedWrite& write);
    // False when no image the log records as written carries this checksum word: a pager whose two
    // checksum bytes say so holds none of them, and its whole memory need not be read.
    bool MayHold(std::uint16_t checksum) const { return namedChecksumUnknown_ || checksums_.contains(checksum); }
    // Whether an image the log names may carry this checksum word: then only the pager's whole
    // memory tells whether it holds it.
    bool NamesImageWith(std::uint16_t checksum) const {
        return namedChecksumUnknown_ || namedChecksums_.contains(checksum);
    }
    // Records a unit whose Write failed: it counts as not written.
    void Forget(const std::string& unit) { written.erase(unit); }

private:
    std::set<std::uint16_t> checksums_;
    std::set<std::uint16_t> namedChecksums_;
    bool namedChecksumUnknown_ = false;
};

// Whether a unit the log records as written was written with the image the roster builds for it
// now: the identity of the image sent then is that of the unit's image as a Write sends it. Only
// then is the unit written; a roster changed since has it written with an earlier plan.
bool WrittenWithImage(const LoggedWrite& write, const PagerImage& unitImage);

// Reads the log; one that does not exist yet records nothing, one that is no fleet log is an error.
std::variant<FleetLog, TableError> ReadFleetLog(const std::filesystem::path& log);

// Gives a log of the old form the image column (empty on its lines), replacing it whole.
// Returns the reason when it could not.
std::optional<std::string> UpgradeFleetLog(const std::filesystem::path& log);

// Ends the line a power cut left without its line end (see CutLogLine). Returns the reason when it
// could not.
std::optional<std::string> EndCutLine(const std::filesystem::path& log, const CutLogLine& cut);

// Appends one line and makes sure it is on the disk before the next pager is touched.
bool AppendLogLine(const std::filesystem::path& log, const std::vector<std::string>& cells);

// A new log gets its header before any pager is touched.
bool StartLog(const std::filesystem::path& log);

}  // namespace zr
