// Units built from a roster as `set` builds them, and the tone plan problems each fleet must show.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <random>
#include <set>
#include <tuple>

#include "fleet_check.h"
#include "image_offsets.h"
#include "keyed_edits.h"
#include "pager_image.h"

namespace zr {
namespace {

// Builds units from the start-up editor session, as `set` would. If the roster fails to parse, the
// failure is recorded, and std::get then throws, which gtest reports as a failure of the test.
std::vector<UnitImage> Fleet(std::string_view roster, ToneEntryMode mode = ToneEntryMode::Standard) {
    const auto parsed = ParseRoster(roster);
    EXPECT_TRUE(std::holds_alternative<Roster>(parsed)) << roster;
    return BuildUnitImages(StartupEditorSession(), std::get<Roster>(parsed), mode);
}

// Keeps only the texts, in CheckTonePlan's order, so the cases below check that order as well.
std::vector<std::string> ProblemTexts(const std::vector<UnitImage>& units) {
    std::vector<std::string> texts;
    for (const auto& problem : CheckTonePlan(units)) texts.push_back(problem.text);
    return texts;
}

// Each case gives a roster and the exact list of problem texts it must yield. Standard Mode
// applies unless a case names User Mode, which some cases need for tones that Standard Mode would
// not take.
TEST(TonePlan, EachFleetShowsItsProblems) {
    struct Case {
        const char* what;
        const char* roster;
        std::vector<std::string> problems;
        ToneEntryMode mode = ToneEntryMode::Standard;
    };
    // Worked example from the edge case: with ±0.1 %, 1001.0 is 1.0/1000.0 = 0.10 % from A's
    // 1000.0, so A and B answer each other. C's 1002.1 is 1.1/1001.0, about 0.11 %, from B and
    // 0.21 % from A, so C appears in no problem. Reversed tones (600.9/349.0) are a different
    // call, and a switched-off slot is never compared.
    const Case cases[] = {
        {"distinct calls", "unit,call1.tone1,call1.tone2\nA,349.0,600.9\nB,368.5,600.9\n", {}},
        {"a common first tone", "unit,call1.tone1,call1.tone2\nA,349.0,600.9\nB,349.0,634.5\n", {}},
        {"the same call twice", "unit,call1.tone1,call1.tone2\nA,349.0,600.9\nB,349.0,600.9\n",
         {"A call1 and B call1 are the same individual call 349.0/600.9 Hz"}},
        {"the same call in another slot",
         "unit,call1.tone1,call1.tone2,call2.tone1,call2.tone2,call2.on\nA,349.0,600.9,,,\nB,368.5,,349.0,600.9,true\n",
         {"A call1 and B call2 are the same individual call 349.0/600.9 Hz"}},
        {"the same call in a slot switched off, another slot on",
         "unit,call1.tone1,call1.tone2,call2.tone1,call2.tone2,call2.on\nA,349.0,600.9,,,\nB,368.5,,349.0,600.9,false\n",
         {}},
        {"the same call in a slot switched on, the slot of its number off",
         "unit,call1.on,call2.tone1,call2.tone2,call2.on\nA,,,,\nB,false,669.9,707.3,true\n",
         {"A call1 and B call2 are the same individual call 669.9/707.3 Hz"}},
        {"tones the other way round", "unit,call1.tone1,call1.tone2\nA,349.0,600.9\nB,600.9,349.0\n", {}},
        {"a duplicate switched off", "unit,call1.tone1,call1.tone2,call1.on\nA,349.0,600.9,\nB,349.0,600.9,false\n", {}},
        {"neighbouring standard tones each unit decodes",
         "unit,call1.tone1,call1.tone2\nA,562.3,600.9\nB,562.5,600.9\n",
         {"A call1 562.3/600.9 Hz answers the page of B call1 562.5/600.9 Hz: 562.5 Hz and 562.3 Hz are 0.04 % "
          "apart; A decodes ± 1.5 %",
          "B call1 562.5/600.9 Hz answers the page of A call1 562.3/600.9 Hz: 562.3 Hz and 562.5 Hz are 0.04 % "
          "apart; B decodes ± 1.5 %"}},
        {"only the wider decoder answers, both tones near",
         "unit,decoder_bandwidth,call1.tone1,call1.tone2\nA,0.1,600.9,1500.0\nB,1.5,602.0,1502.0\n",
         {"B call1 602.0/1502.0 Hz answers the page of A call1 600.9/1500.0 Hz: 600.9 Hz and 602.0 Hz are 0.18 % "
          "apart, 1500.0 Hz and 1502.0 Hz are 0.13 % apart; B decodes ± 1.5 %"},
         ToneEntryMode::User},
        {"tones on the edge of the decoder bandwidth, and just beyond it",
         "unit,decoder_bandwidth,call1.tone1,call1.tone2\nA,0.1,1000.0,1500.0\nB,0.1,1001.0,1500.0\n"
         "C,0.1,1002.1,1500.0\n",
         {"A call1 1000.0/1500.0 Hz answers the page of B call1 1001.0/1500.0 Hz: 1001.0 Hz and 1000.0 Hz are 0.10 % "
          "apart; A decodes ± 0.1 %",
          "B call1 1001.0/1500.0 Hz answers the page of A call1 1000.0/1500.0 Hz: 1000.0 Hz and 1001.0 Hz are 0.10 % "
          "apart; B decodes ± 0.1 %"},
         ToneEntryMode::User},
        {"a call on the group tone",
         "unit,call1.tone1,call1.tone2,group1.tone,group1.on\nA,349.0,600.9,600.9,true\nB,368.5,600.9,,\n",
         {"A call1.tone2 and B call1.tone2 600.9 Hz are the tone of A group call 1"}},
        {"a call near another unit's group tone",
         "unit,call1.tone1,call1.tone2,group1.tone,group1.on\nA,602.0,1500.0,,\nB,349.0,900.0,600.9,true\n",
         {"A call1.tone1 602.0 Hz sounds B group call 1 600.9 Hz: 602.0 Hz and 600.9 Hz are 0.18 % apart; B decodes "
          "± 1.5 %"},
         ToneEntryMode::User},
        // Units sharing a group call or a call each still answer the others' near pages.
        {"a call near a group call the caller shares",
         "unit,decoder_bandwidth,call1.tone1,call1.tone2,call1.on,group1.tone,group1.on\n"
         "A,3.1,1092.4,349.0,true,1122.5,true\nB,3.1,410.8,2468.2,true,1122.5,true\n",
         {"A call1.tone1 1092.4 Hz sounds B group call 1 1122.5 Hz: 1092.4 Hz and 1122.5 Hz are 2.68 % apart; B "
          "decodes ± 3.1 %",
          "A call1.tone1 1092.4 Hz and group1.tone 1122.5 Hz are closer than 3.1 %"}},
        {"a call near a call the caller shares",
         "unit,call1.tone1,call1.tone2,call2.tone1,call2.tone2,call2.on\n"
         "A,562.3,600.9,562.5,600.9,true\nB,562.3,600.9,,,\n",
         {"A call1 and B call1 are the same individual call 562.3/600.9 Hz",
          "B call1 562.3/600.9 Hz answers the page of A call2 562.5/600.9 Hz: 562.5 Hz and 562.3 Hz are 0.04 % "
          "apart; B decodes ± 1.5 %",
          "A call2 562.5/600.9 Hz answers the page of B call1 562.3/600.9 Hz: 562.3 Hz and 562.5 Hz are 0.04 % "
          "apart; A decodes ± 1.5 %",
          "A call1.tone1 562.3 Hz and call2.tone1 562.5 Hz are closer than 1.5 %"}},
        {"two equal tones in a call", "unit,call1.tone2\nA,670\n", {"A call1 has two equal tones 669.9 Hz"}},
        {"calls too near within a unit",
         "unit,call1.tone1,call2.tone1,call2.tone2,call2.on\nA,592.5,600.9,879.0,true\n",
         {"A call1.tone1 592.5 Hz and call2.tone1 600.9 Hz are closer than 1.5 %"}},
        {"a narrower spacing rule",
         "unit,decoder_bandwidth,call1.tone1,call2.tone1,call2.tone2,call2.on\nA,0.5,592.5,600.9,879.0,true\n", {}},
    };
    // First every unit must have no refused cell, so that each expected problem comes from values
    // that really applied.
    for (const auto& c : cases) {
        const auto units = Fleet(c.roster, c.mode);
        for (const auto& unit : units) EXPECT_TRUE(unit.refusals.empty()) << c.what << ": " << unit.name;
        EXPECT_EQ(ProblemTexts(units), c.problems) << c.what;
    }
}

// With 300 units on one call, a report by pairs would give 44850 problems; the check groups them
// into one problem. The Odd unit's call differs and is left out.
TEST(TonePlan, ACallSharedByManyUnitsIsOneProblemNamingThemAll) {
    std::string roster = "unit,call1.tone1,call1.tone2\n";
    for (int n = 1; n <= 300; ++n) roster += "U" + std::to_string(n) + ",349.0,600.9\n";
    roster += "Odd,562.3,600.9\n";
    const auto units = Fleet(roster);
    const auto problems = CheckTonePlan(units);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].units.size(), 300u);
    EXPECT_EQ(problems[0].units.front(), "U1");
    EXPECT_EQ(problems[0].units.back(), "U300");
    // The full text names every unit; only its start and end are checked.
    EXPECT_EQ(problems[0].text.substr(0, 25), "U1 call1, U2 call1, U3 ca");
    EXPECT_NE(problems[0].text.find("U299 call1 and U300 call1 are the same individual call 349.0/600.9 Hz"),
              std::string::npos);
    // The brief form names three units and counts the rest: 300 − 3 = 297.
    EXPECT_EQ(problems[0].brief, "U1 call1, U2 call1, U3 call1 and 297 more are the same individual call 349.0/600.9 Hz");
    EXPECT_EQ(problems[0].tones.size(), 600u);  // both tones of each unit's call
}

