// Made recordings decoded: clean, noisy, too short, stacked, a group tone; and which units of a
// fleet each page alerts, inside and just outside their decoder bandwidth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <string>

#include "decoder_bandwidth.h"
#include "image_offsets.h"
#include "page_decoder.h"
#include "page_match.h"
#include "test_page.h"
#include "tone_entry.h"

namespace zr {
namespace {

// Adds white noise at `snrDb` below the signal's power over its tones (silence left out).
std::vector<float> WithNoise(std::vector<float> x, double snrDb, unsigned seed) {
    // Only nonzero samples count toward the power, so lead and trail silence do not lower the
    // signal level the SNR refers to.
    double power = 0;
    std::size_t sounding = 0;
    for (float s : x)
        if (s != 0) power += s * s, ++sounding;
    std::mt19937 random(seed);
    // The standard deviation is the root of the mean sounding power divided by 10^(snr/10); at 10
    // dB the noise power is a tenth of the tone power.
    std::normal_distribution<float> noise(0.0f, static_cast<float>(std::sqrt(power / sounding / std::pow(10.0, snrDb / 10))));
    for (float& s : x) s += noise(random);
    return x;
}

std::vector<float> Silence(double seconds, unsigned rate) { return std::vector<float>(SampleCount(seconds, rate), 0.0f); }

std::vector<float> Join(std::vector<float> a, const std::vector<float>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The radio path drops out for `seconds` from `from` on: the sound is cut, not faded.
std::vector<float> WithDropout(std::vector<float> x, double from, double seconds, unsigned rate) {
    // Both ends are clamped to the recording, so a dropout running past the end only cuts to the
    // last sample.
    const std::size_t first = std::min(x.size(), SampleCount(from, rate)), last = std::min(x.size(), SampleCount(from + seconds, rate));
    std::fill(x.begin() + static_cast<std::ptrdiff_t>(first), x.begin() + static_cast<std::ptrdiff_t>(last), 0.0f);
    return x;
}

struct Expected {
    double tone1;
    // Expected tone frequencies are in hertz; `start` is the start of tone 1 in seconds.
    double tone2;  // 0: a group call
    double start;
};

// The pages found are those expected, in order; a group tone lasts `groupSeconds`.
void ExpectPages(const std::vector<HeardPage>& pages, const std::vector<Expected>& expected, double groupSeconds = 8.0) {
    // Counts must agree exactly before the pages are compared: 0.5 Hz and 0.05 s of slack. A group
    // page is also checked for its length, and a call for a present tone 2.
    ASSERT_EQ(pages.size(), expected.size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const Expected& e = expected[i];
        EXPECT_NEAR(pages[i].tone1.hz, e.tone1, 0.5);
        EXPECT_NEAR(pages[i].tone1.startSeconds, e.start, 0.05);
        EXPECT_EQ(pages[i].IsGroup(), e.tone2 == 0);
        if (e.tone2 == 0) {
            EXPECT_NEAR(pages[i].tone1.seconds, groupSeconds, 0.05);
        } else {
            ASSERT_TRUE(pages[i].tone2);
            EXPECT_NEAR(pages[i].tone2->hz, e.tone2, 0.5);
        }
    }
}

// Sines summed at random frequencies and phases (fixed seed), each at `amplitude`: noise `widthHz`
// wide around `centreHz` when the sines are many.
std::vector<float> SumOfSines(std::vector<float> x, double centreHz, double widthHz, int sines, double amplitude, unsigned rate,
                              unsigned seed) {
    // With many sines the sum approximates noise spread over `widthHz`; the fixed seed makes each
    // run identical.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> offset(-widthHz / 2, widthHz / 2), phase(0, 2 * std::numbers::pi);
    for (int i = 0; i < sines; ++i) {
        const double hz = centreHz + offset(random), start = phase(random);
        for (std::size_t n = 0; n < x.size(); ++n)
            x[n] += static_cast<float>(amplitude * std::sin(start + 2 * std::numbers::pi * hz * n / rate));
    }
    return x;
}

// A talker: a voice of moving pitch and its harmonics, in syllables with pauses (fixed seed), its
// peak `belowDb` under full scale.
std::vector<float> WithTalker(std::vector<float> x, double belowDb, unsigned rate, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    const double peak = std::pow(10.0, -belowDb / 20);
    double phase = 0, pitch = 140, loudness = 0;
    std::size_t syllableLeft = 0;
    for (float& s : x) {
        if (syllableLeft == 0) {
            // A syllable lasts 0.08 to 0.38 s; four in five are voiced at 0.4 to 1.0 of the peak
            // and the rest are pauses.
            syllableLeft = static_cast<std::size_t>((0.08 + 0.3 * unit(random)) * rate);
            loudness = unit(random) < 0.8 ? 0.4 + 0.6 * unit(random) : 0.0;
            pitch = 90 + 170 * unit(random);
        }
        --syllableLeft;
        // The pitch wanders a little on every sample and is clamped to 80..300 Hz; the phase is
        // kept within 0..1 so it does not grow without bound.
        pitch = std::clamp(pitch * (1 + 0.0008 * (unit(random) - 0.5)), 80.0, 300.0);
        phase += pitch / rate;
        phase -= std::floor(phase);
        double voice = 0;
        // Twelve harmonics falling as 1/h give a buzzy voice with energy well into the page tone
        // range.
        for (int h = 1; h <= 12; ++h) voice += std::sin(2 * std::numbers::pi * h * phase) / h;
        s += static_cast<float>(peak * loudness * voice / 1.8);
    }
    return x;
}

TEST(PageDecoder, FindsThePagesOfMadeRecordings) {
    const unsigned rate = 48000;
    PageTiming timing;
    // Tones are given in tenths of a hertz, so 3490 is expected back as 349.0 Hz; the group page
    // has no tone 2.
    const Page call{"call 1", 3490, 6009, true}, other{"call 2", 10069, 14590, true}, group{"group", 20000, std::nullopt, true};
    auto made = [&](std::vector<Page> pages, PageTiming t = PageTiming{}) {
        // Half a second of silence on each side puts the first page's tone 1 at 0.5 s; the stacked
        // pages are expected 5 s apart with the default timing.
        return Join(Join(Silence(0.5, rate), MakePageSignal(pages, t)), Silence(0.5, rate));
    };
    PageTiming shortTones;
    // Tones of 0.2 s are too short for a call, so that case expects no page.
    shortTones.tone1Seconds = shortTones.tone2Seconds = 0.2;
    PageTiming slowEncoder;
    // A long tone 2 and gap, the slowest call this suite expects to be decoded.
    slowEncoder.tone1Seconds = 0.5;
    slowEncoder.tone2Seconds = 4.5;
    slowEncoder.gapSeconds = 1.25;
    struct Case {
        const char* name;
        std::vector<float> recording;
        std::vector<Expected> pages;
    } cases[] = {
        {"clean call", made({call}), {{349.0, 600.9, 0.5}}},
        {"call at 10 dB", WithNoise(made({call}), 10, 1), {{349.0, 600.9, 0.5}}},
        {"call at 6 dB", WithNoise(made({other}), 6, 2), {{1006.9, 1459.0, 0.5}}},
        {"stacked calls and a group tone", WithNoise(made({call, other, group}), 10, 3),
         {{349.0, 600.9, 0.5}, {1006.9, 1459.0, 5.5}, {2000.0, 0, 10.5}}},
        {"slow encoder with a gap", made({other}, slowEncoder), {{1006.9, 1459.0, 0.5}}},
        {"tones too short", made({call}, shortTones), {}},
        {"lone tones shorter than a group call, too far apart for a call",
         made({call}, PageTiming{.tone1Seconds = 3.0, .tone2Seconds = 3.0, .gapSeconds = 3.0}), {}},
        {"noise alone", WithNoise(Silence(20, rate), 0, 4), {}},
        // A dropout of up to a quarter second leaves one tone, not a call of two equal tones.
        {"a group tone with a dropout", WithNoise(WithDropout(made({group}), 3.5, 0.25, rate), 10, 7), {{2000.0, 0, 0.5}}},
        {"a call whose tone 2 drops out", WithNoise(WithDropout(made({call, group}), 3.0, 0.2, rate), 10, 8),
         {{349.0, 600.9, 0.5}, {2000.0, 0, 5.5}}},
        // Tone 2 is judged with the tone just before it, however short: here no call's tone 1.
        {"a call's tones parted by a short tone of another frequency", [&] {
             // Each lone tone is made as a group page whose group length is the tone length,
             // giving tones of 1.0, 0.3 and 3.0 s in a row.
             auto tone = [&](std::uint16_t tenths, double seconds) {
                 return MakePageSignal({{"", tenths, std::nullopt, true}}, PageTiming{.groupSeconds = seconds});
             };
             return Join(Join(Join(Join(Silence(0.5, rate), tone(10069, 1.0)), tone(7000, 0.3)), tone(14590, 3.0)),
                         Silence(0.5, rate));
         }(),
         {}},
        {"equal tones too far apart to be one", made({{"", 10000, 10000, true}}, PageTiming{.gapSeconds = 0.5}), {}},
        {"a chord of two steady tones, no page tone", [&] {
             // A 2000 Hz and a 3000 Hz tone sounding together; no page is expected from the mix.
             auto x = made({group});
             const auto fifth = made({{"", 30000, std::nullopt, true}});
             for (std::size_t n = 0; n < x.size(); ++n) x[n] += fifth[n];
             return x;
         }(),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectPages(DecodePages(c.recording, rate), c.pages);
    }
}

// A pager decodes tone 2 against the tone just before it and never takes two equal tones for a
// call; a tone resuming after a short fade is the same tone.
TEST(PageDecoder, PairsTonesAsAPagerDecodes) {
    const unsigned rate = 48000;
    // The lone 1500 Hz tone is sent as half a second of group tone, too short to be a page itself.
    const Page call{"call 1", 6699, 7073, true}, group{"group", 10924, std::nullopt, true}, lone{"", 15000, std::nullopt, true};
    auto made = [&](std::vector<Page> pages, PageTiming t = PageTiming{}) {
        return Join(Join(Silence(0.5, rate), MakePageSignal(pages, t)), Silence(0.5, rate));
    };
    PageTiming longTone1;
    longTone1.tone1Seconds = 2.0;
    PageTiming blip;
    blip.groupSeconds = 0.5;
    struct Case {
        const char* name;
        std::vector<float> recording;
        std::vector<Expected> pages;
    } cases[] = {
        {"group tone with a 0.1 s dropout", WithDropout(made({group}), 4.4, 0.1, rate), {{1092.4, 0, 0.5}}},
        {"group tone with a 0.2 s dropout", WithDropout(made({group}), 4.4, 0.2, rate), {{1092.4, 0, 0.5}}},
        {"call with a 0.15 s dropout in tone 1", WithDropout(made({call}, longTone1), 1.4, 0.15, rate), {{669.9, 707.3, 0.5}}},
        {"lone tone just before a call", Join(Join(Silence(0.5, rate), MakePageSignal({lone}, blip)), made({call})),
         {{669.9, 707.3, 1.5}}},
        {"lone tone just after a call", Join(made({call}), MakePageSignal({lone}, blip)), {{669.9, 707.3, 0.5}}},
        {"talker 6 dB under stacked calls and a group tone",
         WithTalker(made({call, {"", 10069, 14590, true}, group}), 12, rate, 7),
         {{669.9, 707.3, 0.5}, {1006.9, 1459.0, 5.5}, {1092.4, 0, 10.5}}},
        {"talker alone", WithTalker(Silence(60, rate), 6, rate, 8), {}},
        {"noise 20 Hz wide at 1 kHz", SumOfSines(Silence(60, rate), 1000, 20, 40, 0.02, rate, 9), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectPages(DecodePages(c.recording, rate), c.pages);
    }
}

// A recording overdriven into clipping: the tones' own harmonics are no other sound.
TEST(PageDecoder, FindsThePagesOfAClippedRecording) {
    const unsigned rate = 48000;
    PageTiming fullScale;
    fullScale.levelDbfs = 0;
    const std::vector<float> made = Join(
        Join(Silence(0.5, rate), MakePageSignal({{"", 3490, 6009, true}, {"", 10069, 14590, true}, {"", 20000, std::nullopt, true}}, fullScale)),
        Silence(0.5, rate));
    // Gains of 3, 7 and 12 dB multiply the full-scale signal by about 1.41, 2.24 and 3.98 before
    // clipping to ±1.
    for (const double overdriveDb : {3.0, 7.0, 12.0}) {
        SCOPED_TRACE(overdriveDb);
        std::vector<float> clipped = made;
        for (float& s : clipped) s = std::clamp(s * static_cast<float>(std::pow(10.0, overdriveDb / 20)), -1.0f, 1.0f);
        ExpectPages(DecodePages(clipped, rate), {{349.0, 600.9, 0.5}, {1006.9, 1459.0, 5.5}, {2000.0, 0, 10.5}});
    }
}

// Every timing the page maker accepts decodes back as the pages sent: two calls and three group
// calls stacked, the last group sent twice, each option swept over its range with the others at
// their defaults; just outside the range the maker refuses.
TEST(PageDecoder, PagesMadeWithAnyAcceptedTimingDecodeAsSent) {
    // The last page is sent twice to check that a repeated group call decodes as two pages.
    const std::vector<Page> sent{{"call 1", 6699, 7073, true}, {"call 2", 10069, 14590, true},
                                 {"group 1", 10924, std::nullopt, true}, {"group 2", 20000, std::nullopt, true},
                                 {"group 2", 20000, std::nullopt, true}};
    struct Sweep {
        const char* option;
        // A member pointer, so one loop can set whichever timing option is being swept.
        double PageTiming::*field;
        std::vector<double> accepted;
        std::vector<double> refused;
    } sweeps[] = {
        {"tone 1", &PageTiming::tone1Seconds, {0.4, 0.7, 1.5, 3.0, 4.5}, {0.35, 4.55}},
        {"tone 2", &PageTiming::tone2Seconds, {0.4, 1.0, 3.0, 4.5}, {0.35, 4.55}},
        {"group", &PageTiming::groupSeconds, {5.0, 6.0, 8.0, 60.0}, {4.95, 60.5}},
        {"gap", &PageTiming::gapSeconds, {0.0, 0.3, 0.8, 1.25}, {-0.1, 1.3}},
        {"pause", &PageTiming::pauseSeconds, {0.5, 1.0, 1.5, 4.0, 60.0}, {0.45}},
    };
    for (const Sweep& sweep : sweeps) {
        for (const double value : sweep.accepted) {
            SCOPED_TRACE(std::string(sweep.option) + " " + std::to_string(value));
            PageTiming timing;
            timing.*sweep.field = value;
            // CheckPageTiming returns nothing for an accepted timing and a refusal otherwise, as
            // the checks below rely on.
            ASSERT_FALSE(CheckPageTiming(timing));
            std::vector<Expected> expected;
            double at = 0;
            for (const Page& page : sent) {
                // No silence is added here, so the first page starts at 0. Each start adds the
                // previous page's length, tone 1 + gap + tone 2 for a call or the group length,
                // plus the pause.
                expected.push_back({page.tone1Tenths / 10.0, page.tone2Tenths.value_or(0) / 10.0, at});
                at += (page.tone2Tenths ? timing.tone1Seconds + timing.gapSeconds + timing.tone2Seconds : timing.groupSeconds) +
                      timing.pauseSeconds;
            }
            // Decoding uses the timing's own sample rate, since the signal was made at that rate.
            ExpectPages(DecodePages(MakePageSignal(sent, timing), timing.rate), expected, timing.groupSeconds);
        }
        for (const double value : sweep.refused) {
            PageTiming timing;
            timing.*sweep.field = value;
            EXPECT_TRUE(CheckPageTiming(timing)) << sweep.option << " " << value;
        }
    }
}

// Samples that are no number are silence, and the level of the recording does not matter: a float
// recording scaled far past full scale, or far below it, holds the same pages.
TEST(PageDecoder, BrokenSamplesAndExtremeLevels) {
    const unsigned rate = 48000;
    const std::vector<float> made = Join(
        Join(Silence(0.5, rate), MakePageSignal({{"", 3490, 6009, true}, {"", 20000, std::nullopt, true}}, {})), Silence(0.5, rate));
    const std::vector<Expected> sent{{349.0, 600.9, 0.5}, {2000.0, 0, 5.5}};
    auto scaled = [&](float gain) {
        std::vector<float> x = made;
        for (float& s : x) s *= gain;
        return x;
    };
    std::vector<float> broken = made;
    // NaN every 997 samples and infinities every 1009 from sample 500, positive on odd indices,
    // are spread through tones and silence alike.
    for (std::size_t n = 0; n < broken.size(); n += 997) broken[n] = std::numeric_limits<float>::quiet_NaN();
    for (std::size_t n = 500; n < broken.size(); n += 1009) broken[n] = n % 2 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        std::vector<float> recording;
    } cases[] = {{"NaN and infinite samples", broken}, {"scaled to 1e30", scaled(1e30f)}, {"scaled to 1e-30", scaled(1e-30f)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectPages(DecodePages(c.recording, rate), sent);
    }
}

TEST(PageDecoder, ToneLengthsAndGapOfACall) {
    PageTiming timing;
    timing.tone1Seconds = 1.5;
    timing.gapSeconds = 0.4;
    timing.tone2Seconds = 2.5;
    timing.rate = 22050;
    // Decoded at 22050 Hz with 1.25 s of lead silence. Tone 2 starts at 1.25 + 1.5 + 0.4 = 3.15 s.
    const auto pages = DecodePages(WithNoise(Join(Silence(1.25, 22050), MakePageSignal({{"", 8000, 12000, true}}, timing)), 10, 5), 22050);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NEAR(pages[0].tone1.startSeconds, 1.25, 0.03);
    EXPECT_NEAR(pages[0].tone1.seconds, 1.5, 0.03);
    EXPECT_NEAR(pages[0].tone2->startSeconds, 3.15, 0.03);
    EXPECT_NEAR(pages[0].tone2->seconds, 2.5, 0.03);
}

TEST(PageDecoder, StreamingInOddBlocksFindsWhatTheWholeRecordingHolds) {
    const std::vector<float> x = WithNoise(MakePageSignal({{"", 5000, 7000, true}, {"", 9000, 4000, true}}, {}), 10, 6);
    const auto whole = DecodePages(x, 48000);
    PageDecoder decoder(48000);
    // Blocks of 997 samples split the tones at odd points; the last block is shortened to what is
    // left.
    for (std::size_t at = 0; at < x.size(); at += 997) decoder.Feed(std::span(x).subspan(at, std::min<std::size_t>(997, x.size() - at)));
    decoder.Finish();
    const auto streamed = decoder.TakePages();
    ASSERT_EQ(whole.size(), 2u);
    ASSERT_EQ(streamed.size(), 2u);
    // Streaming must give exactly the same tone 2 frequencies as the whole recording, not merely
    // close ones.
    for (std::size_t i = 0; i < 2; ++i) EXPECT_DOUBLE_EQ(streamed[i].tone2->hz, whole[i].tone2->hz);
}

TEST(PageDecoder, APageIsTakenOnceTheSilenceAfterItRulesOutMore) {
    PageDecoder decoder(48000);
    decoder.Feed(MakePageSignal({{"", 5000, 7000, true}}, {}));
    decoder.Feed(Silence(1.0, 48000));
    EXPECT_TRUE(decoder.TakePages().empty());  // tone 2 could still be the first of another call
    decoder.Feed(Silence(1.0, 48000));
    // After a second second of silence the decoder hands out the page.
    EXPECT_EQ(decoder.TakePages().size(), 1u);
}

PagerImage UnitWithCall(std::uint16_t tone1, std::uint16_t tone2, std::uint8_t bandwidthItem) {
    // Starts from the built-in default image and changes only call 1's two tones and the decoder
    // bandwidth item.
    PagerImage image = BuiltInDefaultImage();
    SetWord16(image, ToneFrequencyOffset({ToneKind::Tone1, 1}), tone1);
    SetWord16(image, ToneFrequencyOffset({ToneKind::Tone2, 1}), tone2);
    image[kDecoderBandwidthOffset] = bandwidthItem;
    return image;
}

TEST(PageMatch, UnitsAlertedWithinTheirBandwidthAndNearlyOutsideIt) {
    const std::uint8_t onePointFive = 7;  // item 7: 1.5 %
    PagerImage switchedOff = UnitWithCall(10000, 15000, onePointFive);
    // This unit is the exact one with its call enable bits changed; the case name marks it as
    // switched off, and it appears nowhere in the matches.
    SetImageBits(switchedOff, kCallEnablesOffset, 0, 0, 1);
    const std::vector<NamedImage> units{
        {"exact", UnitWithCall(10000, 15000, onePointFive)},
        {"detuned inside", UnitWithCall(10140, 15000, onePointFive)},   // 1.38 % off
        {"detuned outside", UnitWithCall(10000, 15300, onePointFive)},  // 1.96 % off
        {"far", UnitWithCall(12000, 15000, onePointFive)},
        {"switched off", switchedOff},
    };
    // Confirms that item 7 reads back as 1.5 % before the match percentages below are checked
    // against it.
    ASSERT_EQ(DecoderBandwidthPercent(units[0].image), 1.5);
    // The heard call is 1000.0 Hz then 1500.0 Hz. The detuned-inside unit is 14 Hz off tone 1,
    // 1.38 %, within 1.5 %, while the outside unit is 30 Hz off tone 2.
    HeardPage page{{1000.0, 1, 1}, HeardTone{1500.0, 2, 3}};
    const auto matches = MatchPage(page, units);
    // Only the three near units are listed: "far", 20 % off tone 1, and the switched-off unit do
    // not appear.
    ASSERT_EQ(matches.size(), 3u);
    EXPECT_EQ(matches[0].unit, "exact");
    EXPECT_TRUE(matches[0].alerts);
    EXPECT_EQ(matches[1].unit, "detuned inside");
    EXPECT_TRUE(matches[1].alerts);
    EXPECT_EQ(matches[2].unit, "detuned outside");
    EXPECT_FALSE(matches[2].alerts);
    // 30 Hz off the stored 1530.0 Hz is 1.96 %, which exceeds the 1.5 % bandwidth by about 0.46 %.
    EXPECT_NEAR(matches[2].MissedByPercent(), 100 * 30 / 1530.0 - 1.5, 1e-9);
    EXPECT_EQ(matches[2].call, "call 1");

    // A single 8 s tone at 1000 Hz with no tone 2, heard as a group call.
    HeardPage groupPage{{1000.0, 1, 8}, std::nullopt};
    EXPECT_TRUE(MatchPage(groupPage, units).empty());  // every group call of the default image is off
}

}  // namespace
}  // namespace zr
