// What the fleet log says of each unit, read for the fleet sheet: whether the unit is written with
// the image the roster builds now, judged by the fleet log's own rule as `roster write` judges it,
// and else the outcome of its last line and when it was.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "fleet_log.h"
#include "pager_image.h"
#include "roster.h"

namespace zr::report {

struct LastLogLine {
    std::string outcome;  // "written", "failed", "skipped", ...
    std::string time;
};

// The last line of every unit, its columns found by their names; a log without "unit", "outcome"
// and "time" columns is an error.
std::variant<std::map<std::string, LastLogLine>, TableError> ParseLastLogLines(std::string_view text);

// A unit's line of the sheet: what it says and when.
struct UnitWriteState {
    std::string outcome;
    std::string time;
};

class SheetLog {
public:
    // The log as `roster write` reads it; an error for a file that cannot be read or is no fleet log.
    static std::variant<SheetLog, TableError> Read(const std::filesystem::path& path);

    // "written" only with the very image the unit is to hold, "written with an earlier plan" when
    // the roster has changed since, else the last line's outcome or "not in log".
    UnitWriteState StateOf(const std::string& unit, const PagerImage& image) const;

private:
    FleetLog fleet_;
    std::map<std::string, LastLogLine> last_;
};

}  // namespace zr::report
