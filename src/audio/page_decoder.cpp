#include "page_decoder.h"

#include <fftw3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

namespace zr {
namespace {

constexpr double kLowestHz = 250;
constexpr double kHighestHz = 3600;
constexpr double kFrameSeconds = 0.17;
// A frame holds a tone when its strongest bin stands this far (power ratio, 20 dB) above the
// median bin of the band: far above what noise reaches in any one of the band's hundreds of bins.
constexpr double kPeakOverMedian = 100;
// A page's tone is pure: nothing else in the band within 12 dB of it (power ratio 16). A voice's
// harmonics, chords and music stand closer together and are no tone.
constexpr double kPeakOverOthers = 16;
constexpr std::size_t kMainLobeBins = 4;  // the Hann window's main lobe and near leakage
// A frame continues a tone when its frequency lies this near the tone's mean so far; a drifting or
// gliding sound (speech, a whistle) leaves it within a few frames.
constexpr double kTrackRelative = 0.003;
constexpr double kTrackHz = 1.0;
// Frames whose window reaches past the tone's start or end are left out of its frequency.
constexpr std::size_t kEdgeFrames = 2;
// Amplitudes scale with the recording's level, so a division by their difference is kept from zero
// by nothing larger than the smallest number.
constexpr double kTiniest = std::numeric_limits<double>::min();
// The tones of a call lie at least this far apart (percent of the higher): closer tones are one
// sound wandering, such as noise a few hertz wide, which a pager's decoder cannot part either.
constexpr double kLeastCallSpacingPercent = 2.0;
// Tones chained by short gaps are paired once the chain ends; a chain this long is paired at once,
// so that endless alternating tones hold no more than this in memory.
constexpr std::size_t kLongestChain = 64;

std::size_t FrameLength(unsigned rate) {
    std::size_t n = 256;
    while (n * 1.5 < kFrameSeconds * rate) n *= 2;
    return n;
}

// The largest magnitude among the samples, kept in four running maxima so that they overlap.
float PeakOf(const float* samples, std::size_t count) {
    std::array<float, 4> peaks{};
    std::size_t n = 0;
    for (; n + 4 <= count; n += 4)
        for (std::size_t i = 0; i < 4; ++i) peaks[i] = std::max(peaks[i], std::abs(samples[n + i]));
    for (; n < count; ++n) peaks[0] = std::max(peaks[0], std::abs(samples[n]));
    return std::max(std::max(peaks[0], peaks[1]), std::max(peaks[2], peaks[3]));
}

double EndSeconds(const HeardTone& tone) { return tone.startSeconds + tone.seconds; }

// Near enough in frequency to be one tone: what a frame must keep to continue a tone.
bool SameFrequency(double a, double b) { return std::abs(a - b) <= kTrackRelative * std::max(a, b) + kTrackHz; }

bool FarEnoughForACall(double a, double b) { return std::abs(a - b) >= kLeastCallSpacingPercent / 100 * std::max(a, b); }

double WrapPhase(double phase) { return phase - 2 * std::numbers::pi * std::round(phase / (2 * std::numbers::pi)); }

// A tone being heard: its frames so far.
struct Track {
    double firstCentre = 0;
    std::size_t bin = 0;
    std::size_t frames = 0;
    double trackHzSum = 0;  // coarse frequencies, for following the tone
    // Fine frequencies and amplitudes of the frames away from the edges; the last kEdgeFrames wait
    // here until a later frame shows they are not the end.
    double hzSum = 0, amplitudeSum = 0;
    std::size_t interior = 0;
    std::array<double, kEdgeFrames> pendingHz{}, pendingAmplitude{};
    // Amplitudes at the tone's bin: the frame before it and its first frames; its last frames.
    std::array<double, 4> rise{};
    std::array<double, 3> fall{};
    double allHzSum = 0;  // every frame's fine frequency, for a tone too short to have an interior

    double TrackHz() const { return trackHzSum / frames; }
};

}  // namespace

struct PageDecoder::State {
    unsigned rate;
    std::size_t length, hop, lowBin, highBin;
    std::vector<float> window;
    float* input = nullptr;
    fftwf_complex* spectrum = nullptr;
    fftwf_plan plan = nullptr;
    // Each frame is scaled to a peak of 1 before its transform, so that a recording of any level
    // (floats scaled far past full scale, or far below it) neither overflows nor vanishes; the
    // level scales amplitudes back where frames are compared.
    double level = 1;
    std::vector<std::complex<float>> previous;  // the last frame's spectrum, scaled as it was
    double previousLevel = 1;
    float earlierHalfPeak = 0;  // the peak of the half frame of silence ahead of the recording
    bool havePrevious = false;
    // Half a frame of silence goes ahead of the recording, so that a tone sounding from its first
    // sample rises through a frame as it does anywhere else.
    std::vector<float> buffer;
    std::ptrdiff_t consumed = 0;  // samples of the recording before buffer[0]
    std::vector<float> powers;
    std::optional<Track> track;
    std::optional<HeardTone> held;  // the last tone heard, until it is clear it does not resume
    std::vector<HeardTone> chain;   // call-length tones, each within a call's gap of the one before
    std::vector<HeardPage> pages;

