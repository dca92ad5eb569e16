/*
 * Builds test-page audio and checks what it is built from. Stretches turns each page into tone and
 * silence stretches by the timing, and MakePageSignal renders them as float samples, keeping one
 * phase across tone joins, ramping edges next to silence and gliding the frequency where two tones
 * meet. CheckPageTiming and CheckPageTones hold timing and tones inside limits that the
 * static_assert ties to the decoder's own borders; MakePageSignal itself checks nothing.
 * PageOfCall and PageOfGroupCall read a page's tones and switch bit from the pager image.
 * FadeOutAt cuts 16-bit playback short along the same ramp length.
 */
#include "test_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "image_offsets.h"
#include "page_decoder.h"
#include "tone_entry.h"

namespace zr {
namespace {

// Length of every rise, fall and glide; at 48000 samples per second that is 240 samples, and
// MakePageSignal shortens it to a third of a stretch that is too short for it.
constexpr double kRampSeconds = 0.005;

// The timing a page is made with stays clear of the borders between what a pager, and the decoder,
// take for a call's tone, a group call's tone, a call's gap and two pages run together, by more
// than a tone's length is measured off, so that every page made decodes as sent.
constexpr double kShortestCallToneMade = 0.4;
constexpr double kLongestCallToneMade = 4.5;
constexpr double kShortestGroupToneMade = 5.0;
constexpr double kLongestGapMade = 1.25;
constexpr double kShortestPauseMade = 0.5;
constexpr double kLongestMade = 60;
static_assert(kShortestCallToneMade > kShortestCallTone && kLongestCallToneMade + 0.25 <= kLongestCallTone &&
              kShortestGroupToneMade - 0.25 >= kLongestCallTone && kLongestGapMade + 0.25 <= kLongestGap &&
              kShortestPauseMade - 0.25 >= kLongestDropout);

// A stretch of the signal: a tone, or silence when `hz` is 0.
struct Stretch {
    // MakePageSignal tests for exactly 0 to tell silence from a tone.
    double hz = 0;
    std::size_t samples = 0;
};

// Prints tenths of a hertz with one decimal: 2853 gives "285.3".
std::string Tenths(double tenths) {
    char text[24];
    std::snprintf(text, sizeof text, "%.1f", tenths / 10.0);
    return text;
}
std::string Hz(double tenths) { return Tenths(tenths) + " Hz"; }

// The tone and why it cannot be sent, when it cannot.
std::optional<std::string> WhyToneIsNotSent(std::uint16_t tenths, unsigned rate) {
    // Both reasons can apply; the second is joined to the first with ", and ".
    std::string why;
    if (tenths < kLowestToneTenths || tenths > kHighestToneTenths)
        why = "lies outside " + Tenths(kLowestToneTenths) + ".." + Hz(kHighestToneTenths) + ", the tones the pager decodes";
    // Half the rate in tenths of a hertz is rate * 5: at 8000 samples per second that is 40000
    // tenths, printed as "4000.0 Hz".
    if (tenths >= 5.0 * rate)
        why += (why.empty() ? "" : ", and ") + std::string("is at or above ") + Hz(5.0 * rate) + ", half the rate of " +
               std::to_string(rate) + " samples per second, and would sound as another tone";
    if (why.empty()) return std::nullopt;
    return Hz(tenths) + " " + why;
}

// Rises smoothly from 0 to 1 over u in 0..1, passing 0.5 at u = 0.5; u outside that range is
// clamped, giving 0 or 1.
double RaisedCosine(double u) { return 0.5 - 0.5 * std::cos(std::numbers::pi * std::clamp(u, 0.0, 1.0)); }

// The pause goes only between pages, never before the first or after the last. add drops stretches
// that round to no samples, so a gap of 0 leaves tone 1 directly beside tone 2, and MakePageSignal
// then treats that as a tone-to-tone glide.
std::vector<Stretch> Stretches(const std::vector<Page>& pages, const PageTiming& timing) {
    std::vector<Stretch> stretches;
    auto add = [&](double hz, double seconds) {
        const std::size_t samples = SampleCount(seconds, timing.rate);
        if (samples > 0) stretches.push_back({hz, samples});
    };
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i > 0) add(0, timing.pauseSeconds);
        const Page& page = pages[i];
        if (page.tone2Tenths) {
            add(page.tone1Tenths / 10.0, timing.tone1Seconds);
            add(0, timing.gapSeconds);
            add(*page.tone2Tenths / 10.0, timing.tone2Seconds);
        } else {
            add(page.tone1Tenths / 10.0, timing.groupSeconds);
        }
    }
    return stretches;
}

}  // namespace

// Calls count from 1, so call n's switch is bit n - 1 of the call enable bits.
Page PageOfCall(const PagerImage& image, unsigned call) {
    return {"call " + std::to_string(call), GetWord16(image, ToneFrequencyOffset({ToneKind::Tone1, call})),
            GetWord16(image, ToneFrequencyOffset({ToneKind::Tone2, call})),
            GetImageBits(image, kCallEnablesOffset, call - 1, 1) != 0};
}

Page PageOfGroupCall(const PagerImage& image, unsigned group) {
    return {"group " + std::to_string(group), GetWord16(image, ToneFrequencyOffset({ToneKind::Group, group})),
            std::nullopt, GetImageBits(image, kGroupEnablesOffset, group - 1, 1) != 0};
}

