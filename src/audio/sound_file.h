// Test pages as sound files, through libsndfile: written mono in the format the name's extension
// asks for (16-bit WAV without one), read back in whatever format and rate libsndfile knows, one
// channel decoded.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "page_decoder.h"

namespace zr {

enum class SoundFormat { Wav, Flac, OggVorbis, Mp3 };

// The format a name's extension asks for (.wav, .flac, .ogg, .mp3; none: WAV), when this build of
// libsndfile writes it; nothing for any other extension.
std::optional<SoundFormat> SoundFormatOfName(const std::filesystem::path& path);
// The formats written, for a message: "WAV (.wav), FLAC (.flac), ...".
std::string WritableSoundFormatsText();

// The samples as a sound file's bytes; the reason when libsndfile cannot make them.
std::variant<std::vector<std::uint8_t>, std::string> SoundFileBytes(std::span<const float> samples, unsigned rate,
                                                                    SoundFormat format);
// Saves the samples in the format the name asks for, with a save's safety; the reason when it
// failed, the file then untouched.
std::optional<std::string> WriteSoundFile(const std::filesystem::path& path, std::span<const float> samples,
                                          unsigned rate);

struct DecodedRecording {
    unsigned rate = 0;
    unsigned channels = 0;
    double seconds = 0;
    std::vector<HeardPage> pages;
};

// Decodes the first channel of the recording block by block; `onPage` (when given) hears each page
// as soon as it is found. The reason when the file cannot be read as sound.
std::variant<DecodedRecording, std::string> DecodeSoundFile(const std::filesystem::path& path,
                                                            const std::function<void(const HeardPage&)>& onPage = {});

}  // namespace zr