    explicit State(unsigned r) : rate(r), length(FrameLength(r)), hop(length / 2) {
        lowBin = static_cast<std::size_t>(std::ceil(kLowestHz * length / rate));
        highBin = std::min(length / 2 - 1, static_cast<std::size_t>(kHighestHz * length / rate));
        window.resize(length);
        for (std::size_t n = 0; n < length; ++n)
            window[n] = static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * n / length));
        input = fftwf_alloc_real(length);
        spectrum = fftwf_alloc_complex(length / 2 + 1);
        plan = fftwf_plan_dft_r2c_1d(static_cast<int>(length), input, spectrum, FFTW_ESTIMATE);
        previous.resize(length / 2 + 1);
        buffer.assign(hop, 0.0f);
        consumed = -static_cast<std::ptrdiff_t>(hop);
    }
    ~State() {
        fftwf_destroy_plan(plan);
        fftwf_free(spectrum);
        fftwf_free(input);
    }

    std::complex<float> Bin(std::size_t k) const { return {spectrum[k][0], spectrum[k][1]}; }
    double ScaledAmplitude(std::size_t k) const { return std::abs(Bin(k)); }
    double Amplitude(std::size_t k) const { return ScaledAmplitude(k) * level; }
    double Seconds(double sample) const { return sample / rate; }

    void Frame(const float* samples, double centreSample) {
        // Frames overlap by half: the first half's peak is the last frame's second half's.
        const float laterHalfPeak = PeakOf(samples + hop, length - hop);
        const float peakSample = std::max(earlierHalfPeak, laterHalfPeak);
        earlierHalfPeak = laterHalfPeak;
        // A peak below the smallest normal float is silence: its inverse would not be a number.
        level = peakSample >= std::numeric_limits<float>::min() ? peakSample : 1.0;
        const auto scale = static_cast<float>(1 / level);
        for (std::size_t n = 0; n < length; ++n) input[n] = samples[n] * scale * window[n];
        fftwf_execute(plan);
        powers.resize(highBin - lowBin + 1);
        std::size_t peak = lowBin;
        for (std::size_t k = lowBin; k <= highBin; ++k) {
            powers[k - lowBin] = std::norm(Bin(k));
            if (powers[k - lowBin] > powers[peak - lowBin]) peak = k;
        }
        const float peakPower = powers[peak - lowBin];
        const double peakBin = peak > lowBin && peak < highBin ? CoarseHz(peak) * length / rate : static_cast<double>(peak);
        const float otherPower = StrongestBesideHarmonics(peakBin);
        std::nth_element(powers.begin(), powers.begin() + powers.size() / 2, powers.end());
        const bool tone = peakPower > 0 && peakPower > kPeakOverMedian * powers[powers.size() / 2] &&
                          peakPower > kPeakOverOthers * otherPower && peak > lowBin && peak < highBin;
        const double centre = Seconds(centreSample);
        if (tone) {
            const double coarse = CoarseHz(peak);
            if (track && std::abs(coarse - track->TrackHz()) > kTrackRelative * track->TrackHz() + kTrackHz) EndTrack(centre);
            if (!track) StartTrack(peak, centre);
            Continue(*track, peak, coarse);
        } else if (track) {
            EndTrack(centre);
        } else {
            Settle(centre);
        }
        for (std::size_t k = 0; k < previous.size(); ++k) previous[k] = Bin(k);
        previousLevel = level;
        havePrevious = true;
    }

    // The strongest power of the band outside the main lobes of the peak and of its harmonics, which
    // an overdriven, clipped tone brings with it and which are therefore no other sound. Reads
    // `powers` before they are reordered.
    float StrongestBesideHarmonics(double peakBin) const {
        float strongest = 0;
        std::size_t k = lowBin;
        for (double multiple = 1; k <= highBin; ++multiple) {
            const double lobeLow = multiple * peakBin - kMainLobeBins, lobeHigh = multiple * peakBin + kMainLobeBins;
            for (; k <= highBin && static_cast<double>(k) < lobeLow; ++k) strongest = std::max(strongest, powers[k - lowBin]);
            while (static_cast<double>(k) <= lobeHigh) ++k;
        }
        return strongest;
    }

    // The peak's frequency from the log amplitudes of it and its neighbours (a Gaussian fit).
    double CoarseHz(std::size_t k) const {
        const double a = std::log(ScaledAmplitude(k - 1) + 1e-20), b = std::log(ScaledAmplitude(k) + 1e-20),
                     c = std::log(ScaledAmplitude(k + 1) + 1e-20);
        const double denominator = a - 2 * b + c;
        const double offset = denominator < 0 ? std::clamp(0.5 * (a - c) / denominator, -0.5, 0.5) : 0.0;
        return (k + offset) * rate / length;
    }

    // The frequency from how far the bin's phase turned since the last frame, half a frame ago.
    double FineHz(std::size_t k) const {
        if (!havePrevious) return CoarseHz(k);
        const double turned = std::arg(Bin(k)) - std::arg(previous[k]) - std::numbers::pi * static_cast<double>(k);
        return (k + WrapPhase(turned) / std::numbers::pi) * rate / length;
    }

    void StartTrack(std::size_t peak, double centre) {
        track.emplace();
        track->bin = peak;
        track->firstCentre = centre;
        track->rise[0] = havePrevious ? std::abs(previous[peak]) * previousLevel : 0.0;
    }

    void Continue(Track& t, std::size_t peak, double coarse) {
        const double amplitude = Amplitude(peak);
        const double fine = FineHz(peak);
        ++t.frames;
        t.trackHzSum += coarse;
        t.allHzSum += fine;
        if (t.frames < t.rise.size()) t.rise[t.frames] = amplitude;
        std::shift_left(t.fall.begin(), t.fall.end(), 1);
        t.fall.back() = amplitude;
        if (t.frames > 2 * kEdgeFrames) {  // the oldest pending frame is neither among the first nor the last
            t.hzSum += t.pendingHz[0];
            t.amplitudeSum += t.pendingAmplitude[0];
            ++t.interior;
        }
        std::shift_left(t.pendingHz.begin(), t.pendingHz.end(), 1);
        std::shift_left(t.pendingAmplitude.begin(), t.pendingAmplitude.end(), 1);
        if (t.frames > kEdgeFrames) {
            t.pendingHz.back() = fine;
            t.pendingAmplitude.back() = amplitude;
        }
        t.bin = peak;
    }

    // The tone ends before the frame centred at `centre`, whose spectrum is at hand.
    void EndTrack(double centre) {
        Track t = *track;
        track.reset();
        const double hopSeconds = Seconds(static_cast<double>(hop));
        const double half = 0.5 * (t.interior ? t.amplitudeSum / t.interior : *std::max_element(t.rise.begin() + 1, t.rise.end()));
        // Where the amplitude crosses half its steady value: there the window is half in the tone.
        double start = t.firstCentre - hopSeconds / 2;
        for (std::size_t i = 1; i < t.rise.size() && i <= t.frames; ++i) {
            if (t.rise[i] >= half) {
                const double fraction = (half - t.rise[i - 1]) / std::max(t.rise[i] - t.rise[i - 1], kTiniest);
                start = t.firstCentre + hopSeconds * (static_cast<double>(i) - 2 + std::clamp(fraction, 0.0, 1.0));
                break;
            }
        }
        const double lastCentre = centre - hopSeconds;
        std::array<double, 4> fall{t.fall[0], t.fall[1], t.fall[2], Amplitude(t.bin)};
        double end = lastCentre + hopSeconds / 2;
        const std::size_t known = std::min<std::size_t>(t.frames, 3);
        for (std::size_t i = 3; i-- > 3 - known;) {
            if (fall[i] >= half) {
                const double fraction = (fall[i] - half) / std::max(fall[i] - fall[i + 1], kTiniest);
                end = lastCentre + hopSeconds * (static_cast<double>(i) - 2 + std::clamp(fraction, 0.0, 1.0));
                break;
            }
        }
        const double hz = t.interior ? t.hzSum / t.interior : t.allHzSum / t.frames;
        start = std::max(0.0, start);
        Heard({hz, start, std::max(0.0, end - start)});
    }

    // A stretch of tone heard: the same tone again after a short fade joins it.
    void Heard(const HeardTone& tone) {
        if (held && tone.startSeconds - EndSeconds(*held) <= kLongestDropout && SameFrequency(held->hz, tone.hz)) {
            held->hz = (held->hz * held->seconds + tone.hz * tone.seconds) / (held->seconds + tone.seconds);
            held->seconds = EndSeconds(tone) - held->startSeconds;
            return;
        }
        ReleaseHeld();
        held = tone;
    }

    // Silence at `centre`: a tone heard from here on starts no earlier than a frame before it, so the
    // tone held and the chain are settled once that is too late to resume or extend them, and their
    // pages are taken without waiting for the next tone.
    void Settle(double centre) {
        const double earliestNextStart = centre - Seconds(static_cast<double>(length));
        if (held && earliestNextStart - EndSeconds(*held) > kLongestDropout) ReleaseHeld();
        if (!held && !chain.empty() && earliestNextStart - EndSeconds(chain.back()) > kLongestGap) PairChain();
    }

    void ReleaseHeld() {
        if (held) Whole(*held);
        held.reset();
    }

    // A whole tone: a group call when too long for a call, else a link of the chain of call tones.
    // One too short for a call's tone still stands between the tones either side of it.
    void Whole(const HeardTone& tone) {
        if (tone.seconds < kShortestCallTone) {
            PairChain();
            return;
        }
        if (!chain.empty() && tone.startSeconds - EndSeconds(chain.back()) > kLongestGap) PairChain();
        if (tone.seconds > kLongestCallTone) {
            PairChain();
            pages.push_back({tone, std::nullopt});
            return;
        }
        chain.push_back(tone);
        if (chain.size() == kLongestChain) PairChain();
    }

    // The chain read as a pager decodes it: each tone 2 with the tone just before it, two like tones
    // never a call. Of the ways to read it, the one that explains the most of it as calls, so a stray
    // tone before or after a call is left over rather than taking one of the call's tones.
    void PairChain() {
        struct Reading {
            std::size_t calls = 0;
            double seconds = 0;  // of tone explained as calls
            bool pairsLast = false;
            bool operator<(const Reading& o) const { return calls != o.calls ? calls < o.calls : seconds < o.seconds; }
        };
        std::vector<Reading> best(chain.size() + 1);  // best[i]: the best reading of the first i tones
        for (std::size_t i = 1; i <= chain.size(); ++i) {
            best[i] = {best[i - 1].calls, best[i - 1].seconds, false};
            if (i >= 2 && FarEnoughForACall(chain[i - 2].hz, chain[i - 1].hz)) {
                const Reading paired{best[i - 2].calls + 1, best[i - 2].seconds + chain[i - 2].seconds + chain[i - 1].seconds, true};
                if (best[i] < paired) best[i] = paired;
            }
        }
        std::vector<HeardPage> read;
        for (std::size_t i = chain.size(); i > 0;) {
            if (best[i].pairsLast) {
                read.push_back({chain[i - 2], chain[i - 1]});
                i -= 2;
            } else {
                --i;
            }
        }
        pages.insert(pages.end(), read.rbegin(), read.rend());
        chain.clear();
    }
};

