/*
 * Reads and saves table files that hold a pager image, and builds the messages the window shows
 * around them. Reading opens the file by its wide name on Windows, reads at most one image's bytes
 * and lays them over a buffer through OverlayImageBytes. Opening works on a copy and replaces the
 * caller's image only after the read succeeded and the squelch thresholds were repaired. A plain
 * save keeps a backup once and Save As keeps none, both through files::SaveFileSafely. The default
 * table is read into a fresh buffer and taken only when it carries the model tag.
 */
#include "table_files.h"

#include <array>
#include <cstdio>
#include <system_error>

#include "safe_save.h"

namespace zr {

namespace {

// Wide names on Windows reach every path the file dialogs can give.
std::FILE* OpenForReading(const std::filesystem::path& path) {
#ifdef _WIN32
    return _wfopen(path.c_str(), L"rb");
#else
    return std::fopen(path.c_str(), "rb");
#endif
}

// UTF-8 on every system, whatever the system's own encoding of names.
std::string Utf8Text(const std::filesystem::path& path) {
    // Copying through iterators works whether u8string yields char8_t or char characters.
    const auto text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

Message OpenErrorMessage() { return WarningMessage("Open Error!"); }
Message SaveErrorMessage() { return WarningMessage("Save Error!"); }
Message DefaultTableQuestion() {
    Message question = WarningMessage(
        "Click OK will save all changes to the default file.\n"
        "This will change all the default values and automatically loaded up by ZR250Pro programming software in the "
        "future.");
    question.buttons = MessageButtons::YesNo;
    question.defaultAnswer = MessageAnswer::No;  // Enter alone never replaces the site's defaults
    return question;
}
Message DefaultTableOpenErrorMessage() { return WarningMessage("Open default.tbl error!"); }
Message ForeignDefaultTableMessage() { return PlainMessage("This default table is not ZR250Pro."); }

// At most kImageSize bytes are read and the rest of a longer file is ignored; a short file passes
// only the bytes it had. A failed open or a read error gives nothing, while a short read at end of
// file is no failure.
std::optional<std::size_t> ReadTableBytes(const std::filesystem::path& path, PagerImage& buffer) {
    std::FILE* file = OpenForReading(path);
    if (file == nullptr) return std::nullopt;
    std::array<std::uint8_t, kImageSize> data{};
    const std::size_t count = std::fread(data.data(), 1, data.size(), file);
    // The error flag is read before fclose, since the stream cannot be asked once it is closed.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return std::nullopt;
    return OverlayImageBytes(buffer, std::span(data.data(), count));
}

OpenResult OpenTableFile(const std::filesystem::path& path, PagerImage& image, const SquelchLevelTable& levels) {
    // Reading into a copy leaves the caller's image as it was when the read fails.
    PagerImage loaded = image;
    const auto count = ReadTableBytes(path, loaded);
    if (!count) return {OpenErrorMessage(), 0};
    RepairSquelchThresholds(loaded, levels);
    image = loaded;
    return {std::nullopt, *count};
}

std::size_t OpenTableData(std::span<const std::uint8_t> data, PagerImage& image, const SquelchLevelTable& levels) {
    const std::size_t count = OverlayImageBytes(image, data);
    RepairSquelchThresholds(image, levels);
    return count;
}

// An exact comparison of names: another spelling, or the same name with a folder before it, asks
// no question.
bool SaveNeedsDefaultTableQuestion(std::string_view saveTarget) { return saveTarget == kDefaultTableName; }

namespace {

std::optional<SaveFailure> SaveImage(const std::filesystem::path& path, const PagerImage& image, files::Backup backup) {
    if (auto reason = files::SaveFileSafely(path, image.bytes, backup)) return SaveFailure{SaveErrorMessage(), *reason};
    return std::nullopt;
}

}  // namespace

std::optional<SaveFailure> SaveTableFile(const std::filesystem::path& path, const PagerImage& image) {
    return SaveImage(path, image, files::Backup::KeepOnce);
}

std::optional<SaveFailure> SaveTableFileAs(const std::filesystem::path& path, const PagerImage& image) {
    return SaveImage(path, image, files::Backup::None);
}

std::string SaveAsStatusText(const std::filesystem::path& path, const std::filesystem::path& startDirectory) {
    // For a start folder "/s", "/s/sub/a.tbl" shows as "sub/a.tbl", while "/t/a.tbl" gives
    // "../t/a.tbl" and shows in full; an empty result, where no relative path can be formed, also
    // shows the full path.
    const auto relative = path.lexically_normal().lexically_relative(startDirectory.lexically_normal());
    const bool belowStart = !relative.empty() && *relative.begin() != "..";
    return "File Name:" + Utf8Text(belowStart ? relative : path);
}

std::filesystem::path SaveAsFolder(const std::filesystem::path& saveTarget, const std::filesystem::path& startDirectory) {
    // An absolute target replaces the start folder in the join, so its own folder is used;
    // "sub/x.tbl" under "/s" gives "/s/sub", and the start folder is the answer when that is no
    // existing folder or cannot be checked.
    const auto folder = (startDirectory / saveTarget).parent_path();
    std::error_code error;
    return std::filesystem::is_directory(folder, error) ? folder : startDirectory;
}

DefaultTableResult LoadDefaultTable(const std::filesystem::path& startDirectory, PagerImage& image) {
    const auto path = startDirectory / kDefaultTableName;
    std::error_code error;
    // An error while checking counts as a missing file.
    if (!std::filesystem::exists(path, error)) return {DefaultTableOutcome::Missing, std::nullopt};
    PagerImage buffer;  // zeroed, so a short file cannot pass the tag test with the old image's tag
    if (!ReadTableBytes(path, buffer)) return {DefaultTableOutcome::Refused, DefaultTableOpenErrorMessage()};
    if (!HasModelTag(buffer)) return {DefaultTableOutcome::Refused, ForeignDefaultTableMessage()};
    image = buffer;
    return {DefaultTableOutcome::Loaded, std::nullopt};
}

}  // namespace zr
