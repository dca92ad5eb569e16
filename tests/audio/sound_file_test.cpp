// Sound files at rates other than 48 kHz: a recording's tones are heard at the recording's own rate,
// and a page is written at the rate asked for. The expected values come from the bytes themselves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>

#include "sound_file.h"
#include "temp_dir.h"
#include "test_page.h"

namespace zr {
namespace {

void PutLittleEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A 16-bit mono WAV of 0.5 s of silence, `tone1` Hz for 1 s, `tone2` Hz for 2 s and 0.5 s of
// silence, at `rate`; written here byte by byte.
void WriteRecording(const std::filesystem::path& path, unsigned rate, double tone1, double tone2) {
    std::vector<std::int16_t> samples(rate / 2, 0);
    double phase = 0;
    for (const auto& [hz, seconds] : {std::pair{tone1, 1.0}, std::pair{tone2, 2.0}})
        for (unsigned n = 0; n < static_cast<unsigned>(seconds * rate); ++n) {
            samples.push_back(static_cast<std::int16_t>(std::lround(16000 * std::sin(2 * std::numbers::pi * phase))));
            phase += hz / rate;
        }
    samples.resize(samples.size() + rate / 2, 0);
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> bytes{'R', 'I', 'F', 'F'};
    PutLittleEndian(bytes, 36 + dataBytes, 4);
    for (char c : std::string("WAVEfmt ")) bytes.push_back(static_cast<std::uint8_t>(c));
    PutLittleEndian(bytes, 16, 4);        // fmt chunk size
    PutLittleEndian(bytes, 1, 2);         // PCM
    PutLittleEndian(bytes, 1, 2);         // mono
    PutLittleEndian(bytes, rate, 4);      // samples per second
    PutLittleEndian(bytes, rate * 2, 4);  // bytes per second
    PutLittleEndian(bytes, 2, 2);         // bytes per frame
    PutLittleEndian(bytes, 16, 2);        // bits per sample
    for (char c : std::string("data")) bytes.push_back(static_cast<std::uint8_t>(c));
    PutLittleEndian(bytes, dataBytes, 4);
    for (std::int16_t s : samples) PutLittleEndian(bytes, static_cast<std::uint16_t>(s), 2);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(SoundFile, ARecordingIsHeardAtItsOwnRate) {
    testing::TempDir dir;
    for (unsigned rate : {8000u, 44100u, 96000u}) {
        SCOPED_TRACE(rate);
        WriteRecording(dir / "heard.wav", rate, 1000.0, 1500.0);
        const auto decoded = DecodeSoundFile(dir / "heard.wav");
        ASSERT_TRUE(std::holds_alternative<DecodedRecording>(decoded)) << std::get<std::string>(decoded);
        const DecodedRecording& recording = std::get<DecodedRecording>(decoded);
        EXPECT_EQ(recording.rate, rate);
        EXPECT_NEAR(recording.seconds, 4.0, 0.001);
        ASSERT_EQ(recording.pages.size(), 1u);
        EXPECT_NEAR(recording.pages[0].tone1.hz, 1000.0, 0.5);
        EXPECT_NEAR(recording.pages[0].tone1.startSeconds, 0.5, 0.05);
        ASSERT_TRUE(recording.pages[0].tone2);
        EXPECT_NEAR(recording.pages[0].tone2->hz, 1500.0, 0.5);
        EXPECT_NEAR(recording.pages[0].tone2->seconds, 2.0, 0.1);
    }
}

// The header's rate read from its bytes (offset 24 of a plain WAV), and tone 1 counted in zero
// crossings over its middle at that rate.
TEST(SoundFile, APageIsWrittenAtTheRateAskedFor) {
    testing::TempDir dir;
    PageTiming timing;
    for (unsigned rate : {8000u, 44100u}) {
        SCOPED_TRACE(rate);
        timing.rate = rate;
        ASSERT_FALSE(WriteSoundFile(dir / "page.wav", MakePageSignal({{"call 1", 10000, 15000, true}}, timing), rate));
        const std::vector<std::uint8_t> bytes = testing::ReadAll(dir / "page.wav");
        ASSERT_GE(bytes.size(), 44u + 4 * rate * 2);
        const std::uint32_t headerRate = bytes[24] | bytes[25] << 8 | bytes[26] << 16 | static_cast<std::uint32_t>(bytes[27]) << 24;
        EXPECT_EQ(headerRate, rate);
        EXPECT_EQ(bytes.size(), 44u + 4 * rate * 2);  // 4 s of 16-bit samples
        auto sample = [&](std::size_t n) { return static_cast<std::int16_t>(bytes[44 + 2 * n] | bytes[45 + 2 * n] << 8); };
        int crossings = 0;
        const std::size_t from = headerRate / 10, to = headerRate * 9 / 10;  // 0.1 .. 0.9 s of tone 1
        for (std::size_t n = from + 1; n < to; ++n) crossings += (sample(n - 1) < 0) != (sample(n) < 0);
        EXPECT_NEAR(crossings / 2.0 / 0.8, 1000.0, 2.0);
    }
}

}  // namespace
}  // namespace zr
