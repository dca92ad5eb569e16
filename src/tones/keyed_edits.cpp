/*
 * Applies one edit, given as a key and a text value, to a loaded pager image by replaying what the
 * window does. Each key is sorted into the frequency boxes, a call's tone, switch or priority box,
 * a numeric field, a check box or a list. Each kind then runs through the editor's own enter, type
 * and exit or click handlers. StartKeyedEdits copies the loaded image, state and page controls
 * into a KeyedEditSession, and every ApplyKeyedEdit reads and changes that one session, so edits
 * applied in a row see what the earlier ones left. The result is the editor's answer or a BadValue
 * that names the key.
 */
#include "keyed_edits.h"

#include <cctype>
#include <optional>
#include <span>

#include "image_offsets.h"
#include "call_switches.h"
#include "field_lists.h"
#include "image_fields.h"
#include "numeric_fields.h"
#include "option_switches.h"
#include "squelch_levels.h"

namespace zr {

namespace {

// Linear search that returns the position of the first item equal to `value`, so with duplicate
// items the lowest index wins. The comparison is exact, with no case folding or trimming.
template <typename Items>
std::optional<std::size_t> ItemIndex(const Items& items, const std::string& value) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] == value) return i;
    return std::nullopt;
}

// A switch as people and spreadsheets write it: TRUE, False, yes, 0, on, whatever the case.
std::optional<bool> SwitchValue(const std::string& value) {
    // The value is lowered first so that any mix of case matches one of the eight words below;
    // anything else, including an empty value, is no switch.
    std::string word;
    for (const char c : value) word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* on : {"true", "yes", "on", "1"})
        if (word == on) return true;
    for (const char* off : {"false", "no", "off", "0"})
        if (word == off) return false;
    return std::nullopt;
}

// "call2.tone1", "group1.tone" and the like: the field and what follows the dot.
struct CallKey {
    std::string key;
    bool group = false;
    unsigned number = 0;
    std::string part;
};

// Example: "call2.tone1" gives dot 5, head "call", digit '2' and part "tone1". The `dot < 5` test
// rejects keys too short to hold "call" and a digit. Only one digit is read, so numbers above 9
// never parse, and group 3 or call 5 fail the count check below.
std::optional<CallKey> ParseCallKey(const std::string& key) {
    const auto dot = key.find('.');
    if (dot == std::string::npos || dot < 5) return std::nullopt;
    const std::string head = key.substr(0, dot - 1);
    const char digit = key[dot - 1];
    if ((head != "call" && head != "group") || digit < '1' || digit > '9') return std::nullopt;
    CallKey parsed{key, head == "group", static_cast<unsigned>(digit - '0'), key.substr(dot + 1)};
    if (parsed.number > (parsed.group ? kGroupCalls : kCalls)) return std::nullopt;
    return parsed;
}

// A group call has a single tone, so only "tone" is accepted for it; a call takes "tone1" or
// "tone2". Other parts such as "on" or "priority" give no tone field.
std::optional<ToneField> ToneFieldOfKey(const CallKey& key) {
    if (key.group) return key.part == "tone" ? std::optional<ToneField>({ToneKind::Group, key.number}) : std::nullopt;
    if (key.part == "tone1") return ToneField{ToneKind::Tone1, key.number};
    if (key.part == "tone2") return ToneField{ToneKind::Tone2, key.number};
    return std::nullopt;
}

KeyedEditResult NotAnItem(const std::string& key, const std::string& value) {
    return BadValue{key + ": \"" + value + "\" is not an item of the list"};
}
KeyedEditResult NotASwitch(const std::string& key) { return BadValue{key + ": a switch is set to true or false"}; }

// Mirrors a person in the window, so the same range, snapping and spacing rules apply as in a hand
// edit; the enter step also makes this field the current tone field.
KeyedEditResult EditTone(KeyedEditSession& s, ToneField field, const std::string& value) {
    // Entering the field empties it; the value is then typed and the field left.
    EditorAnswer answer = ToneFieldEnter(s.state.tones, s.page, field);
    s.page.Text(field) = value;
    answer.Append(ToneExit(s.image, s.state.tones, s.state.settings.spacingTenths, s.page, field));
    return answer;
}

// What the check box of a switch key shows now, as the field table decodes its bit or byte.
bool SwitchShowsOn(const PagerImage& image, std::string_view key) {
    // The key must name a field of the image field table whose decoded value is a bool, because
    // the result is dereferenced and read as bool without a check.
    return std::get<bool>(DecodeField(image, *FindImageField(key)));
}

