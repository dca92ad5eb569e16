/*
 * Holds the rules for the CALL page tone fields. Slots, image offsets and control names map each
 * of the ten fields, and ToneFieldEnter and ToneExit run as a pair. Entering empties the field and
 * marks it current. Leaving parses the text, checks range and equal tones, then either snaps to a
 * standard tone or checks User Mode spacing. It finally writes both the frequency and timing code
 * words. Every outcome that shows the stored tones again also refreshes `toneValues`, which later
 * spacing checks compare against, and SetToneText keeps the page texts equal to what the answer
 * shows.
 */
#include "tone_entry.h"

#include "image_offsets.h"

#include <limits>

#include "encodings.h"
#include "entry_messages.h"
#include "number_text.h"
#include "standard_tones.h"
#include "tone_code.h"

namespace zr {

namespace {

// Four calls, each with tone 1 and tone 2, and two group calls bound the field index for each
// kind.
std::size_t FieldsOfKind(ToneKind kind) { return kind == ToneKind::Group ? kGroupCalls : kCalls; }

// The tenths a tone field's text stands for: the digits before the "." times ten plus the first
// digit after it. An empty or unreadable text stands for none.
std::optional<std::int64_t> TenthsOfText(const std::string& text) {
    // Example: "349.0" gives 3490. "1000.25" gives 10002, because only the first digit after the
    // point counts. "350" has no point and gives 3500.
    const auto point = text.find('.');
    const std::string whole = text.substr(0, point);
    const auto wholeValue = ParseInteger(whole);
    if (!wholeValue) return std::nullopt;
    std::int64_t tenth = 0;
    if (point != std::string::npos && point + 1 < text.size()) {
        const char digit = text[point + 1];
        if (digit < '0' || digit > '9') return std::nullopt;
        tenth = digit - '0';
    }
    // Far beyond every tone range; kept clear of overflowing the tenths.
    constexpr std::int64_t kFarOutside = 1'000'000'000'000;
    // Either sign beyond the limit maps to the same large positive value, which fails every range
    // check and does not overflow.
    if (*wholeValue > kFarOutside || *wholeValue < -kFarOutside) return kFarOutside * 10;
    return *wholeValue * 10 + tenth;
}

// Only meaningful for the two call tones; a group field is never passed here.
ToneField OtherToneOfCall(ToneField field) {
    return {field.kind == ToneKind::Tone1 ? ToneKind::Tone2 : ToneKind::Tone1, field.index};
}

// Every text change goes through here, so the page copy and the answer shown to the window never
// differ.
void SetToneText(EditorAnswer& answer, CallPage& page, ToneField field, std::string text) {
    page.Text(field) = text;
    answer.Text(ToneControlName(field), std::move(text));
}

void RejectBySpacingRule(EditorAnswer& answer, const PagerImage& image, ToneEditorState& state,
                         std::uint8_t spacingTenths, CallPage& page, ToneKind kind) {
    // Clearing the current tone field and reshowing the stored tones of this kind puts the
    // previous texts and `toneValues` back.
    answer.Refuse(ToneSpacingMessage(spacingTenths));
    state.currentToneField.reset();
    answer.Append(ShowToneFields(image, state, page, kind));
}

}  // namespace

// Indices are 1-based: 1..4 for call tones and 1..2 for group tones; index 0 is never a field.
bool IsToneField(ToneField field) { return field.index >= 1 && field.index <= FieldsOfKind(field.kind); }

std::size_t ToneSlot(ToneField field) {
    switch (field.kind) {
        case ToneKind::Tone1: return field.index;
        case ToneKind::Tone2: return field.index + kCalls;
        case ToneKind::Group: return field.index + 2 * kCalls;
    }
    return 0;
}

// The inverse of ToneSlot: slot 5 gives tone 2 of call 1 and slot 9 gives group call 1. Slot 0 or
// 11 yields an index that IsToneField rejects.
ToneField ToneFieldOfSlot(std::size_t slot) {
    if (slot > 2 * kCalls) return {ToneKind::Group, static_cast<unsigned>(slot - 2 * kCalls)};
    if (slot > kCalls) return {ToneKind::Tone2, static_cast<unsigned>(slot - kCalls)};
    return {ToneKind::Tone1, static_cast<unsigned>(slot)};
}

std::size_t ToneFrequencyOffset(ToneField field) {
    switch (field.kind) {
        // The two tones of a call sit in 4-byte records, tone 1 first. Tone 2 of call 3 is at 194
        // + 8 = 202, and the group tones follow as 2-byte words from 224.
        case ToneKind::Tone1: return 192 + 4 * (field.index - 1);
        case ToneKind::Tone2: return 194 + 4 * (field.index - 1);
        case ToneKind::Group: return 224 + 2 * (field.index - 1);
    }
    return 0;
}

std::size_t ToneCodeOffset(ToneField field) {
    switch (field.kind) {
        // Uses the same layout as the frequencies, with the group codes starting at 87 instead.
        case ToneKind::Tone1: return 16 + 4 * (field.index - 1);
        case ToneKind::Tone2: return 18 + 4 * (field.index - 1);
        case ToneKind::Group: return 87 + 2 * (field.index - 1);
    }
    return 0;
}

std::string ToneControlName(ToneField field) {
    // Group 2 gives "edtT32".
    const char* prefix = field.kind == ToneKind::Tone1 ? "edtT1" : field.kind == ToneKind::Tone2 ? "edtT2" : "edtT3";
    return prefix + std::to_string(field.index);
}

bool CallPage::SlotSwitchedOn(std::size_t slot) const {
    const ToneField field = ToneFieldOfSlot(slot);
    if (!IsToneField(field)) return false;
    return field.kind == ToneKind::Group ? groupOn[field.index - 1] : callOn[field.index - 1];
}

EditorAnswer ShowToneFields(const PagerImage& image, ToneEditorState& state, CallPage& page, ToneKind kind) {
    EditorAnswer answer;
    // Reads each stored word of this kind, so `toneValues` always matches the image after a show.
    for (unsigned index = 1; index <= FieldsOfKind(kind); ++index) {
        const ToneField field{kind, index};
        const std::uint16_t tenths = GetWord16(image, ToneFrequencyOffset(field));
        state.toneValues[ToneSlot(field) - 1] = tenths;
        SetToneText(answer, page, field, ToneText(tenths));
    }
    return answer;
}

Message ToneSpacingMessage(std::uint8_t spacingTenths) {
    // The spacing is in tenths of a percent: 15 is printed as "1.5".
    return WarningMessage(
        "Tone Frequency Error!\n\nPlease check the tone spacing rule. \n[1]Two tones in the same call address should "
        "not be the same.\n[2]Any two tones should be separated by minimum of " +
        FormatFixed(spacingTenths * 0.1, 1) + "%. \n\nThe original tone frequency is restored.");
}

Message StandardToneRangeMessage() { return WarningMessage("Please insert a number between 288.5 to 2468.2"); }

Message UserToneRangeMessage() { return WarningMessage("Please insert a number between 280 to 3500.0"); }

bool ToneTooNear(std::int64_t tenths, std::uint16_t otherTenths, std::uint8_t spacingTenths) {
    // The spacing is turned into a fraction, 15 giving 0.015. With another tone of 1000.0 Hz the
    // tolerance is 15 Hz, so 1010.0 is too near while 1015.0 and 985.0 are not, because both
    // bounds are strict.
    const float percent = static_cast<float>(spacingTenths / 1000.0);
    const float tone = static_cast<float>(tenths / 10.0);
    const double otherHz = otherTenths / 10.0;
    const float otherTone = static_cast<float>(otherHz);
    const float tolerance = static_cast<float>(otherHz * percent);
    const double below = static_cast<double>(otherTone) - tolerance;
    const double above = static_cast<double>(otherTone) + tolerance;
    return tone != otherTone && below < tone && tone < above;
}

ToneSpacing CheckToneSpacing(std::size_t slot, std::int64_t tenths, const ToneValues& toneValues, const CallPage& page,
                             std::uint8_t spacingTenths) {
    // Slots run 1..10. The own slot and slots of calls switched off are skipped. The other tone of
    // the same call and the group tones are compared too when their call is on.
    for (std::size_t other = 1; other <= kToneSlots; ++other) {
        if (other == slot || !page.SlotSwitchedOn(other)) continue;
        if (ToneTooNear(tenths, toneValues[other - 1], spacingTenths)) return ToneSpacing::Conflict;
    }
    return ToneSpacing::Accepted;
}

EditorAnswer ToneExit(PagerImage& image, ToneEditorState& state, std::uint8_t spacingTenths, CallPage& page,
                      ToneField field) {
    EditorAnswer answer;
    if (!IsToneField(field)) return answer;
    // The field becomes current before any check, so only spacing rejections clear it again.
    state.currentToneField = field;
    const std::string typed = page.Text(field);
    if (typed.empty()) return ShowToneFields(image, state, page, field.kind);
    const auto hertz = ParseDecimal(typed);
    if (!hertz) {
        answer.Refuse(NotANumberMessage(typed));
        answer.Focus(ToneControlName(field));
        return answer;
    }
    // The typed number is rewritten with one decimal, and that text, not the parsed double,
    // decides the tenths; an unreadable rewrite becomes the largest value and fails the range
    // checks.
    const std::string rewritten = FormatFixed(*hertz, 1, 4);
    SetToneText(answer, page, field, rewritten);
    std::int64_t tenths = TenthsOfText(rewritten).value_or(std::numeric_limits<std::int64_t>::max());

    // Two equal tones in one call are refused in both modes, before Standard Mode snaps the entry.
    if (field.kind != ToneKind::Group && TenthsOfText(page.Text(OtherToneOfCall(field))) == tenths) {
        RejectBySpacingRule(answer, image, state, spacingTenths, page, field.kind);
        return answer;
    }
    if (state.mode == ToneEntryMode::Standard) {
        if (tenths < kLowestStandardTone || tenths > kHighestStandardTone) {
            answer.Refuse(StandardToneRangeMessage());
            // A group field is restored to its stored tone, while a call tone is left empty, which
            // on leaving keeps the stored tone.
            if (field.kind == ToneKind::Group) {
                answer.Append(ShowToneFields(image, state, page, field.kind));
            } else {
                SetToneText(answer, page, field, "");
            }
            answer.Focus(ToneControlName(field));
            return answer;
        }
        // Example: "350" becomes 3500, and its nearest standard tone is 3490 at distance 10, ahead
        // of 3467 at 33, so 349.0 is stored.
        tenths = NearestStandardTone(tenths);
    } else {
        if (tenths < kLowestToneTenths || tenths > kHighestToneTenths) {
            answer.Refuse(UserToneRangeMessage());
            answer.Focus(ToneControlName(field));
            return answer;
        }
        // Standard Mode does not run this check; only User Mode entries are held to the spacing
        // rule.
        if (CheckToneSpacing(ToneSlot(field), tenths, state.toneValues, page, spacingTenths) == ToneSpacing::Conflict) {
            RejectBySpacingRule(answer, image, state, spacingTenths, page, field.kind);
            return answer;
        }
    }
    // The tenths now lie within 2800..35000 or the standard range, so they fit the 16-bit word.
    const auto stored = static_cast<std::uint16_t>(tenths);
    SetToneText(answer, page, field, ToneText(stored));
    SetWord16(image, ToneFrequencyOffset(field), stored);
    SetWord16(image, ToneCodeOffset(field), EncodeToneCode(stored));
    answer.MarkStored();
    // Reshowing refreshes `toneValues` with the new tone, so the next spacing check compares
    // against it.
    answer.Append(ShowToneFields(image, state, page, field.kind));
    return answer;
}

EditorAnswer ToneFieldEnter(ToneEditorState& state, CallPage& page, ToneField field) {
    EditorAnswer answer;
    if (!IsToneField(field)) return answer;
    // The hint labels appear only in Standard Mode, where the tone table applies.
    if (state.mode == ToneEntryMode::Standard)
        for (const char* label : {"Label9", "Label1", "Label2"}) answer.Show(label, true);
    SetToneText(answer, page, field, "");
    state.currentToneField = field;
    return answer;
}

}  // namespace zr
