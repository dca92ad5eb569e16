/*
 * Saves mono float samples as a sound file and decodes recordings into pages. Saving encodes the
 * whole file into memory through libsndfile's virtual I/O callbacks, then hands the bytes to the
 * safe save in one piece. The format follows the path's extension and must be one this libsndfile
 * build can write. Decoding reads the file in blocks, keeps only the first channel, and feeds it
 * to a PageDecoder, passing each page on as soon as the decoder gives it up.
 */
#include "sound_file.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "safe_save.h"

namespace zr {
namespace {

// libsndfile writes into memory through its virtual input and output, so the bytes reach the disk
// through the one safe save.
struct MemoryFile {
    std::vector<std::uint8_t> bytes;
    sf_count_t at = 0;
};

sf_count_t MemoryLength(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size()); }
sf_count_t MemorySeek(sf_count_t offset, int whence, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    // Any other whence counts from 0, and a seek before the start stops at 0: from at 4, offset
    // -10 with SEEK_CUR gives 0. The new position is returned.
    const sf_count_t base = whence == SEEK_CUR ? file->at : whence == SEEK_END ? MemoryLength(user) : 0;
    file->at = std::max<sf_count_t>(0, base + offset);
    return file->at;
}
sf_count_t MemoryRead(void* out, sf_count_t count, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    // After a seek past the end, nothing is available, so the read returns 0 and libsndfile sees
    // the end of the file.
    const sf_count_t available = std::max<sf_count_t>(0, MemoryLength(user) - file->at);
    const sf_count_t n = std::min(count, available);
    if (n > 0) std::memcpy(out, file->bytes.data() + file->at, static_cast<std::size_t>(n));
    file->at += n;
    return n;
}
sf_count_t MemoryWrite(const void* in, sf_count_t count, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    // A write past the current length grows the vector; a gap left by an earlier seek past the end
    // is filled with zeros by the resize.
    const auto end = static_cast<std::size_t>(file->at + count);
    if (file->bytes.size() < end) file->bytes.resize(end);
    std::memcpy(file->bytes.data() + file->at, in, static_cast<std::size_t>(count));
    file->at += count;
    return count;
}
sf_count_t MemoryTell(void* user) { return static_cast<MemoryFile*>(user)->at; }

struct FormatKind {
    SoundFormat format;
    const char* name;
    const char* extension;
    int libsndfileFormat;
};

// The table's order is the order of the list that WritableSoundFormatsText gives.
constexpr FormatKind kFormats[] = {
    {SoundFormat::Wav, "WAV", ".wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
    {SoundFormat::Flac, "FLAC", ".flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
    {SoundFormat::OggVorbis, "Ogg Vorbis", ".ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
    {SoundFormat::Mp3, "MP3", ".mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III},
};

// Whether this build of libsndfile writes the format at all: Debian's may go without MP3.
bool Writable(const FormatKind& kind) {
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = 1;
    info.format = kind.libsndfileFormat;
    // The rate of 48000 only serves the check; the file's own rate is set when it is written.
    return sf_format_check(&info) != 0;
}

const FormatKind& KindOf(SoundFormat format) {
    // The match is dereferenced unchecked, so the format must be one of the table's entries.
    return *std::find_if(std::begin(kFormats), std::end(kFormats), [&](const FormatKind& k) { return k.format == format; });
}

struct SoundFileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SoundFile = std::unique_ptr<SNDFILE, SoundFileCloser>;

}  // namespace

std::optional<SoundFormat> SoundFormatOfName(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
    // A name with no extension is saved as WAV. An extension whose format this build cannot write
    // is refused like an unknown one.
    if (extension.empty()) return SoundFormat::Wav;
    for (const FormatKind& kind : kFormats)
        if (extension == kind.extension && Writable(kind)) return kind.format;
    return std::nullopt;
}

std::string WritableSoundFormatsText() {
    std::string text;
    for (const FormatKind& kind : kFormats)
        if (Writable(kind)) text += (text.empty() ? "" : ", ") + std::string(kind.name) + " (" + kind.extension + ")";
    return text;
}

std::variant<std::vector<std::uint8_t>, std::string> SoundFileBytes(std::span<const float> samples, unsigned rate,
                                                                    SoundFormat format) {
    MemoryFile memory;
    SF_VIRTUAL_IO io{MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell};
    SF_INFO info{};
    info.samplerate = static_cast<int>(rate);
    info.channels = 1;
    info.format = KindOf(format).libsndfileFormat;
    {
        // The file is closed at the end of this block, before the bytes are moved out, because
        // closing finishes the file through MemoryWrite.
        SoundFile file(sf_open_virtual(&io, SFM_WRITE, &info, &memory));
        // With no file to ask, sf_strerror reports why the open failed.
        if (!file) return std::string(sf_strerror(nullptr));
        const auto count = static_cast<sf_count_t>(samples.size());
        if (sf_writef_float(file.get(), samples.data(), count) != count) return std::string(sf_strerror(file.get()));
    }
    return std::move(memory.bytes);
}

std::optional<std::string> WriteSoundFile(const std::filesystem::path& path, std::span<const float> samples,
                                          unsigned rate) {
    const auto format = SoundFormatOfName(path);
    if (!format) return "the formats are " + WritableSoundFormatsText() + ", told by the name's extension";
    auto bytes = SoundFileBytes(samples, rate, *format);
    if (const auto* failure = std::get_if<std::string>(&bytes)) return *failure;
    return files::SaveFileSafely(path, std::get<std::vector<std::uint8_t>>(bytes), files::Backup::None);
}

std::variant<DecodedRecording, std::string> DecodeSoundFile(const std::filesystem::path& path,
                                                            const std::function<void(const HeardPage&)>& onPage) {
    SF_INFO info{};
    SoundFile file(sf_open(path.string().c_str(), SFM_READ, &info));
    if (!file) return std::string(sf_strerror(nullptr));
    // A rate outside 4000 to 768000 Hz is refused before a decoder is built for it.
    if (info.channels < 1 || info.samplerate < 4000 || info.samplerate > 768000)
        return std::string("not a recording this program can decode (rate or channels out of range)");
    DecodedRecording recording;
    recording.rate = static_cast<unsigned>(info.samplerate);
    recording.channels = static_cast<unsigned>(info.channels);
    PageDecoder decoder(recording.rate);
    constexpr sf_count_t kBlockFrames = 16384;
    std::vector<float> interleaved(static_cast<std::size_t>(kBlockFrames) * recording.channels);
    std::vector<float> first(static_cast<std::size_t>(kBlockFrames));
    sf_count_t total = 0;
    auto deliver = [&] {
        for (HeardPage& page : decoder.TakePages()) {
            if (onPage) onPage(page);
            recording.pages.push_back(std::move(page));
        }
    };
    for (;;) {
        const sf_count_t n = sf_readf_float(file.get(), interleaved.data(), kBlockFrames);
        if (n <= 0) break;
        // Only the first channel is kept: in a stereo block, frame i is read from interleaved[2i].
        for (sf_count_t i = 0; i < n; ++i) first[static_cast<std::size_t>(i)] = interleaved[static_cast<std::size_t>(i) * recording.channels];
        decoder.Feed(std::span(first.data(), static_cast<std::size_t>(n)));
        total += n;
        // Pages are handed out after every block, so onPage hears of them while the rest of the
        // file is still being read.
        deliver();
    }
    // When a read fails, the error is returned instead of the recording, even if onPage has
    // already been given some pages.
    if (sf_error(file.get()) != SF_ERR_NO_ERROR) return std::string(sf_strerror(file.get()));
    decoder.Finish();
    deliver();
    // The length comes from the frames read: 96000 frames at 48000 Hz give 2 seconds.
    recording.seconds = static_cast<double>(total) / recording.rate;
    return recording;
}

}  // namespace zr