// Who answers whom, as (answering unit, its call or group call, paged unit, paged call).
using Relation = std::tuple<std::size_t, std::string, std::size_t, unsigned>;

// Labels a field as "groupN" for group tones and "callN" for any other kind, so tone1 and tone2 of
// the same call share one label.
std::string CallOrGroup(ToneField field) {
    return (field.kind == ToneKind::Group ? "group" : "call") + std::to_string(field.index);
}

// Expands each problem into every answering-by-paged pair between different units. Pairs within
// one unit are dropped, because RelationsPairwise compares only distinct units. The set removes
// duplicates and ignores order.
std::set<Relation> RelationsReported(const std::vector<UnitImage>& units) {
    std::set<Relation> relations;
    for (const auto& problem : CheckTonePlan(units))
        for (const auto& answering : problem.answering)
            for (const auto& paged : problem.paging)
                if (answering.unit != paged.unit)
                    relations.insert({answering.unit, CallOrGroup(answering.field), paged.unit, paged.field.index});
    return relations;
}

// A small fleet drawn from a few clusters of near tones, so that shared calls, near calls, shared
// and near group calls and every decoder bandwidth turn up together.
struct DrawnUnit {
    // Item n gives ±(0.1 + 0.2·n) %, so the 16 items drawn give ±0.1 % to ±3.1 %.
    unsigned bandwidthItem = 0;  // 0.1 % + 0.2 % per item
    std::array<bool, kCalls> callOn{};
    // Tones are in tenths of a hertz, as written to the image.
    std::array<std::array<std::uint16_t, 2>, kCalls> calls{};
    std::array<bool, kGroupCalls> groupOn{};
    std::array<std::uint16_t, kGroupCalls> groups{};
};

