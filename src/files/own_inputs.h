// An output never replaces one of its own command's inputs: a card written over the table file it
// describes, or a sheet over its roster, would leave the technician with neither. The same file is
// the same whatever name reaches it: a symbolic link, a hard link, another spelling of the path,
// standard input redirected from it. Nor do two outputs of one command share a file: the second
// would replace the first.
#pragma once

#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

namespace zr::files {

// The input among `inputs` that `output` would write over; nothing when it is none of them. An empty
// name stands for no file; "-" as an input is standard input, the same file as `output` when it is
// redirected from it; "-" as the output (standard output) names no file.
std::optional<std::filesystem::path> InputAtOutput(const std::filesystem::path& output,
                                                   const std::vector<std::filesystem::path>& inputs);

// Two of `outputs` that name the same file, existing or still to be made; nothing when each names
// its own. Empty names and "-" stand for no file.
std::optional<std::pair<std::filesystem::path, std::filesystem::path>> SharedOutput(
    const std::vector<std::filesystem::path>& outputs);

}  // namespace zr::files