// A tone, the switch or the priority box of a call.
KeyedEditResult EditCall(KeyedEditSession& s, const CallKey& key, const std::string& value) {
    // A tone part takes the text as a tone; every other part must be a switch value before the
    // switch or priority box is touched.
    if (const auto field = ToneFieldOfKey(key)) return EditTone(s, *field, value);
    const auto on = SwitchValue(value);
    if (!on) return NotASwitch(key.key);
    if (key.part == "on") {
        // The call switches are read from the page copy, not from the image, because the click
        // handlers keep the page in step; key.number is 1-based.
        const bool current = key.group ? s.page.groupOn[key.number - 1] : s.page.callOn[key.number - 1];
        if (*on == current) return EditorAnswer{};
        const std::uint8_t spacing = s.state.settings.spacingTenths;
        return key.group ? GroupCallSwitchClick(s.image, s.state.tones, spacing, s.page, key.number, *on)
                         : CallSwitchClick(s.image, s.state.tones, spacing, s.page, key.number, *on);
    }
    // Any part other than "on" that reaches here is "priority", as IsCallKey admits no other part;
    // its shown state is decoded from the image under the full key, such as "group1.priority".
    if (SwitchShowsOn(s.image, key.key) == *on) return EditorAnswer{};
    return key.group ? GroupPriorityClick(s.image, key.number, *on) : PriorityClick(s.image, key.number, *on);
}

// Handles "frequency", "band" and "spacing"; the caller sends only these three keys, so the last
// branch is "spacing". The frequency text is typed and then left, as in the window, and only after
// a spacing has been picked.
KeyedEditResult EditFrequencyBox(KeyedEditSession& s, const std::string& key, const std::string& value) {
    EditorAnswer answer;
    if (key == "frequency") {
        if (!s.frequency.spacingItem)
            return BadValue{"frequency: spacing code " + std::to_string(s.image[kSpacingCodeOffset]) +
                            " selects no channel spacing; set spacing first"};
        s.frequency.frequencyText = value;
        answer = FrequencyExit(s.image, s.state.settings, s.frequency);
    } else if (key == "band") {
        // The band item is recorded only after BandClick, which takes the index directly; the
        // spacing item then follows whatever the answer last selected in the spacing box, or stays
        // as it was.
        const auto item = ItemIndex(kBandItems, value);
        if (!item) return NotAnItem(key, value);
        answer = BandClick(s.image, s.state.settings, *item);
        s.frequency.bandItem = *item;
        s.frequency.spacingItem = answer.FinalSelection("cboCSpace").value_or(s.frequency.spacingItem);
    } else {
        // The spacing list depends on the band, so the value is looked up among the spacings of
        // the band picked last.
        const auto item = ItemIndex(SpacingItems(s.frequency.bandItem), value);
        if (!item) return NotAnItem(key, value);
        s.frequency.spacingItem = *item;
        answer = ChannelSpacingClick(s.image, s.state.settings, s.frequency);
    }
    // A band or spacing change can rewrite the frequency box; keeping the session text in step
    // means a later "frequency" edit starts from what the window would show.
    s.frequency.frequencyText = answer.FinalText("edtFreq").value_or(s.frequency.frequencyText);
    return answer;
}

// The check boxes by key; a box set to the state it already shows is not clicked.
struct SwitchKey {
    // `key` is matched exactly, and `click` receives the image and the wanted state; entries have
    // no access to the rest of the session.
    const char* key;
    EditorAnswer (*click)(PagerImage&, bool);
};

// Adapts the shared option switch handler to the single click signature of the table, one
// instantiation per switch.
template <OptionSwitch box>
EditorAnswer ClickOption(PagerImage& image, bool on) {
    return OptionSwitchClick(image, box, on);
}

// The first seven entries go through the shared option handler and the last four have their own
// click handlers; IsEditableKey walks this same table.
constexpr SwitchKey kSwitchKeys[] = {
    {"save_voice", ClickOption<OptionSwitch::SaveVoice>},
    {"audio_lock_on", ClickOption<OptionSwitch::AudioLock>},
    {"fix_alert", ClickOption<OptionSwitch::FixAlert>},
    {"disable_power_off", ClickOption<OptionSwitch::DisablePowerOff>},
    {"disable_vibration", ClickOption<OptionSwitch::DisableVibration>},
    {"power_save_disable", ClickOption<OptionSwitch::PowerSaveDisable>},
    {"privacy", ClickOption<OptionSwitch::Privacy>},
    {"full_time_auto_monitor", FullTimeAutoMonitorClick},
    {"priority_max_volume", PriorityMaxVolumeClick},
    {"squelch_record", SquelchRecordClick},
    {"narrowband", NarrowbandClick},
};

// An empty optional means the key names no check box; a found key always yields a result, either a
// refusal or the click's answer.
std::optional<KeyedEditResult> EditSwitch(KeyedEditSession& s, const std::string& key, const std::string& value) {
    for (const auto& entry : kSwitchKeys) {
        if (key != entry.key) continue;
        const auto on = SwitchValue(value);
        if (!on) return NotASwitch(key);
        // Comparing with the decoded image first avoids a click that would flip a box already in
        // the wanted state.
        if (SwitchShowsOn(s.image, key) == *on) return EditorAnswer{};
        return entry.click(s.image, *on);
    }
    return std::nullopt;
}