std::vector<DrawnUnit> DrawFleet(std::mt19937& random) {
    // The tones form two clusters, near 600 Hz and near 1000 Hz. For example, 6003 is 0.05 % above
    // 6000, 6090 is 1.5 % above it and 5820 is 3 % below it, so both small and large bandwidths
    // find near tones.
    const std::uint16_t tones[] = {6000, 6003, 6006, 6020, 6045, 6090, 6180, 5820, 10000, 10010, 10150, 10310, 9690};
    // The result is uniform over 0..below−1, so below must be at least 1.
    const auto draw = [&random](unsigned below) { return std::uniform_int_distribution<unsigned>(0, below - 1)(random); };
    const auto tone = [&] { return tones[draw(std::size(tones))]; };
    // The fleet holds 2 to 7 units.
    std::vector<DrawnUnit> fleet(2 + draw(6));
    for (auto& unit : fleet) {
        unit.bandwidthItem = draw(16);
        for (unsigned c = 0; c < kCalls; ++c) {
            // A call is switched on with probability 1/2, a group call with probability 1/3.
            unit.callOn[c] = draw(2) == 0;
            unit.calls[c] = {tone(), tone()};
        }
        for (unsigned g = 0; g < kGroupCalls; ++g) {
            unit.groupOn[g] = draw(3) == 0;
            unit.groups[g] = tone();
        }
    }
    return fleet;
}

