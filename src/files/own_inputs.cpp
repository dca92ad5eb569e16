#include "own_inputs.h"

#include <system_error>

namespace zr::files {

namespace {

bool NamesAFile(const std::filesystem::path& path) { return !path.empty() && path != "-"; }

}  // namespace

std::optional<std::filesystem::path> InputAtOutput(const std::filesystem::path& output,
                                                   const std::vector<std::filesystem::path>& inputs) {
    if (!NamesAFile(output)) return std::nullopt;
    for (const auto& input : inputs) {
        if (!NamesAFile(input)) continue;
        // Follows links on both sides; a name that reaches nothing yet is no input.
        std::error_code error;
        if (std::filesystem::equivalent(output, input, error) && !error) return input;
    }
    return std::nullopt;
}

}  // namespace zr::files