// The lists by key: their items and what picking one does.
struct ListKey {
    // `items` are the texts a value must match exactly, and `pick` gets the whole session because
    // some lists also change the run's settings.
    const char* key;
    std::span<const std::string_view> items;
    EditorAnswer (*pick)(KeyedEditSession&, std::size_t);
};

// The lambdas capture nothing, so each converts to the plain function pointer the table holds.
const ListKey kListKeys[] = {
    {"push_to_listen", kPushToListenItems, [](KeyedEditSession& s, std::size_t i) { return PushToListenClick(s.image, i); }},
    {"reset_control", kResetControlNames,
     [](KeyedEditSession& s, std::size_t i) { return ResetControlClick(s.image, i); }},
    {"reminder", kReminderItems, [](KeyedEditSession& s, std::size_t i) { return ReminderClick(s.image, i); }},
    {"record_sections", kRecordSectionItems,
     [](KeyedEditSession& s, std::size_t i) { return RecordSectionsClick(s.image, i); }},
    {"low_battery_reminder", kLowBatteryReminderItems,
     [](KeyedEditSession& s, std::size_t i) { return LowBatteryReminderClick(s.image, i); }},
    {"low_battery", kLowBatteryItems, [](KeyedEditSession& s, std::size_t i) { return LowBatteryClick(s.image, i); }},
    {"decoder_bandwidth", kDecoderBandwidthItems,
     [](KeyedEditSession& s, std::size_t i) { return DecoderBandwidthClick(s.image, s.state.settings, i); }},
    {"squelch_level", kSquelchLevelItems,
     [](KeyedEditSession& s, std::size_t i) { return SquelchLevelClick(s.image, s.state.settings.squelchLevels, i); }},
};

// The position found in the list is passed on unchanged as the item index to the pick handler.
std::optional<KeyedEditResult> EditList(KeyedEditSession& s, const std::string& key, const std::string& value) {
    for (const auto& entry : kListKeys) {
        if (key != entry.key) continue;
        const auto item = ItemIndex(entry.items, value);
        if (!item) return NotAnItem(key, value);
        // With Push To Listen on, the reset control list offers only its first four modes.
        if (key == "reset_control" && *item >= OfferedResetControlItems(s.image))
            return BadValue{key + ": \"" + value + "\" is not offered while Push To Listen is on"};
        return entry.pick(s, *item);
    }
    return std::nullopt;
}

// A key counts as a call key only when both its name and its part are ones EditCall can handle, so
// "call1.foo" is not editable.
bool IsCallKey(std::string_view key) {
    const auto call = ParseCallKey(std::string(key));
    return call && (ToneFieldOfKey(*call) || call->part == "on" || call->part == "priority");
}

}  // namespace

// The image and state are copied from the loaded session, so edits never change `loaded`; the page
// and the frequency controls are rebuilt from its controls.
KeyedEditSession StartKeyedEdits(const EditorSession& loaded, ToneEntryMode mode) {
    KeyedEditSession session{loaded.image, loaded.state, CallPageOf(loaded.controls),
                             FrequencyControlsOf(loaded.controls)};
    // The load ran in Standard Mode, as the window starts; the edits take the mode asked for.
    session.state.tones.mode = mode;
    return session;
}

// This is the gate for ApplyKeyedEdit: every key it accepts is handled by one of the branches
// there.
bool IsEditableKey(std::string_view key) {
    if (key == "frequency" || key == "band" || key == "spacing" || IsCallKey(key) || FindNumericField(key))
        return true;
    for (const auto& entry : kSwitchKeys)
        if (key == entry.key) return true;
    for (const auto& entry : kListKeys)
        if (key == entry.key) return true;
    return false;
}

std::string NotEditableReason(std::string_view key) {
    // Tells a field that exists in the image but has no editor here from a key that is not known
    // at all.
    if (FindImageField(key)) return std::string(key) + " is not edited in the window";
    return "unknown key " + std::string(key);
}

KeyedEditResult ApplyKeyedEdit(KeyedEditSession& s, const std::string& key, const std::string& value) {
    // Rejecting here is what makes the final list lookup below always find its key.
    if (!IsEditableKey(key)) return BadValue{NotEditableReason(key)};
    if (key == "frequency" || key == "band" || key == "spacing") return EditFrequencyBox(s, key, value);
    // Because the key passed IsEditableKey, a parsed call key here always has a tone, "on" or
    // "priority" part.
    if (const auto call = ParseCallKey(key)) return EditCall(s, *call, value);
    if (const auto* field = FindNumericField(key)) {
        EditorAnswer answer;  // entering the field empties it
        // Clears the numeric field's control text in the answer, as entering the field would,
        // before the exit handler checks and stores the value.
        answer.Text(std::string(field->control), "");
        answer.Append(NumericFieldExit(s.image, *field, value));
        return answer;
    }
    if (auto result = EditSwitch(s, key, value)) return std::move(*result);
    // By elimination only a list key is left, so the optional is always set.
    return *EditList(s, key, value);
}

}  // namespace zr