std::vector<UnitImage> ImagesOf(const std::vector<DrawnUnit>& fleet) {
    std::vector<UnitImage> units;
    for (const auto& drawn : fleet) {
        // A unit's name and its position in the vector share one index, so the unit indexes in
        // reported relations match those of RelationsPairwise. The line is the index plus 2, as if
        // each unit were a roster row after the header.
        UnitImage unit{"U" + std::to_string(units.size()), units.size() + 2, StartupImage(), 15, {}};
        // The bytes are written straight into the image, without the roster or the edit rules, so
        // tones that entry would refuse for spacing still reach the check.
        unit.image[kDecoderBandwidthOffset] = static_cast<std::uint8_t>(drawn.bandwidthItem);
        for (unsigned c = 1; c <= kCalls; ++c) {
            // Bit c−1 of the enable byte switches call c.
            SetImageBits(unit.image, kCallEnablesOffset, c - 1, drawn.callOn[c - 1], 1);
            SetWord16(unit.image, ToneFrequencyOffset({ToneKind::Tone1, c}), drawn.calls[c - 1][0]);
            SetWord16(unit.image, ToneFrequencyOffset({ToneKind::Tone2, c}), drawn.calls[c - 1][1]);
        }
        for (unsigned g = 1; g <= kGroupCalls; ++g) {
            SetImageBits(unit.image, kGroupEnablesOffset, g - 1, drawn.groupOn[g - 1], 1);
            SetWord16(unit.image, ToneFrequencyOffset({ToneKind::Group, g}), drawn.groups[g - 1]);
        }
        units.push_back(unit);
    }
    return units;
}

// Every pager against every page: a decoder of b tenths of a percent takes a heard tone h for its
// programmed tone p when |h - p| / p <= b / 1000, in whole tenths of a hertz.
std::set<Relation> RelationsPairwise(const std::vector<DrawnUnit>& fleet) {
    // The integer form of |h − p| / p ≤ (1 + 2·item) / 1000. At item 0 with p = 10000, h = 10010
    // gives 10·1000 ≤ 10000 and is taken, while h = 10011 is not.
    const auto takes = [](std::uint16_t heard, std::uint16_t programmed, unsigned item) {
        const long apart = std::abs(long{heard} - long{programmed});
        return apart * 1000 <= long{programmed} * (1 + 2 * long{item});
    };
    std::set<Relation> relations;
    // b answers, a pages; a unit never pages itself here.
    for (std::size_t b = 0; b < fleet.size(); ++b)
        for (std::size_t a = 0; a < fleet.size(); ++a) {
            if (a == b) continue;
            const DrawnUnit &answering = fleet[b], &paging = fleet[a];
            for (unsigned d = 1; d <= kCalls; ++d) {
                // A call that is switched off is never sent as a page.
                if (!paging.callOn[d - 1]) continue;
                const auto& page = paging.calls[d - 1];
                for (unsigned c = 1; c <= kCalls; ++c) {
                    const auto& own = answering.calls[c - 1];
                    // An individual call answers only if both tones fall within its band, each
                    // compared with the tone of the same position.
                    if (answering.callOn[c - 1] && takes(page[0], own[0], answering.bandwidthItem) &&
                        takes(page[1], own[1], answering.bandwidthItem))
                        relations.insert({b, "call" + std::to_string(c), a, d});
                }
                // A group call answers if either tone of the page falls near its one group tone.
                for (unsigned g = 1; g <= kGroupCalls; ++g)
                    if (answering.groupOn[g - 1] && (takes(page[0], answering.groups[g - 1], answering.bandwidthItem) ||
                                                     takes(page[1], answering.groups[g - 1], answering.bandwidthItem)))
                        relations.insert({b, "group" + std::to_string(g), a, d});
            }
        }
    return relations;
}

TEST(TonePlan, TheGroupedCheckFindsWhatEveryPagerAgainstEveryPageFinds) {
    // The fixed seed draws the same 600 fleets on every run, so a failing fleet number can be
    // reproduced.
    std::mt19937 random(250);
    std::size_t found = 0;
    for (int fleetNumber = 0; fleetNumber < 600; ++fleetNumber) {
        const auto fleet = DrawFleet(random);
        const auto expected = RelationsPairwise(fleet);
        found += expected.size();
        ASSERT_EQ(RelationsReported(ImagesOf(fleet)), expected) << "fleet " << fleetNumber;
    }
    // Guards against draws so sparse that the comparison above would pass with little to compare.
    EXPECT_GT(found, 1000u) << "the fleets drawn must hold many near calls";
}

