/*
 * Builds each roster unit's image from a base table and gathers what stops the fleet being
 * written. CheckFleet reads the roster first, then opens the base with the same OpenTableFile and
 * Load the window uses. It builds every unit with keyed edits started from that session, checks
 * the tone plan over the built units, and groups the units whose sent images match. Refused cells
 * are collected per unit rather than ending the build at the first.
 */
#include "fleet_check.h"

#include <algorithm>
#include <map>
#include <utility>

#include "encodings.h"
#include "fleet_log.h"
#include "image_identity.h"
#include "keyed_edits.h"
#include "number_text.h"
#include "printable_text.h"
#include "table_files.h"

namespace zr {

std::variant<OpenedBase, Message> OpenBaseTable(const std::filesystem::path& path) {
    // The base starts as the start-up session, which the file is then laid over.
    OpenedBase base{StartupEditorSession(), {}};
    const auto result = OpenTableFile(path, base.session.image, base.session.state.settings.squelchLevels);
    if (result.error) return *result.error;
    base.load = base.session.Load();
    return base;
}

UnitImage BuildUnitImage(const EditorSession& base, const Roster& roster, const RosterUnit& unit, ToneEntryMode mode) {
    KeyedEditSession session = StartKeyedEdits(base, mode);
    // The image and spacing given here are overwritten once all cells are applied.
    UnitImage built{unit.name, unit.line, {}, 15, {}};
    for (std::size_t k = 0; k < roster.keys.size(); ++k) {
        const std::string& value = unit.values[k];
        // An empty cell leaves the field as the base has it.
        if (value.empty()) continue;
        const KeyedEditResult result = ApplyKeyedEdit(session, roster.keys[k], value);
        // The refusal is filled in before it is known to be needed and dropped by the continue
        // below when the edit was accepted.
        CellRefusal refusal{roster.keys[k], EscapeControlBytes(value), unit.line, roster.keyColumns[k], {}, {}};
        if (const auto* bad = std::get_if<BadValue>(&result)) {
            refusal.complaint = EscapeControlBytes(bad->text);
        } else if (const auto& answer = std::get<EditorAnswer>(result); answer.outcome == EditOutcome::Refused) {
            refusal.messages = answer.Messages();
        } else {
            continue;
        }
        built.refusals.push_back(std::move(refusal));
    }
    built.image = session.image;
    built.spacingTenths = session.state.settings.spacingTenths;
    return built;
}

std::vector<UnitImage> BuildUnitImages(const EditorSession& base, const Roster& roster, ToneEntryMode mode) {
    std::vector<UnitImage> units;
    for (const auto& unit : roster.units) units.push_back(BuildUnitImage(base, roster, unit, mode));
    return units;
}

bool CheckedFleet::HasRefusedCells() const {
    for (const auto& unit : units)
        if (!unit.refusals.empty()) return true;
    return false;
}

std::vector<std::vector<std::size_t>> UnitsWithTheSameImage(const std::vector<UnitImage>& units) {
    std::map<std::string, std::vector<std::size_t>> byImage;
    // Images are compared as a Write sends them, after SentImage prepares them, so differences
    // that preparation removes do not tell units apart.
    for (std::size_t u = 0; u < units.size(); ++u) byImage[ImageIdentity(SentImage(units[u].image))].push_back(u);
    std::vector<std::vector<std::size_t>> same;
    for (auto& [identity, sharing] : byImage)
        if (sharing.size() > 1) same.push_back(std::move(sharing));
    // Indices are pushed in ascending order and the sets share no unit, so sorting orders the sets
    // by their first units; units 0 and 2 alike and 1 different give {{0, 2}}.
    std::sort(same.begin(), same.end());
    return same;
}

std::variant<CheckedFleet, TableError, Message> CheckFleet(const std::filesystem::path& base,
                                                          const std::filesystem::path& roster, ToneEntryMode mode) {
    const auto units = ReadRoster(roster);
    if (const auto* error = std::get_if<TableError>(&units)) return *error;
    const auto opened = OpenBaseTable(base);
    if (const auto* error = std::get_if<Message>(&opened)) return *error;
    // The bindings refer into `opened`, which lives until the function returns.
    const auto& [session, load] = std::get<OpenedBase>(opened);
    CheckedFleet fleet;
    fleet.baseLoad = load;
    fleet.units = BuildUnitImages(session, std::get<Roster>(units), mode);
    fleet.problems = CheckTonePlan(fleet.units);
    fleet.sameImages = UnitsWithTheSameImage(fleet.units);
    return fleet;
}

std::string CallTonesText(const PagerImage& image, unsigned call) {
    // Only Tone1's switch decides whether the call is off; Tone2 is shown whatever its own switch.
    if (!ToneSwitchedOn(image, {ToneKind::Tone1, call})) return "off";
    return ToneText(ToneTenths(image, {ToneKind::Tone1, call})) + "/" + ToneText(ToneTenths(image, {ToneKind::Tone2, call}));
}

std::string GroupToneText(const PagerImage& image, unsigned group) {
    if (!ToneSwitchedOn(image, {ToneKind::Group, group})) return "off";
    return ToneText(ToneTenths(image, {ToneKind::Group, group}));
}

}  // namespace zr
