#include "own_inputs.h"

#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zr::files {

namespace {

constexpr const char* kStandardStream = "-";

bool NamesAFile(const std::filesystem::path& path) { return !path.empty() && path != kStandardStream; }

// Whether standard input is redirected from the file `path` reaches (links followed). A pipe or a
// terminal is no file: nothing can write over it.
#ifdef _WIN32
bool SameFileIdentity(HANDLE file, const BY_HANDLE_FILE_INFORMATION& other) {
    BY_HANDLE_FILE_INFORMATION info;
    return GetFileInformationByHandle(file, &info) && info.dwVolumeSerialNumber == other.dwVolumeSerialNumber &&
           info.nFileIndexHigh == other.nFileIndexHigh && info.nFileIndexLow == other.nFileIndexLow;
}

bool StandardInputIs(const std::filesystem::path& path) {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    BY_HANDLE_FILE_INFORMATION inputInfo;
    if (input == INVALID_HANDLE_VALUE || input == nullptr || GetFileType(input) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(input, &inputInfo))
        return false;
    const HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool same = SameFileIdentity(file, inputInfo);
    CloseHandle(file);
    return same;
}
#else
bool StandardInputIs(const std::filesystem::path& path) {
    struct stat input {};
    struct stat file {};
    if (fstat(STDIN_FILENO, &input) != 0 || !S_ISREG(input.st_mode)) return false;
    if (stat(path.c_str(), &file) != 0) return false;
    return input.st_dev == file.st_dev && input.st_ino == file.st_ino;
}
#endif

bool SameFile(const std::filesystem::path& output, const std::filesystem::path& input) {
    if (input == kStandardStream) return StandardInputIs(output);
    // Follows links on both sides; a name that reaches nothing yet is no input.
    std::error_code error;
    return std::filesystem::equivalent(output, input, error) && !error;
}

// Where a name leads, links and "." and ".." resolved as far as the path exists.
std::filesystem::path Resolved(const std::filesystem::path& path) {
    std::error_code error;
    const auto absolute = std::filesystem::absolute(path, error).lexically_normal();
    auto resolved = std::filesystem::weakly_canonical(absolute, error);
    if (error) resolved = absolute;
    // "kept/" is the folder "kept".
    return resolved.has_filename() ? resolved : resolved.parent_path();
}

}  // namespace

std::optional<std::filesystem::path> InputAtOutput(const std::filesystem::path& output,
                                                   const std::vector<std::filesystem::path>& inputs) {
    if (!NamesAFile(output)) return std::nullopt;
    for (const auto& input : inputs)
        if (!input.empty() && SameFile(output, input)) return input;
    return std::nullopt;
}

std::optional<std::pair<std::filesystem::path, std::filesystem::path>> SharedOutput(
    const std::vector<std::filesystem::path>& outputs) {
    for (std::size_t first = 0; first < outputs.size(); ++first) {
        if (!NamesAFile(outputs[first])) continue;
        for (std::size_t second = first + 1; second < outputs.size(); ++second) {
            if (!NamesAFile(outputs[second])) continue;
            // Files still to be made are compared by where their names lead; existing ones also
            // through a hard link.
            std::error_code error;
            if (Resolved(outputs[first]) == Resolved(outputs[second]) ||
                (std::filesystem::equivalent(outputs[first], outputs[second], error) && !error))
                return std::pair{outputs[first], outputs[second]};
        }
    }
    return std::nullopt;
}

}  // namespace zr::files