TEST(TonePlan, EveryRefusedCellIsReportedAndTheOthersStillApply) {
    // Two cells are refused: 9999 is outside the standard range, and "maybe" is no switch value.
    // The tone2 and reminder cells still apply, so call1 reads as the start-up 669.9 over the new
    // 600.9, and call2 stays off.
    const auto units = Fleet("unit,call1.tone1,call2.on,call1.tone2,reminder\nA,9999,maybe,600.9,30  Second\n");
    ASSERT_EQ(units.size(), 1u);
    const auto& refusals = units[0].refusals;
    ASSERT_EQ(refusals.size(), 2u);
    EXPECT_EQ(refusals[0].key, "call1.tone1");
    EXPECT_EQ(refusals[0].column, 2u);
    EXPECT_EQ(refusals[0].messages, std::vector<Message>{StandardToneRangeMessage()});
    EXPECT_EQ(refusals[1].key, "call2.on");
    EXPECT_EQ(refusals[1].line, 2u);
    EXPECT_EQ(refusals[1].complaint, "call2.on: a switch is set to true or false");
    EXPECT_EQ(CallTonesText(units[0].image, 1), "669.9/600.9");
    EXPECT_EQ(CallTonesText(units[0].image, 2), "off");

    // User Mode takes what Standard Mode refuses, and refuses what the spacing rule forbids.
    const auto user = Fleet("unit,call1.tone1,call2.tone1,call2.on\nA,3000.0,3010.0,true\n", ToneEntryMode::User);
    // User Mode takes 3000.0, but 3010.0 is only 10/3000 ≈ 0.33 % from call1.tone1, so it is
    // refused with the spacing message.
    ASSERT_EQ(user[0].refusals.size(), 1u);
    EXPECT_EQ(user[0].refusals[0].key, "call2.tone1");
    EXPECT_EQ(user[0].refusals[0].messages, std::vector<Message>{ToneSpacingMessage(15)});
}

TEST(TonePlan, ACellDoesWhatSetDoes) {
    // The same edits through a roster and through set's own code give the same bytes.
    const auto units = Fleet("unit,frequency,spacing,privacy\nA,1590125,Auto,true\n");
    // The same three edits, made through the keyed-edit session that `set` uses.
    KeyedEditSession session = StartKeyedEdits(StartupEditorSession(), ToneEntryMode::Standard);
    for (const auto& [key, value] : {std::pair{"frequency", "1590125"}, {"spacing", "Auto"}, {"privacy", "true"}})
        ApplyKeyedEdit(session, key, value);
    EXPECT_EQ(units[0].image, session.image);
    // Guards against both paths leaving the start-up image unchanged and so comparing equal
    // trivially.
    EXPECT_NE(units[0].image, StartupEditorSession().image);
}

// Spreadsheet spellings of switches (TRUE, Yes, on, 1, Off, NO, 0) and decimal commas in a
// semicolon roster must build the same image as the plain roster.
TEST(TonePlan, SpreadsheetSwitchesAndDecimalCommasAreTakenAsTheirPlainForm) {
    struct Case {
        const char* roster;
        const char* plain;  // the same roster as `set` takes its values
    };
    const Case cases[] = {
        {"unit,privacy,call2.on,save_voice\nA,TRUE,True,FALSE\n", "unit,privacy,call2.on,save_voice\nA,true,true,false\n"},
        {"unit,privacy,call2.on,call1.on\nA,Yes,on,NO\n", "unit,privacy,call2.on,call1.on\nA,true,true,false\n"},
        {"unit,privacy,call1.on\nA,1,Off\n", "unit,privacy,call1.on\nA,true,false\n"},
        {"unit;privacy;call2.on\r\nA;0;1\r\n", "unit,privacy,call2.on\nA,false,true\n"},
        {"unit;decoder_bandwidth;call1.tone1;call1.tone2\nA;3,1;349,0;600.9\n",
         "unit,decoder_bandwidth,call1.tone1,call1.tone2\nA,3.1,349.0,600.9\n"},
    };
    for (const auto& c : cases) {
        const auto taken = Fleet(c.roster), plain = Fleet(c.plain);
        ASSERT_EQ(taken.size(), 1u) << c.roster;
        EXPECT_TRUE(taken[0].refusals.empty()) << c.roster << ": " << taken[0].refusals.at(0).complaint;
        EXPECT_TRUE(plain[0].refusals.empty()) << c.plain;
        EXPECT_EQ(taken[0].image, plain[0].image) << c.roster;
        // Ensures the cells actually changed the image, so the equality above is not trivial.
        EXPECT_NE(taken[0].image, StartupEditorSession().image) << c.roster;
    }
    // A switch word outside the accepted spellings is refused with the same complaint as any other
    // bad switch value.
    const auto unknown = Fleet("unit,privacy\nA,ja\n");
    ASSERT_EQ(unknown[0].refusals.size(), 1u);
    EXPECT_EQ(unknown[0].refusals[0].complaint, "privacy: a switch is set to true or false");
}

}  // namespace
}  // namespace zr
