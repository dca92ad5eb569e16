/*
 * Wraps a serial port so that each open, close, purge, request, reply and time-out becomes one
 * line in a shared trace file, and checks beforehand whether a path may take a trace. Write keeps
 * the request frame. ReadByte collects reply bytes until the length that request asks for has
 * arrived, and FlushReply then writes them, judged against that request. Each traced event flushes
 * a pending reply first, so a reply is logged before what follows it and against the request it
 * answered. Ports made by NewPort share the one LinkTrace.
 */
#include "link_trace.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "file_system.h"
#include "frames.h"

namespace zr {

namespace {

using Clock = std::chrono::steady_clock;

// Write requests carrying this many data bytes are numbered as pieces of the image in
// DescribeRequest.
constexpr std::size_t kWritePiece = 8;

// Two bytes, high first: 0x00 then 0x20 give address 32.
unsigned AddressOf(const std::vector<std::uint8_t>& frame) { return frame[13] << 8 | frame[14]; }

bool IsRequest(const std::vector<std::uint8_t>& frame) {
    // Frames shorter than a read request, or with another letter at index 11, are not decoded;
    // every caller checks this before reading indexes up to 15.
    return frame.size() >= kReadRequestSize && (frame[11] == kReadLetter || frame[11] == kWriteLetter);
}

// "read '3' address 0 count 128", "write '3' address 32 count 8, piece 5".
std::string DescribeRequest(const std::vector<std::uint8_t>& frame) {
    if (!IsRequest(frame)) return {};
    const std::string command = std::string("'") + static_cast<char>(frame[10]) + "'";
    const unsigned address = AddressOf(frame);
    if (frame[11] == kReadLetter)
        return "read " + command + " address " + std::to_string(address) + " count " + std::to_string(frame[15]);
    // The data count of a write is the byte at index 12 less 2, held at 0 so the unsigned result
    // cannot wrap below zero.
    const unsigned count = frame[12] >= 2 ? frame[12] - 2u : 0u;
    std::string text = "write " + command + " address " + std::to_string(address) + " count " + std::to_string(count);
    // Address 32 with count 8 is piece 32 / 8 + 1 = 5.
    if (count == kWritePiece) text += ", piece " + std::to_string(address / kWritePiece + 1);
    return text;
}

// The length of the reply the request asks for; 0 when unknown.
std::size_t ExpectedReplySize(const std::vector<std::uint8_t>& request) {
    if (!IsRequest(request)) return 0;
    // Writes expect the fixed acknowledge size; reads expect the count byte plus the fixed
    // overhead. Zero for an unknown request means ReadByte never flushes early, because the reply
    // holds at least one byte when it is compared.
    return request[11] == kWriteLetter ? kWriteReplySize : request[15] + kReplyOverhead;
}

// What the reply means for the request it answers.
std::string JudgeReply(const std::vector<std::uint8_t>& request, const std::vector<std::uint8_t>& reply) {
    if (!IsRequest(request)) return {};
    if (request[11] == kWriteLetter) {
        if (std::ranges::equal(reply, kWriteAcknowledgeReply)) return "acknowledged";
        // The length is right but the bytes differ, so the byte at index 13 is shown as two hex
        // digits.
        if (reply.size() == kWriteReplySize) return "NOT acknowledged (payload " + HexBytes(std::span(reply).subspan(13, 1)) + ")";
        return "not the acknowledge frame";
    }
    const std::size_t expected = ExpectedReplySize(request);
    // Too short reads as, for instance, "10 of 15 bytes"; the checksum is judged only on an exact
    // length.
    if (reply.size() < expected) return std::to_string(reply.size()) + " of " + std::to_string(expected) + " bytes";
    if (reply.size() > expected) return std::to_string(reply.size() - expected) + " bytes more than the reply's";
    return ReadReplyIsSound(reply, request[15]) ? "checksum right" : "checksum WRONG";
}

// One decimal: 15.63 becomes "15.6 ms".
std::string Milliseconds(double ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", ms);
    return text;
}

}  // namespace

LinkTrace::LinkTrace(const std::filesystem::path& file) : file_(file), start_(Clock::now()) {
    // A refused target is never opened, so a FIFO cannot block waiting for a reader; out_ then
    // stays closed and IsOpen is false.
    if (TraceTargetRefusal(file).empty()) out_.open(file, std::ios::trunc);
}

std::string TraceTargetRefusal(const std::filesystem::path& file) {
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    switch (status.type()) {
        // Read-only by its permission bits is read-only for everyone, the administrator included,
        // as for the saves: a trace is never written into a file or a folder the user protected.
        case std::filesystem::file_type::not_found: {
            // A bare name such as trace.txt has no parent, so the current folder is checked.
            const auto folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
            return files::CheckUserMayWrite(folder).value_or("");
        }
        case std::filesystem::file_type::regular: return files::CheckUserMayWrite(file).value_or("");
        case std::filesystem::file_type::directory: return "it is a folder, not a file";
        case std::filesystem::file_type::fifo: return "it is a FIFO, not a file";
        case std::filesystem::file_type::block:
        case std::filesystem::file_type::character: return "it is a device, not a file";
        case std::filesystem::file_type::socket: return "it is a socket, not a file";
        // Symbolic links are followed by status; an error other than a missing path gives
        // file_type::none and lands here with the system's reason.
        default: return error ? error.message() : "it is not a file";
    }
}

std::string TraceFileFailure(const std::string& traceFile) {
    // errno is taken before TraceTargetRefusal, whose filesystem checks may overwrite it.
    const int reason = errno;
    const std::string refusal = TraceTargetRefusal(traceFile);
    // A path that was accepted but still failed to open reports the saved system reason.
    return refusal.empty() ? std::strerror(reason) : refusal;
}

double LinkTrace::At(Clock::time_point when) const {
    return std::chrono::duration<double, std::milli>(when - start_).count();
}

double LinkTrace::Now() const { return At(Clock::now()); }

void LinkTrace::Event(std::string_view port, std::string_view event, std::string_view detail,
                      std::optional<Clock::time_point> at) {
    char stamp[32];
    // Right-aligned in 12 columns with three decimals, as in the header's sample lines.
    std::snprintf(stamp, sizeof stamp, "%12.3f ms", at ? At(*at) : Now());
    out_ << stamp << "  " << port << "  " << event;
    // Details start at column 8 after the event: "->" gets 6 blanks and "timeout" gets 1; a longer
    // event gets one blank.
    if (!detail.empty()) out_ << std::string(event.size() < 8 ? 8 - event.size() : 1, ' ') << detail;
    out_ << '\n';
    // Each line is flushed, so the file is complete up to its last event.
    out_.flush();
    // A failure is reported on standard error once only; later lines keep trying silently.
    if (out_.good() || failureSaid_) return;
    failureSaid_ = true;
    std::fprintf(stderr, "the trace %s cannot be written (%s); the work goes on without it\n", file_.string().c_str(),
                 std::strerror(errno));
}

std::string HexBytes(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 3);
    for (const std::uint8_t byte : bytes) {
        // The blank goes only between pairs: {0x56, 0x0A} gives "56 0A".
        if (!text.empty()) text += ' ';
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

TracedPort::TracedPort(std::unique_ptr<CommPort> inner, std::shared_ptr<LinkTrace> trace)
    : inner_(std::move(inner)), trace_(std::move(trace)) {}

// A reply still pending when the port goes away is written out.
TracedPort::~TracedPort() { FlushReply(); }

template <class Step>
void TracedPort::Traced(std::string_view event, Step step) {
    try {
        // On a port error the failure is traced and rethrown, so the caller's handling is
        // unchanged and the success line after Traced is not written.
        step();
    } catch (const ECommError& error) {
        trace_->Event(port_, event, std::string("failed: ") + error.what());
        throw;
    }
}

void TracedPort::Configure(std::uint32_t baudRate, std::string_view portName, int mode) {
    // The previous port's reply is flushed under its own name before port_ changes.
    FlushReply();
    port_ = std::string(portName);
    Traced("open", [&] { inner_->Configure(baudRate, portName, mode); });
    trace_->Event(port_, "open", "ok, " + std::to_string(baudRate) + " baud, mode " + std::to_string(mode));
}

void TracedPort::Close() {
    // An unopened port closes with no trace line and no flush.
    if (!inner_->IsOpen()) return inner_->Close();
    FlushReply();
    Traced("close", [&] { inner_->Close(); });
    trace_->Event(port_, "close", "ok");
}

void TracedPort::Purge() {
    FlushReply();
    Traced("purge", [&] { inner_->Purge(); });
    trace_->Event(port_, "purge");
}

void TracedPort::Write(std::span<const std::uint8_t> bytes) {
    // The pending reply must be judged against the old request before request_ is replaced.
    FlushReply();
    request_.assign(bytes.begin(), bytes.end());
    // Stamped just before sending, so the request line carries the send time, and a time-out with
    // no byte measures its silence from here.
    lastByte_ = Clock::now();
    // The frame goes out first: tracing must not delay the line.
    Traced("->", [&] { inner_->Write(bytes); });
    std::string detail = HexBytes(bytes) + "  (" + std::to_string(bytes.size()) + " bytes";
    if (const std::string meaning = DescribeRequest(request_); !meaning.empty()) detail += ": " + meaning;
    trace_->Event(port_, "->", detail + ")", lastByte_);
}

std::uint8_t TracedPort::ReadByte() {
    std::uint8_t byte = 0;
    Traced("<-", [&] { byte = inner_->ReadByte(); });
    lastByte_ = Clock::now();
    // The first byte of a reply marks its start for the duration in FlushReply.
    if (reply_.empty()) replyStart_ = lastByte_;
    reply_.push_back(byte);
    // A whole reply is written at once, so that lines of ports probed together keep their order.
    if (reply_.size() == ExpectedReplySize(request_)) FlushReply();
    return byte;
}

void TracedPort::NoteReplyTimeOut(std::size_t received, std::size_t expected) {
    FlushReply();
    // The silence is measured from the last byte read, or from the request if no byte came.
    trace_->Event(port_, "timeout",
                  "no byte for " + Milliseconds(trace_->Now() - trace_->At(lastByte_)) + ", " +
                      std::to_string(received) + " of " + std::to_string(expected) + " bytes received");
}

void TracedPort::FlushReply() {
    if (reply_.empty()) return;
    // The duration runs from the first byte to the last, so a one-byte reply shows 0.0 ms.
    std::string detail = HexBytes(reply_) + "  (" + std::to_string(reply_.size()) + " bytes in " +
                         Milliseconds(trace_->At(lastByte_) - trace_->At(replyStart_));
    if (const std::string judgement = JudgeReply(request_, reply_); !judgement.empty()) detail += ": " + judgement;
    // Stamped when written, not when the reply began: ports probed together write between its first
    // and last byte, and the trace must read in time order.
    trace_->Event(port_, "<-", detail + ")");
    // Clearing ends this reply, so the next byte starts a new one.
    reply_.clear();
}

std::unique_ptr<CommPort> MakeProgramPort(const std::string& traceFile) {
    auto port = std::make_unique<TCommPort>();
    // With no trace file named, the plain port is returned untraced.
    if (traceFile.empty()) return port;
    auto trace = std::make_shared<LinkTrace>(traceFile);
    // Null when the file was refused or could not be opened; TraceFileFailure tells why.
    if (!trace->IsOpen()) return nullptr;
    return std::make_unique<TracedPort>(std::move(port), std::move(trace));
}

std::unique_ptr<CommPort> TracedPort::NewPort() const {
    // The new port wraps the inner port's new port and shares this trace, so all lines go to one
    // file.
    return std::make_unique<TracedPort>(inner_->NewPort(), trace_);
}

}  // namespace zr