std::optional<std::string> CheckPageTiming(const PageTiming& timing) {
    // isfinite rejects NaN and infinities, which would otherwise slip past both comparisons.
    auto within = [](double value, double low, double high) { return std::isfinite(value) && value >= low && value <= high; };
    // The checks run in this order and only the first failure is reported.
    if (!within(timing.tone1Seconds, kShortestCallToneMade, kLongestCallToneMade) ||
        !within(timing.tone2Seconds, kShortestCallToneMade, kLongestCallToneMade))
        return "a call's tone lasts from 0.4 to 4.5 seconds: a shorter one is not heard for sure, a longer one is taken "
               "for a group call";
    if (!within(timing.groupSeconds, kShortestGroupToneMade, kLongestMade))
        return "a group call's tone lasts from 5 to 60 seconds: a pager takes a shorter one for a call's tone";
    if (!within(timing.gapSeconds, 0, kLongestGapMade))
        return "the gap between a call's tones lasts from 0 to 1.25 seconds: a pager waits no longer for tone 2";
    if (!within(timing.pauseSeconds, kShortestPauseMade, kLongestMade))
        return "the pause between stacked pages lasts from 0.5 to 60 seconds: a pager hears pages closer together as "
               "one";
    if (!within(timing.levelDbfs, -60, 0)) return "the level lies from -60 to 0 dBFS";
    if (timing.rate < 8000 || timing.rate > 192000) return "the rate lies from 8000 to 192000 samples per second";
    return std::nullopt;
}

// Reports the first tone that fails, in page order; "tone 1" is named only for two-tone pages, so
// a group call reads like "group 1: 6000.0 Hz lies outside ...".
std::optional<std::string> CheckPageTones(const std::vector<Page>& pages, unsigned rate) {
    for (const Page& page : pages) {
        if (const auto why = WhyToneIsNotSent(page.tone1Tenths, rate))
            return page.name + ": " + (page.tone2Tenths ? "tone 1 " : "") + *why;
        if (page.tone2Tenths)
            if (const auto why = WhyToneIsNotSent(*page.tone2Tenths, rate)) return page.name + ": tone 2 " + *why;
    }
    return std::nullopt;
}

// The gain falls from near 1 to near 0 over one ramp, starting from the sample at `at`, and
// samples past the ramp are left as they are. The end is clamped to the buffer; at 48000 samples
// per second the result is at + 240, and `at` itself when `at` is already past the end.
std::size_t FadeOutAt(std::span<std::int16_t> pcm, std::size_t at, unsigned rate) {
    const std::size_t fall = SampleCount(kRampSeconds, rate);
    const std::size_t end = std::min(pcm.size(), at + fall);
    for (std::size_t n = at; n < end; ++n)
        pcm[n] = static_cast<std::int16_t>(std::lround(pcm[n] * RaisedCosine(1.0 - (n - at + 0.5) / static_cast<double>(fall))));
    return std::max(at, end);
}

// Negative lengths count as 0; 1.0 s at 48000 gives 48000 samples, and 0.00001 s at 8000 rounds to
// 0.
std::size_t SampleCount(double seconds, unsigned rate) {
    return static_cast<std::size_t>(std::llround(std::max(0.0, seconds) * rate));
}

std::vector<float> MakePageSignal(const std::vector<Page>& pages, const PageTiming& timing) {
    const std::vector<Stretch> stretches = Stretches(pages, timing);
    // dBFS to a linear peak: -6 dBFS gives about 0.501.
    const double amplitude = std::pow(10.0, timing.levelDbfs / 20.0);
    const double rate = timing.rate;
    std::size_t total = 0;
    for (const Stretch& s : stretches) total += s.samples;
    // The buffer starts zeroed, so silent stretches need only advance `at`.
    std::vector<float> samples(total, 0.0f);

    double phase = 0;  // cycles, kept in 0..1: the tone runs on across a join
    std::size_t at = 0;
    for (std::size_t i = 0; i < stretches.size(); ++i) {
        const Stretch& s = stretches[i];
        if (s.hz == 0) {
            at += s.samples;
            // After silence each tone starts again from phase 0.
            phase = 0;
            continue;
        }
        // At 48000 samples per second the ramp is 240 samples, but a 600-sample stretch gets 200.
        const double ramp = std::min(kRampSeconds * rate, s.samples / 3.0);
        const bool risesFromSilence = i == 0 || stretches[i - 1].hz == 0;
        const bool fallsToSilence = i + 1 == stretches.size() || stretches[i + 1].hz == 0;
        // A join glides along a raised cosine over one ramp, centred on the join: the first half in
        // the earlier tone, the second in the later one.
        const double previousHz = risesFromSilence ? s.hz : stretches[i - 1].hz;
        const double nextHz = fallsToSilence ? s.hz : stretches[i + 1].hz;
        for (std::size_t n = 0; n < s.samples; ++n) {
            const double t = n + 0.5;             // sample centre, in samples from the stretch's start
            const double fromEnd = s.samples - t;
            double gain = 1;
            if (risesFromSilence) gain *= RaisedCosine(t / ramp);
            if (fallsToSilence) gain *= RaisedCosine(fromEnd / ramp);
            double hz = s.hz;
            // At t = 0 the frequency is halfway between the previous tone and this one
            // (RaisedCosine(0.5)); by t = ramp / 2 it has reached s.hz. The earlier stretch's end
            // reaches the same halfway point, so the frequency never jumps.
            if (t < ramp / 2) hz = previousHz + (s.hz - previousHz) * RaisedCosine(0.5 + t / ramp);
            if (fromEnd < ramp / 2) hz = s.hz + (nextHz - s.hz) * RaisedCosine(0.5 - fromEnd / ramp);
            samples[at + n] = static_cast<float>(amplitude * gain * std::sin(2 * std::numbers::pi * phase));
            // The phase advances by the frequency of the moment, so a glide stays continuous in
            // phase.
            phase += hz / rate;
            // Wrapping to 0..1 keeps the phase small enough to stay precise over long tones.
            phase -= std::floor(phase);
        }
        at += s.samples;
    }
    return samples;
}

}  // namespace zr
