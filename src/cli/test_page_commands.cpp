// zr250pro-cli page, roster page and listen: test pages made from a pager's calls, saved or played,
// and recordings decoded into the pages they hold and the units those would alert.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>

#include "cli_common.h"

#ifdef ZR250PRO_HAVE_AUDIO
#include <algorithm>
#include <filesystem>

#include "fleet_load.h"
#include "page_decoder.h"
#include "page_match.h"
#include "printable_text.h"
#include "sound_file.h"
#include "test_page.h"
#include "tone_entry.h"
#ifdef ZR250PRO_HAVE_PLAYBACK
#include "page_player.h"
#endif
#endif

namespace zr::cli {
namespace {

#ifdef ZR250PRO_HAVE_AUDIO

// Shared by page and roster page. calls and groups keep their command-line order and any
// duplicates, and timing starts from PageTiming's own values until an option overrides them.
struct PageOptions {
    std::vector<unsigned> calls;
    std::vector<unsigned> groups;
    PageTiming timing;
    std::string output;
    bool play = false;
    bool force = false;
};

// Both page commands get the same timing, output, --play and --force options, all written into one
// PageOptions.
void AddSignalOptions(CLI::App& command, PageOptions& options) {
    command.add_option("--tone1-seconds", options.timing.tone1Seconds, "Length of tone 1 of a call (default 1)");
    command.add_option("--tone2-seconds", options.timing.tone2Seconds, "Length of tone 2 of a call (default 3)");
    command.add_option("--group-seconds", options.timing.groupSeconds, "Length of a group call's tone (default 8)");
    command.add_option("--gap-seconds", options.timing.gapSeconds, "Silence between tone 1 and tone 2 (default 0)");
    command.add_option("--pause-seconds", options.timing.pauseSeconds, "Silence between stacked pages (default 1)");
    command.add_option("--level-dbfs", options.timing.levelDbfs, "Peak level of the tones (default -6)");
    command.add_option("--rate", options.timing.rate, "Samples per second (default 48000)");
    command.add_option("-o,--output", options.output,
                       "Save as a sound file in the format its extension names (.wav, .flac, .ogg, and .mp3 where "
                       "libsndfile writes it; WAV without one); - or /dev/stdout is standard output, as WAV");
    command.add_flag("--play", options.play, "Play on the default sound output; returns when played");
    command.add_flag("--force", options.force, "Page a call that is switched off all the same");
}

// Takes a frequency held in tenths of a hertz: 14325 gives "1432.5". Even the largest uint16_t,
// 65535, gives "6553.5", which fits the buffer.
std::string Tenths(std::uint16_t tenths) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", tenths / 10.0);
    return text;
}

// A page with no second tone shows one frequency, "N (1432.5 Hz)"; a two-tone call shows both, "N
// (1432.5/980.0 Hz)".
std::string PageText(const Page& page) {
    return page.name + " (" + Tenths(page.tone1Tenths) + (page.tone2Tenths ? "/" + Tenths(*page.tone2Tenths) : "") + " Hz)";
}

// The page saved as its name asks, or written to standard output as WAV; the exit status.
int SavePage(const std::string& output, SoundFormat format, std::span<const float> samples, unsigned rate) {
    // Standard output takes the whole file, built in memory in the given format. A named file is
    // written by WriteSoundFile from its name. Either way an empty failure means success.
    std::optional<std::string> failure;
    if (IsStandardOutput(output)) {
        const auto bytes = SoundFileBytes(samples, rate, format);
        if (const auto* made = std::get_if<std::vector<std::uint8_t>>(&bytes))
            failure = WriteStandardOutput({reinterpret_cast<const char*>(made->data()), made->size()});
        else
            failure = std::get<std::string>(bytes);
    } else {
        failure = WriteSoundFile(output, samples, rate);
    }
    if (!failure) return kExitSuccess;
    PrintDiagnostic("cannot save " + (IsStandardOutput(output) ? std::string("standard output") : EscapeControlBytes(output)) +
                    ": " + *failure);
    return kExitFailure;
}

// The pages made, saved and played as asked; the exit status.
int SendPages(const std::vector<Page>& pages, const PageOptions& options) {
    // Every check comes before any sound is made or written: timing, then destination, then
    // format, then switched-off calls, then tones. A refusal at any step therefore leaves no file
    // behind.
    if (const auto complaint = CheckPageTiming(options.timing)) {
        PrintDiagnostic(*complaint);
        return kExitUsage;
    }
    // A page that is neither saved nor played would be wasted work, so one of the two is required.
    if (options.output.empty() && !options.play) {
        PrintDiagnostic("say where the page goes: -o FILE, --play, or both");
        return kExitUsage;
    }
    // Standard output is always WAV; any other name takes its format from the extension, and an
    // unknown extension is a usage error.
    const auto format = IsStandardOutput(options.output) ? SoundFormat::Wav : SoundFormatOfName(options.output);
    if (!format) {
        PrintDiagnostic("cannot save " + EscapeControlBytes(options.output) + ": the formats are " +
                        WritableSoundFormatsText() + ", told by the name's extension");
        return kExitUsage;
    }
    // One switched-off page refuses the whole batch unless --force is given.
    for (const Page& page : pages)
        if (!page.switchedOn && !options.force) {
            PrintDiagnostic(PageText(page) + " is switched off, so the pager would not alert; --force pages it all the same");
            return kExitFailure;
        }
    if (const auto complaint = CheckPageTones(pages, options.timing.rate)) {
        PrintDiagnostic(*complaint + "; nothing was paged");
        return kExitFailure;
    }
    // All pages go into one buffer, stacked in order, so the saved file and the playback hold the
    // same samples.
    const std::vector<float> samples = MakePageSignal(pages, options.timing);
    // The page is saved before it is played, so a failed save stops the command before anything
    // plays.
    if (!options.output.empty())
        if (const int status = SavePage(options.output, *format, samples, options.timing.rate); status != kExitSuccess)
            return status;
    if (options.play) {
#ifdef ZR250PRO_HAVE_PLAYBACK
        if (const auto failure = PlayAndWait(samples, options.timing.rate)) {
            PrintDiagnostic("cannot play: " + *failure);
            return kExitFailure;
        }
#else
        PrintDiagnostic("--play is not available in this build (it has no sound output)");
        return kExitFailure;
#endif
    }
    // Standard output may carry the page itself.
    std::ostream& report = IsStandardOutput(options.output) ? std::cerr : std::cout;
    // Each page is reported only after it has been saved and played with no failure.
    for (const Page& page : pages) report << "paged " << PageText(page) << std::endl;
    return kExitSuccess;
}

// Calls come first and then group calls, each in the order given: --call 2 --group 1 --call 1
// yields call 2, call 1, group 1.
std::vector<Page> PagesOfImage(const PagerImage& image, const std::vector<unsigned>& calls, const std::vector<unsigned>& groups) {
    std::vector<Page> pages;
    for (unsigned call : calls) pages.push_back(PageOfCall(image, call));
    for (unsigned group : groups) pages.push_back(PageOfGroupCall(image, group));
    return pages;
}

// The options and the file name sit in shared_ptrs captured by the callback, because this function
// returns before parsing runs.
void AddPageCommand(CLI::App& app, int& status) {
    auto options = std::make_shared<PageOptions>();
    auto file = std::make_shared<std::string>();
    auto* command = app.add_subcommand(
        "page", "Make a test page from a table file's calls: saved as a sound file, played, or both");
    command->add_option("FILE", *file, "Table file whose tones are paged, taken as Open takes it")->required();
    command->add_option("--call", options->calls, "Call 1..4 (repeatable: stacked in order)")->check(CLI::Range(1, 4));
    command->add_option("--group", options->groups, "Group call 1..2 (repeatable, after the calls)")->check(CLI::Range(1, 2));
    AddSignalOptions(*command, *options);
    command->callback([&status, options, file] {
        ReserveStandardOutputFor(options->output);
        // CLI11's Range checks have already refused numbers outside 1..4 and 1..2, so only an
        // empty request is left to catch here.
        if (options->calls.empty() && options->groups.empty()) {
            PrintDiagnostic("name the pages: --call N or --group G");
            status = kExitUsage;
            return;
        }
        if (OutputIsAnInput(options->output, {*file})) {
            status = kExitUsage;
            return;
        }
        // A table that cannot be opened ends in failure with no page made.
        const auto opened = OpenAsWindow(*file);
        status = opened ? SendPages(PagesOfImage(opened->image, options->calls, options->groups), *options) : kExitFailure;
    });
}

struct RosterPageOptions {
    PageOptions page;
    std::string base, roster;
    std::vector<std::string> units;
    bool userMode = false;
};

// The order is: load the roster's fleet, refuse it if any cell was refused, then gather each named
// unit's pages and send them through SendPages.
int RunRosterPage(const RosterPageOptions& options) {
    ReserveStandardOutputFor(options.page.output);
    if (OutputIsAnInput(options.page.output, {options.base, options.roster})) return kExitUsage;
    const auto loaded = LoadFleet(options.base, options.roster, options.userMode ? ToneEntryMode::User : ToneEntryMode::Standard);
    if (const auto* exit = std::get_if<int>(&loaded)) return *exit;
    const CheckedFleet& fleet = std::get<CheckedFleet>(loaded);
    // A fleet with refused cells pages nothing, so a partly built unit is never heard.
    if (RefuseFleetWithRefusedCells(fleet, options.page.output, "nothing was paged")) return kExitFailure;
    // Call 1 is the default only when neither --call nor --group is given: --group 2 alone pages
    // just group call 2 of each unit.
    const std::vector<unsigned> calls = options.page.calls.empty() && options.page.groups.empty() ? std::vector<unsigned>{1}
                                                                                                   : options.page.calls;
    std::vector<Page> pages;
    // Units are paged in the order named, and the same name may be given twice. A name is looked
    // up by exact match, the first unit with it wins, and an unknown name is a usage error.
    for (const std::string& name : options.units) {
        const auto unit = std::find_if(fleet.units.begin(), fleet.units.end(), [&](const UnitImage& u) { return u.name == name; });
        if (unit == fleet.units.end()) {
            PrintDiagnostic("no unit " + EscapeControlBytes(name) + " in " + options.roster);
            return kExitUsage;
        }
        for (Page page : PagesOfImage(unit->image, calls, options.page.groups)) {
            // The unit's name is prefixed, so "E12" and "call 1" report as "E12 call 1".
            page.name = name + " " + page.name;
            pages.push_back(page);
        }
    }
    return SendPages(pages, options.page);
}

void AddRosterPageCommand(CLI::App& app, int& status) {
    auto* roster = app.get_subcommand("roster");
    auto options = std::make_shared<RosterPageOptions>();
    auto* command = roster->add_subcommand("page", "Page units of a fleet by name: their call 1, or the calls named");
    command->add_option("BASE", options->base, "Base table file, taken as Open takes it")->required();
    command->add_option("ROSTER", options->roster, "Roster: CSV with a unit column and set's keys as columns")->required();
    command->add_option("UNIT", options->units, "Units to page, in order")->required();
    command->add_flag("--user-mode", options->userMode, "Take tones in User Mode instead of Standard Mode");
    command->add_option("--call", options->page.calls, "Call 1..4 of each unit (repeatable; default 1)")->check(CLI::Range(1, 4));
    command->add_option("--group", options->page.groups, "Group call 1..2 of each unit (repeatable)")->check(CLI::Range(1, 2));
    AddSignalOptions(*command, options->page);
    command->callback([&status, options] { status = RunRosterPage(*options); });
}

// roster is either empty or exactly BASE and ROSTER, since its option expects two values.
struct ListenOptions {
    std::string recording;
    std::vector<std::string> roster;  // BASE ROSTER
    std::vector<std::string> tables;
    bool userMode = false;
    bool json = false;
};

// Fixed-point with the given decimals: Fixed(2.0, 3) gives "2.000" and Fixed(0.5, 1) gives "0.5".
std::string Fixed(double value, int decimals) {
    std::ostringstream text;
    text.setf(std::ios::fixed);
    text.precision(decimals);
    text << value;
    return text.str();
}

// Lengths to a tenth: the decoder places a tone's ends to about 20 ms.
std::string ToneText(const HeardTone& tone) { return Fixed(tone.hz, 1) + " Hz " + Fixed(tone.seconds, 1) + " s"; }

std::string ToneJson(const HeardTone& tone) {
    return "{\"hz\": " + Fixed(tone.hz, 2) + ", \"start\": " + Fixed(tone.startSeconds, 3) +
           ", \"seconds\": " + Fixed(tone.seconds, 3) + "}";
}

// missed_by_percent appears only in a match that does not alert, so it says how far the page fell
// outside that unit's bandwidth.
std::string MatchJson(const PageMatch& match) {
    return "{\"unit\": " + JsonString(match.unit) + ", \"call\": " + JsonString(match.call) +
           ", \"offset_percent\": " + Fixed(match.offsetPercent, 3) + ", \"bandwidth_percent\": " +
           Fixed(match.bandwidthPercent, 1) + (match.alerts ? "" : ", \"missed_by_percent\": " + Fixed(match.MissedByPercent(), 3)) + "}";
}

// first decides whether a comma goes before the page. Matches are split into the alerts and nearly
// arrays, each keeping its order from the matcher.
void PrintPageJson(const HeardPage& page, const std::vector<PageMatch>& matches, bool first) {
    std::string alerts, nearly;
    for (const PageMatch& match : matches) {
        std::string& list = match.alerts ? alerts : nearly;
        list += (list.empty() ? "" : ", ") + MatchJson(match);
    }
    std::cout << (first ? "\n    " : ",\n    ") << "{\"start\": " << Fixed(page.tone1.startSeconds, 3) << ", \"kind\": \""
              << (page.IsGroup() ? "group" : "call") << "\", \"tones\": [" << ToneJson(page.tone1)
              << (page.tone2 ? ", " + ToneJson(*page.tone2) : "") << "], \"alerts\": [" << alerts << "], \"nearly\": ["
              << nearly << "]}";
}

// One line for the page, then one indented line for each unit it alerts or nearly alerts.
void PrintPageText(const HeardPage& page, const std::vector<PageMatch>& matches) {
    std::cout << (page.IsGroup() ? "group call" : "call") << " at " << Fixed(page.tone1.startSeconds, 2) << " s: "
              << ToneText(page.tone1) << (page.tone2 ? ", " + ToneText(*page.tone2) : "") << std::endl;
    for (const PageMatch& match : matches) {
        if (match.alerts)
            std::cout << "  alerts " << match.unit << " (" << match.call << ", " << Fixed(match.offsetPercent, 2)
                      << " % off, bandwidth " << Fixed(match.bandwidthPercent, 1) << " %)" << std::endl;
        else
            std::cout << "  nearly " << match.unit << " (" << match.call << ", " << Fixed(match.offsetPercent, 2)
                      << " % off: " << Fixed(match.MissedByPercent(), 2) << " % outside its bandwidth of "
                      << Fixed(match.bandwidthPercent, 1) << " %)" << std::endl;
    }
}

// Units come first from the roster, named by their roster name, and then from each --table, named
// by its file stem: "units/e5.dat" becomes "e5". With neither given, every page is printed with no
// matches.
int RunListen(const ListenOptions& options) {
    std::vector<NamedImage> units;
    if (options.roster.size() == 2) {
        const auto loaded = LoadFleet(options.roster[0], options.roster[1], options.userMode ? ToneEntryMode::User : ToneEntryMode::Standard);
        if (const auto* exit = std::get_if<int>(&loaded)) return *exit;
        const CheckedFleet& fleet = std::get<CheckedFleet>(loaded);
        if (RefuseFleetWithRefusedCells(fleet, {}, "the recording was not judged")) return kExitFailure;
        for (const UnitImage& unit : fleet.units) units.push_back({unit.name, unit.image});
    }
    for (const std::string& table : options.tables) {
        const auto opened = OpenAsWindow(table);
        if (!opened) return kExitFailure;
        units.push_back({std::filesystem::path(table).stem().string(), opened->image});
    }
    // The opening is flushed before decoding starts because pages are printed from the decoder's
    // callback as each is heard.
    if (options.json) std::cout << "{\"pages\": [" << std::flush;
    bool first = true;
    // first is shared with the callback and goes false after the first page, which both drives the
    // JSON commas and tells afterwards whether any page was heard.
    const auto decoded = DecodeSoundFile(options.recording, [&](const HeardPage& page) {
        const auto matches = MatchPage(page, units);
        if (options.json) PrintPageJson(page, matches, first);
        else PrintPageText(page, matches);
        first = false;
    });
    if (const auto* failure = std::get_if<std::string>(&decoded)) {
        // On a decode failure the JSON array and object are still closed, so pages already printed
        // stay parseable, and the error goes to standard error.
        if (options.json) std::cout << "]}" << std::endl;
        PrintDiagnostic("cannot decode " + options.recording + ": " + *failure);
        return kExitFailure;
    }
    const DecodedRecording& recording = std::get<DecodedRecording>(decoded);
    if (options.json) {
        // The newline before the closing bracket is written only when pages were printed, so an
        // empty recording yields "[]".
        std::cout << (first ? "" : "\n") << "], \"seconds\": " << Fixed(recording.seconds, 3) << ", \"rate\": " << recording.rate
                  << ", \"channels\": " << recording.channels << "}" << std::endl;
    } else {
        // One page reads "1 page in", any other count "N pages in". The first-channel note appears
        // only for recordings with more than one channel.
        std::cout << recording.pages.size() << (recording.pages.size() == 1 ? " page in " : " pages in ")
                  << Fixed(recording.seconds, 2) << " s of sound" << (recording.channels > 1 ? " (first channel)" : "")
                  << std::endl;
    }
    return kExitSuccess;
}

void AddListenCommand(CLI::App& app, int& status) {
    auto options = std::make_shared<ListenOptions>();
    auto* command = app.add_subcommand(
        "listen", "Decode a recording (WAV, FLAC, anything libsndfile reads; first channel): every page with its "
                  "start, tones and lengths, and the units each would alert");
    command->add_option("REC", options->recording, "The recording")->required();
    command->add_option("--roster", options->roster, "BASE ROSTER: the fleet whose units are judged")->expected(2);
    command->add_option("--table", options->tables,
                        "A unit's table file, taken as Open takes it and named by its file name (repeatable)");
    command->add_flag("--user-mode", options->userMode, "Take the roster's tones in User Mode");
    command->add_flag("--json", options->json, "JSON for tools");
    command->callback([&status, options] { status = RunListen(*options); });
}

#else

// allow_extras lets any arguments through, so the command always reaches its callback and fails
// with a plain explanation rather than a parse error. shown adds the parent's name when there is a
// parent, so it reads "roster page".
void AddUnavailable(CLI::App& app, const std::string& name, const std::string& what, int& status) {
    auto* command = app.add_subcommand(name, what + " (not available in this build)");
    command->allow_extras();
    const std::string shown = app.get_parent() ? app.get_name() + " " + name : name;
    command->callback([&status, shown] {
        PrintDiagnostic(shown + " is not available in this build: it has no sound file library");
        status = kExitFailure;
    });
}

#endif

}  // namespace

// The roster subcommand must already be registered on app, since both builds look it up by name to
// add roster page under it.
void AddTestPageCommands(CLI::App& app, int& status) {
#ifdef ZR250PRO_HAVE_AUDIO
    AddPageCommand(app, status);
    AddRosterPageCommand(app, status);
    AddListenCommand(app, status);
#else
    AddUnavailable(app, "page", "Make a test page from a table file's calls", status);
    AddUnavailable(*app.get_subcommand("roster"), "page", "Page units of a fleet by name", status);
    AddUnavailable(app, "listen", "Decode a recording into pages", status);
#endif
}

}  // namespace zr::cli
