// A fleet taken in from the terminal, shared by the roster commands and the test pages.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include "fleet_check.h"

namespace zr::cli {

// The fleet as the roster describes it, the base's load messages printed; or the exit status when
// it cannot be built at all, with the reason printed.
std::variant<CheckedFleet, int> LoadFleet(const std::string& base, const std::string& roster, ToneEntryMode mode);

// A fleet with a refused cell is not used: some unit would not be what the roster says. Prints the
// refusals as `roster check` does (on standard error when standard output was to carry `output`, so
// that a pipe never takes them for it), then why `nothingDone`; true then.
bool RefuseFleetWithRefusedCells(const CheckedFleet& fleet, const std::filesystem::path& output,
                                 std::string_view nothingDone);

}  // namespace zr::cli
