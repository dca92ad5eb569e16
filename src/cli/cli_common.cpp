/*
 * Shared plumbing for the CLI commands: printing message boxes and diagnostics, reading a table
 * from a file or standard input over the start-up image, writing one to a file or standard output,
 * and formatting field values as JSON. Boxes go to standard output until a command calls
 * SendMessagesToStandardError or ReserveStandardOutputFor, so a command that puts data there must
 * do that before anything is printed. TakeOverStandardOutput routes std::cout through a buffer
 * that keeps the first write error, and StandardOutputFailure flushes it and reports that error.
 * On Windows, table bytes on standard input and output pass in binary mode.
 */
#include "cli_common.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <vector>

#include <unistd.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "number_text.h"
#include "own_inputs.h"
#include "printable_text.h"
#include "squelch_levels.h"
#include "table_files.h"

namespace zr::cli {

namespace {

// Set once, never cleared: from then on every box goes to standard error.
bool messagesToStandardError = false;

// A short read leaves the image's tail from the start-up image, so 200 bytes read means offsets
// 200..255 keep their built-in values. The long-file note needs a known size, so a size that is
// unknown stays silent, and an exact-size file gets no note.
void NoteShortOrLongFile(const std::string& name, std::size_t bytesRead, std::optional<std::uintmax_t> size) {
    if (bytesRead < kImageSize)
        PrintDiagnostic(name + " holds " + std::to_string(bytesRead) + " bytes; offsets " + std::to_string(bytesRead) +
                        "..255 come from the built-in image");
    else if (size && *size > kImageSize)
        PrintDiagnostic(name + " holds " + std::to_string(*size) + " bytes; those beyond 256 are ignored");
}

void NoteShortOrLongFile(const std::filesystem::path& path, std::size_t bytesRead) {
    std::error_code error;
    // file_size fails for something other than a regular file; the size then counts as unknown.
    const auto size = std::filesystem::file_size(path, error);
    NoteShortOrLongFile(path.string(), bytesRead, error ? std::nullopt : std::optional(size));
}

// Table bytes pass standard input and output untranslated: Windows' C runtime would otherwise turn
// a line feed byte into two bytes on the way out and stop reading at a byte 26.
void UseBinaryMode([[maybe_unused]] int descriptor) {
#ifdef _WIN32
    _setmode(descriptor, _O_BINARY);
#endif
}

// Everything standard input holds; nothing, after "Open Error!" and the system's reason, when it
// cannot be read.
std::optional<std::vector<std::uint8_t>> ReadStandardInput() {
    // Reads until end of file in 4096-byte chunks; a read cut short by a signal (EINTR) is simply
    // tried again.
    std::vector<std::uint8_t> data;
    std::array<std::uint8_t, 4096> buffer{};
    UseBinaryMode(STDIN_FILENO);
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            PrintMessage(OpenErrorMessage());
            PrintDiagnostic(std::string("cannot read standard input: ") + std::strerror(errno));
            return std::nullopt;
        }
        if (n == 0) return data;
        data.insert(data.end(), buffer.begin(), buffer.begin() + n);
    }
}

// Standard output with every write checked: the first failure is kept, and what follows is dropped.
class CheckedOutputBuffer final : public std::streambuf {
public:
    // The whole array is the put area; overflow runs when it fills.
    CheckedOutputBuffer() { setp(buffer_.data(), buffer_.data() + buffer_.size()); }
    const std::optional<std::string>& failure() const { return failure_; }

protected:
    // Sends what is buffered, then stores c at the start of the now empty buffer; an eof c only
    // flushes. Returning eof on failure lets the stream mark itself bad.
    int_type overflow(int_type c) override {
        if (!Drain()) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return Drain() ? 0 : -1; }

private:
    // The put area is reset before any write, so what is buffered is dropped, not kept, once
    // writing has failed. A short write resumes from where it stopped.
    bool Drain() {
        const char* data = pbase();
        std::size_t size = static_cast<std::size_t>(pptr() - pbase());
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        while (size > 0 && !failure_) {
            const ssize_t n = ::write(STDOUT_FILENO, data, size);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) failure_ = std::strerror(errno);
            if (n <= 0) break;
            data += n;
            size -= static_cast<std::size_t>(n);
        }
        return !failure_;
    }

    std::array<char, 8192> buffer_{};
    std::optional<std::string> failure_;
};

// Lives to the very end of the process, when the streams are flushed for the last time.
CheckedOutputBuffer* checkedOutput = nullptr;

}  // namespace

bool IsStandardOutput(const std::filesystem::path& path) { return path == kStandardStream || path == "/dev/stdout"; }

void PrintMessage(const Message& message) {
    (messagesToStandardError ? std::cerr : std::cout) << message.caption << ": " << message.text << std::endl;
    // Details always go to standard error, wherever the caption went.
    if (!message.details.empty()) std::cerr << message.details << std::endl;
}

void SendMessagesToStandardError() { messagesToStandardError = true; }

void ReserveStandardOutputFor(const std::filesystem::path& output) {
    if (IsStandardOutput(output)) SendMessagesToStandardError();
}

// The buffer is made once and reused by later calls; it is never deleted, so the final flush at
// exit still has somewhere to go.
void TakeOverStandardOutput() {
    // A closed pipe is a failed write to report, not a signal that ends the program unannounced.
#ifdef SIGPIPE  // Windows has no such signal: the write fails by itself
    std::signal(SIGPIPE, SIG_IGN);
#endif
    if (checkedOutput == nullptr) checkedOutput = new CheckedOutputBuffer;
    std::cout.rdbuf(checkedOutput);
}