PageDecoder::PageDecoder(unsigned rate) : state_(std::make_unique<State>(rate)) {}
PageDecoder::~PageDecoder() = default;

void PageDecoder::Feed(std::span<const float> samples) {
    State& s = *state_;
    // A sample that is no number (a broken float recording) is silence.
    const std::size_t kept = s.buffer.size();
    s.buffer.resize(kept + samples.size());
    std::transform(samples.begin(), samples.end(), s.buffer.begin() + static_cast<std::ptrdiff_t>(kept),
                   [](float x) { return std::abs(x) <= std::numeric_limits<float>::max() ? x : 0.0f; });
    std::size_t at = 0;
    while (at + s.length <= s.buffer.size()) {
        s.Frame(s.buffer.data() + at, static_cast<double>(s.consumed + static_cast<std::ptrdiff_t>(at)) + s.length / 2.0);
        at += s.hop;
    }
    s.buffer.erase(s.buffer.begin(), s.buffer.begin() + static_cast<std::ptrdiff_t>(at));
    s.consumed += static_cast<std::ptrdiff_t>(at);
}

void PageDecoder::Finish() {
    State& s = *state_;
    // Silence after the end lets the last tone fall away as it does before any other frame.
    const std::vector<float> silence(s.length, 0.0f);
    Feed(silence);
    if (s.track) s.EndTrack(s.Seconds(static_cast<double>(s.consumed) + s.length / 2.0));
    s.ReleaseHeld();
    s.PairChain();
}

std::vector<HeardPage> PageDecoder::TakePages() {
    std::vector<HeardPage> pages;
    pages.swap(state_->pages);
    return pages;
}

std::vector<HeardPage> DecodePages(std::span<const float> samples, unsigned rate) {
    PageDecoder decoder(rate);
    decoder.Feed(samples);
    decoder.Finish();
    return decoder.TakePages();
}

}  // namespace zr
