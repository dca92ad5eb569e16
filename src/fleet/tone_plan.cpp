/*
 * Checks a fleet's tone plan for calls that would page the wrong pagers. CheckTonePlan builds a
 * PlanIndex of every switched-on tone, keyed by frequency in tenths of a hertz. It then runs four
 * checks in order, each appending PlanProblems: the same call pair in several units, call pairs a
 * unit's decoder still accepts, call tones on or near a group call tone, and tones too close
 * within one unit. Each problem holds the unit names, a full and a brief sentence, and the tones
 * involved, answering and paging.
 */
#include "tone_plan.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <map>
#include <utility>

#include "decoder_bandwidth.h"
#include "encodings.h"
#include "fleet_check.h"
#include "image_offsets.h"
#include "number_text.h"

namespace zr {

// Enables are one bit per call or group call, at bit index - 1; a Tone1 or Tone2 field reads its
// call's bit, so both tones of a call are on or off together.
bool ToneSwitchedOn(const PagerImage& image, ToneField field) {
    return field.kind == ToneKind::Group ? GetImageBits(image, kGroupEnablesOffset, field.index - 1, 1) == 1
                                         : GetImageBits(image, kCallEnablesOffset, field.index - 1, 1) == 1;
}

// The frequency is a 16-bit word in tenths of a hertz: 5623 is 562.3 Hz.
std::uint16_t ToneTenths(const PagerImage& image, ToneField field) {
    return GetWord16(image, ToneFrequencyOffset(field));
}

namespace {

using TonePair = std::pair<std::uint16_t, std::uint16_t>;

// The fleet's switched-on tones indexed by tone, so that the tones a decoder takes for one of its
// own are found as a range instead of by comparing every unit with every other.
struct PlanIndex {
    std::map<TonePair, std::vector<PlanTone>> calls;            // tone 1 of each switched-on call
    std::map<std::uint16_t, std::vector<PlanTone>> callTones;   // both tones of each switched-on call
    std::map<std::uint16_t, std::vector<PlanTone>> groups;      // each switched-on group call
    std::vector<double> bandwidths;                              // each unit's, in percent
};

TonePair CallPair(const PagerImage& image, unsigned call) {
    return {ToneTenths(image, {ToneKind::Tone1, call}), ToneTenths(image, {ToneKind::Tone2, call})};
}

// Units are taken in roster order, so every list in the index is in roster order, with a unit's
// entries together.
PlanIndex IndexPlan(const std::vector<UnitImage>& units) {
    PlanIndex index;
    for (std::size_t u = 0; u < units.size(); ++u) {
        const PagerImage& image = units[u].image;
        // A byte that selects no bandwidth leaves the decoder taking only its tones themselves.
        index.bandwidths.push_back(DecoderBandwidthPercent(image).value_or(0.0));
        // A unit with refusals adds no tones, but its bandwidth is pushed first, so bandwidths
        // stays indexed by unit position.
        if (!units[u].refusals.empty()) continue;
        // Each call is indexed once under its pair, as its Tone1 field, and under each of its two
        // tones in callTones.
        for (unsigned c = 1; c <= kCalls; ++c) {
            if (!ToneSwitchedOn(image, {ToneKind::Tone1, c})) continue;
            index.calls[CallPair(image, c)].push_back({u, {ToneKind::Tone1, c}});
            for (const ToneKind kind : {ToneKind::Tone1, ToneKind::Tone2})
                index.callTones[ToneTenths(image, {kind, c})].push_back({u, {kind, c}});
        }
        for (unsigned g = 1; g <= kGroupCalls; ++g)
            if (ToneSwitchedOn(image, {ToneKind::Group, g}))
                index.groups[ToneTenths(image, {ToneKind::Group, g})].push_back({u, {ToneKind::Group, g}});
    }
    return index;
}

// The roster's own name for a tone: its column key.
std::string SlotKey(ToneField field) {
    // For example {Tone2, 3} gives "call3.tone2".
    switch (field.kind) {
    case ToneKind::Tone1: return "call" + std::to_string(field.index) + ".tone1";
    case ToneKind::Tone2: return "call" + std::to_string(field.index) + ".tone2";
    case ToneKind::Group: return "group" + std::to_string(field.index) + ".tone";
    }
    return {};
}

std::string Hertz(std::uint16_t tenths) { return ToneText(tenths) + " Hz"; }
std::string PairText(TonePair pair) { return ToneText(pair.first) + "/" + ToneText(pair.second) + " Hz"; }

// How many names a list holds: all of them, or a few and how many more.
constexpr std::size_t kAllNames = SIZE_MAX;
constexpr std::size_t kBriefNames = 3;

// "A", "A and B", "A, B and C"; a list of `count` of which only the first are named, "A, B, C and 9
// more".
std::string JoinAnd(const std::vector<std::string>& named, std::size_t count) {
    std::string text;
    // " and " goes before a name only when it is the last of `count`; otherwise the tail " and N
    // more" closes the list.
    for (std::size_t i = 0; i < named.size(); ++i)
        text += (i == 0 ? "" : i + 1 == count ? " and " : ", ") + named[i];
    if (named.size() < count) text += " and " + std::to_string(count - named.size()) + " more";
    return text;
}

// "A call1", "A call1.tone2", "A group call 1".
std::string ToneName(const std::vector<UnitImage>& units, const PlanTone& tone, bool wholeCall) {
    const std::string& unit = units[tone.unit].name;
    if (tone.field.kind == ToneKind::Group) return unit + " group call " + std::to_string(tone.field.index);
    return wholeCall ? unit + " call" + std::to_string(tone.field.index) : unit + " " + SlotKey(tone.field);
}

std::string Names(const std::vector<UnitImage>& units, const std::vector<PlanTone>& tones, bool wholeCalls,
                  std::size_t most) {
    std::vector<std::string> names;
    // With kAllNames every tone is named; with kBriefNames only the first three are, and JoinAnd
    // counts the rest.
    for (std::size_t i = 0; i < tones.size() && i < most; ++i) names.push_back(ToneName(units, tones[i], wholeCalls));
    return JoinAnd(names, tones.size());
}

std::vector<std::size_t> UnitsOf(const std::vector<PlanTone>& tones) {
    std::vector<std::size_t> indices;
    for (const auto& tone : tones) indices.push_back(tone.unit);
    // Sorted and without duplicates: the units, not the tones.
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    return indices;
}

std::vector<std::string> UnitNames(const std::vector<UnitImage>& units, const std::vector<PlanTone>& tones) {
    std::vector<std::string> names;
    for (const std::size_t u : UnitsOf(tones)) names.push_back(units[u].name);
    return names;
}

// The tones of `tones` that meet a unit of `units` other than their own: a unit's own tones near one
// another are the spacing rule's concern, but every other unit of a shared call or group call
// still answers them.
std::vector<PlanTone> MeetingOthers(const std::vector<PlanTone>& tones, const std::vector<std::size_t>& units) {
    // With several units, every tone meets one of them besides its own. With one unit, that unit's
    // tones are dropped, so tones of units 2 and 5 against units {2} keep only unit 5's. With no
    // unit, nothing is kept.
    if (units.size() > 1) return tones;
    std::vector<PlanTone> kept;
    for (const auto& tone : tones)
        if (!units.empty() && tone.unit != units.front()) kept.push_back(tone);
    return kept;
}

// Both tones of each call.
std::vector<PlanTone> WholeCalls(const std::vector<PlanTone>& calls) {
    std::vector<PlanTone> tones;
    for (const auto& call : calls) {
        tones.push_back({call.unit, {ToneKind::Tone1, call.field.index}});
        tones.push_back({call.unit, {ToneKind::Tone2, call.field.index}});
    }
    return tones;
}

// The problem told in full and in brief, from one sentence whose lists of names say `most` names.
template <class Sentence>
PlanProblem Problem(const std::vector<UnitImage>& units, const Sentence& say, std::vector<PlanTone> tones,
                    std::vector<PlanTone> answering = {}, std::vector<PlanTone> paging = {}) {
    // The unit names come from `tones`, sorted by unit position, and the sentence is built twice,
    // once with every name and once with the brief count.
    return {UnitNames(units, tones), say(kAllNames),         say(kBriefNames),
            std::move(tones),        std::move(answering), std::move(paging)};
}

// The heard tones a decoder of `percent` takes for `programmed`, a little wide: Decodes() decides.
std::pair<std::uint16_t, std::uint16_t> DecodedRange(std::uint16_t programmed, double percent) {
    // Example: 5000 (500.0 Hz) at 1.5 % spans 75, giving 4924 to 5076. The extra tenth on each
    // side keeps rounding from dropping an edge tone, and the ends are clamped to 0 and 65535.
    const double span = programmed * percent / 100.0;
    return {static_cast<std::uint16_t>(std::max(0.0, std::floor(programmed - span) - 1)),
            static_cast<std::uint16_t>(std::min(65535.0, std::ceil(programmed + span) + 1))};
}

bool Decodes(std::uint16_t heard, std::uint16_t programmed, double percent) {
    return ToneWithinBandwidth(heard / 10.0, programmed / 10.0, percent);
}

// "562.3 Hz and 562.5 Hz are 0.04 % apart".
std::string Apart(std::uint16_t heard, std::uint16_t programmed) {
    return Hertz(heard) + " and " + Hertz(programmed) + " are " +
           FormatFixed(ToneOffsetPercent(heard / 10.0, programmed / 10.0), 2) + " % apart";
}

// "Engine 2 decodes ± 1.5 %".
std::string Decoding(const std::vector<std::string>& units, double percent, std::size_t most) {
    const auto shown = static_cast<std::ptrdiff_t>(std::min(most, units.size()));
    return JoinAnd({units.begin(), units.begin() + shown}, units.size()) +
           (units.size() == 1 ? " decodes \u00b1 " : " decode \u00b1 ") + FormatFixed(percent, 1) + " %";
}

// The members of `tones` split by their unit's bandwidth, each share in roster order.
std::map<double, std::vector<PlanTone>> ByBandwidth(const PlanIndex& index, const std::vector<PlanTone>& tones) {
    std::map<double, std::vector<PlanTone>> shares;
    // Bandwidths are compared exactly as doubles, so each share holds units whose decoders take
    // the same range.
    for (const auto& tone : tones) shares[index.bandwidths[tone.unit]].push_back(tone);
    return shares;
}

void CheckSameIndividualCalls(const std::vector<UnitImage>& units, const PlanIndex& index,
                              std::vector<PlanProblem>& problems) {
    for (const auto& [pair, calls] : index.calls) {
        // Lists are in roster order, so equal first and last units mean every entry is that
        // unit's, including a pair held once.
        if (calls.front().unit == calls.back().unit) continue;  // one unit's calls only
        const auto say = [&](std::size_t most) {
            return Names(units, calls, true, most) + " are the same individual call " + PairText(pair);
        };
        // The answering and the paging side are both all the calls with that pair.
        problems.push_back(Problem(units, say, WholeCalls(calls), calls, calls));
    }
}

void ReportNearCall(const std::vector<UnitImage>& units, TonePair programmed, const std::vector<PlanTone>& calls,
                    double percent, TonePair heard, const std::vector<PlanTone>& paging,
                    std::vector<PlanProblem>& problems) {
    // Only heard calls of units other than the answering one count; if the answering calls come
    // from several units, every heard call does. With none left there is nothing to report.
    const auto pagers = MeetingOthers(paging, UnitsOf(calls));
    if (pagers.empty()) return;
    const auto answering = MeetingOthers(calls, UnitsOf(paging));
    std::vector<std::string> apart;
    // Only tones that differ get a distance; an equal tone needs none.
    if (heard.first != programmed.first) apart.push_back(Apart(heard.first, programmed.first));
    if (heard.second != programmed.second) apart.push_back(Apart(heard.second, programmed.second));
    const auto say = [&](std::size_t most) {
        std::string text = Names(units, answering, true, most) + " " + PairText(programmed) +
                           (answering.size() == 1 ? " answers" : " answer") + " the page of " +
                           Names(units, pagers, true, most) + " " + PairText(heard) + ": ";
        for (std::size_t i = 0; i < apart.size(); ++i) text += (i ? ", " : "") + apart[i];
        return text + "; " + Decoding(UnitNames(units, answering), percent, most);
    };
    auto tones = WholeCalls(answering);
    for (const auto& tone : WholeCalls(pagers)) tones.push_back(tone);
    problems.push_back(Problem(units, say, std::move(tones), answering, pagers));
}

// Calls of different tones that a decoder still takes for one of its own calls. Pairs are sorted by
// tone 1, then tone 2: the pairs a decoder takes are those in its tone 1 range and, for each tone 1
// there, in its tone 2 range, each found by a search.
void CheckNearIndividualCalls(const std::vector<UnitImage>& units, const PlanIndex& index,
                              std::vector<PlanProblem>& problems) {
    for (const auto& [programmed, calls] : index.calls)
        for (const auto& [percent, answering] : ByBandwidth(index, calls)) {
            const auto first = DecodedRange(programmed.first, percent);
            const auto second = DecodedRange(programmed.second, percent);
            // The search starts at the smallest pair both ranges allow. Each step then either
            // jumps ahead or takes a pair inside both ranges.
            auto at = index.calls.lower_bound({first.first, second.first});
            while (at != index.calls.end() && at->first.first <= first.second) {
                const TonePair heard = at->first;
                // Tone 2 below its range: jump to this tone 1's first pair in range.
                if (heard.second < second.first) {
                    at = index.calls.lower_bound({heard.first, second.first});
                } else if (heard.second > second.second) {
                    // Tone 2 above its range: go on to the next tone 1. At 65535 there is none,
                    // and adding 1 would wrap to 0 and start over.
                    if (heard.first == 65535) break;
                    at = index.calls.lower_bound({static_cast<std::uint16_t>(heard.first + 1), second.first});
                } else {
                    // The ranges are a little wide, so Decodes checks each tone exactly; the
                    // programmed pair itself is left to the same-call check.
                    if (heard != programmed && Decodes(heard.first, programmed.first, percent) &&
                        Decodes(heard.second, programmed.second, percent))
                        ReportNearCall(units, programmed, answering, percent, heard, at->second, problems);
                    ++at;
                }
            }
        }
}

void CheckCallsOnGroupTones(const std::vector<UnitImage>& units, const PlanIndex& index,
                            std::vector<PlanProblem>& problems) {
    // First pass: any call tone exactly equal to a group call tone, in any unit, that unit
    // included.
    for (const auto& [tone, groups] : index.groups) {
        const auto same = index.callTones.find(tone);
        if (same == index.callTones.end()) continue;
        const auto& calls = same->second;
        const auto say = [&](std::size_t most) {
            return Names(units, calls, false, most) + " " + Hertz(tone) + (calls.size() == 1 ? " is" : " are") +
                   " the tone of " + Names(units, groups, false, most);
        };
        std::vector<PlanTone> tones = calls;
        tones.insert(tones.end(), groups.begin(), groups.end());
        problems.push_back(Problem(units, say, std::move(tones), groups, calls));
    }
    // Second pass: call tones within a group call decoder's range but not equal to it. They must
    // come from units other than the group call's own when only one unit has that group call.
    for (const auto& [programmed, groups] : index.groups)
        for (const auto& [percent, groupsOfShare] : ByBandwidth(index, groups)) {
            const auto range = DecodedRange(programmed, percent);
            const auto groupUnits = UnitsOf(groupsOfShare);
            for (auto at = index.callTones.lower_bound(range.first); at != index.callTones.end() && at->first <= range.second;
                 ++at) {
                const std::uint16_t heard = at->first;
                if (heard == programmed || !Decodes(heard, programmed, percent)) continue;
                auto tones = MeetingOthers(at->second, groupUnits);
                if (tones.empty()) continue;
                // The group calls that sound are those of units other than the paging calls'
                // units.
                const auto sounding = MeetingOthers(groupsOfShare, UnitsOf(at->second));
                // `paging` is a copy made before `tones` gains the group calls and is moved away,
                // so the sentence names only the paging calls.
                const auto say = [&, paging = tones](std::size_t most) {
                    return Names(units, paging, false, most) + " " + Hertz(heard) +
                           (paging.size() == 1 ? " sounds " : " sound ") + Names(units, sounding, false, most) + " " +
                           Hertz(programmed) + ": " + Apart(heard, programmed) + "; " +
                           Decoding(UnitNames(units, sounding), percent, most);
                };
                auto paging = tones;
                tones.insert(tones.end(), sounding.begin(), sounding.end());
                problems.push_back(Problem(units, say, std::move(tones), sounding, std::move(paging)));
            }
        }
}

void CheckSpacingWithinUnits(const std::vector<UnitImage>& units, std::vector<PlanProblem>& problems) {
    for (std::size_t u = 0; u < units.size(); ++u) {
        const UnitImage& unit = units[u];
        if (!unit.refusals.empty()) continue;
        for (unsigned c = 1; c <= kCalls; ++c) {
            const TonePair pair = CallPair(unit.image, c);
            // Only tone 1's bit is tested; it switches the whole call on.
            if (!ToneSwitchedOn(unit.image, {ToneKind::Tone1, c}) || pair.first != pair.second) continue;
            const auto say = [&](std::size_t) {
                return unit.name + " call" + std::to_string(c) + " has two equal tones " + Hertz(pair.first);
            };
            problems.push_back(Problem(units, say, WholeCalls({{u, {ToneKind::Tone1, c}}})));
        }
        // Every pair of switched-on tone slots in the unit is compared, each pair once.
        for (std::size_t i = 1; i <= kToneSlots; ++i)
            for (std::size_t j = i + 1; j <= kToneSlots; ++j) {
                const ToneField first = ToneFieldOfSlot(i), second = ToneFieldOfSlot(j);
                if (!ToneSwitchedOn(unit.image, first) || !ToneSwitchedOn(unit.image, second)) continue;
                const std::uint16_t a = ToneTenths(unit.image, first), b = ToneTenths(unit.image, second);
                // ToneTooNear is asked both ways round, and either answer reports the pair.
                // spacingTenths is in tenths of a percent, so 15 is shown as "1.5 %".
                if (!ToneTooNear(a, b, unit.spacingTenths) && !ToneTooNear(b, a, unit.spacingTenths)) continue;
                const auto say = [&](std::size_t) {
                    return unit.name + " " + SlotKey(first) + " " + Hertz(a) + " and " + SlotKey(second) + " " +
                           Hertz(b) + " are closer than " + FormatFixed(unit.spacingTenths * 0.1, 1) + " %";
                };
                problems.push_back(Problem(units, say, {{u, first}, {u, second}}));
            }
    }
}

}  // namespace

std::vector<PlanProblem> CheckTonePlan(const std::vector<UnitImage>& units) {
    // Problems come out in the order of the checks below, and within each check in index order.
    const PlanIndex index = IndexPlan(units);
    std::vector<PlanProblem> problems;
    CheckSameIndividualCalls(units, index, problems);
    CheckNearIndividualCalls(units, index, problems);
    CheckCallsOnGroupTones(units, index, problems);
    CheckSpacingWithinUnits(units, problems);
    return problems;
}

}  // namespace zr