std::optional<std::string> StandardOutputFailure() {
    // Flushing first makes sure what is still buffered is tried before the answer is given.
    std::cout.flush();
    // Without TakeOverStandardOutput nothing is checked, and the answer is always nothing.
    if (checkedOutput != nullptr && checkedOutput->failure()) return checkedOutput->failure();
    return std::nullopt;
}

void PrintDiagnostic(std::string_view text) { std::cerr << "zr250pro-cli: " << text << std::endl; }

bool OutputIsAnInput(const std::filesystem::path& output, const std::vector<std::filesystem::path>& inputs) {
    const auto input = files::InputAtOutput(output, inputs);
    if (!input) return false;
    // An input given as "-" is named "on standard input"; file names are printed with their
    // control bytes escaped.
    const std::string named = *input == kStandardStream ? "on standard input" : EscapeControlBytes(input->string());
    PrintDiagnostic(EscapeControlBytes(output.string()) + " is the same file as the input " + named +
                    ": an output never replaces an input; nothing was written");
    return true;
}

bool OutputsShareAFile(const std::vector<std::filesystem::path>& outputs) {
    const auto shared = files::SharedOutput(outputs);
    if (!shared) return false;
    PrintDiagnostic(EscapeControlBytes(shared->first.string()) + " and " + EscapeControlBytes(shared->second.string()) +
                    " are the same file: two outputs cannot share one; nothing was written");
    return true;
}

std::optional<PagerImage> ReadImageAsStored(const std::filesystem::path& path) {
    // Starting from the start-up image is what fills the offsets a short file leaves out.
    PagerImage image = StartupImage();
    if (path == kStandardStream) {
        const auto data = ReadStandardInput();
        if (!data) return std::nullopt;
        // The full input size is passed so that input longer than the image is noted too.
        NoteShortOrLongFile("standard input", OverlayImageBytes(image, *data), data->size());
        return image;
    }
    const auto count = ReadTableBytes(path, image);
    if (!count) {
        PrintMessage(OpenErrorMessage());
        PrintDiagnostic("cannot read " + path.string());
        return std::nullopt;
    }
    NoteShortOrLongFile(path, *count);
    return image;
}

std::optional<EditorSession> OpenAsWindow(const std::filesystem::path& path, PagerImage* asStored) {
    EditorSession session = StartupEditorSession();
    const SquelchLevelTable& levels = session.state.settings.squelchLevels;
    if (path == kStandardStream) {
        const auto data = ReadStandardInput();
        if (!data) return std::nullopt;
        // Standard input cannot be read twice, so the image as stored is built from the bytes
        // already read.
        if (asStored) {
            *asStored = StartupImage();
            OverlayImageBytes(*asStored, *data);
        }
        NoteShortOrLongFile("standard input", OpenTableData(*data, session.image, levels), data->size());
    } else {
        const auto result = OpenTableFile(path, session.image, levels);
        if (result.error) {
            PrintMessage(*result.error);
            PrintDiagnostic("cannot read " + path.string());
            return std::nullopt;
        }
        NoteShortOrLongFile(path, result.bytesRead);
        if (asStored) {
            *asStored = StartupImage();
            // A file is read a second time, this time without the repair OpenTableFile makes.
            ReadTableBytes(path, *asStored);
        }
    }
    // The load's messages are printed after the file notes, in the order the load gave them.
    PrintMessages(session.Load());
    return session;
}

void PrintMessages(const EditorAnswer& answer) {
    for (const auto& message : answer.Messages()) PrintMessage(message);
}

std::optional<std::string> WriteStandardOutput(std::string_view bytes) {
    // Text already queued goes out before the stream switches to binary mode, so it is not written
    // in the wrong mode.
    std::cout.flush();
    UseBinaryMode(STDOUT_FILENO);
    std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return StandardOutputFailure();
}

bool WriteImageFile(const std::filesystem::path& path, const PagerImage& image) {
    if (IsStandardOutput(path)) {
        const auto failure =
            WriteStandardOutput({reinterpret_cast<const char*>(image.bytes.data()), kImageSize});
        if (!failure) return true;
        PrintMessage(SaveErrorMessage());
        PrintDiagnostic("cannot write standard output: " + *failure);
        return false;
    }
    if (const auto failure = SaveTableFileAs(path, image)) {
        PrintMessage(failure->message);
        PrintDiagnostic("cannot write " + path.string() + ": " + failure->reason);
        return false;
    }
    return true;
}

std::string JsonString(std::string_view text) {
    std::string json = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (c == '\n') {
            json += "\\n";
        } else if (byte < 0x20 || byte >= 0x7F) {
            json += "\\u00" + FormatHex(byte, 2);
        } else {
            json += c;
        }
    }
    return json + "\"";
}

// A number as the window shows it, without the leading zeros JSON does not allow ("067.0" is 67.0).
std::string JsonNumber(const std::string& shown) {
    std::size_t start = 0;
    while (start + 1 < shown.size() && shown[start] == '0' && shown[start + 1] >= '0' && shown[start + 1] <= '9') ++start;
    return shown.substr(start);
}

// Number fields given as text come out bare, and a text field that has no value comes out as an
// empty string. Any other text is quoted, and anything else is printed through FieldValueText.
std::string JsonValue(const ImageField& field, const FieldValue& value) {
    const auto* text = std::get_if<std::string>(&value);
    switch (TypeOfField(field)) {
        case FieldType::Number:
            if (text) return JsonNumber(*text);
            break;
        case FieldType::Text:
            if (std::holds_alternative<std::monostate>(value)) return "\"\"";
            break;
        case FieldType::Switch: break;
    }
    if (text) return JsonString(*text);
    return FieldValueText(value);
}

}  // namespace zr::cli
