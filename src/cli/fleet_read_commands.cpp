// zr250pro-cli roster verify and roster read: the pagers of a fleet read one after another, each
// told against the roster's plan, or kept as table files with a roster that programs them again.
#include <CLI/CLI.hpp>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <iostream>
#include <memory>

#include "cli_common.h"
#include "fleet_check.h"
#include "fleet_load.h"
#include "fleet_reader.h"
#include "terminal_view.h"

namespace zr::cli {

namespace {

// The round as a terminal shows it: each Read's status on standard error, each pager's line on
// standard output; the technician seats each pager and presses Enter, or with --wait the next one is
// noticed by itself.
class TerminalRound final : public FleetReadFrontEnd {
public:
    // Every Read of the round reports through this one ReadView, so pagers read one after another
    // share it and its terminal status line.
    DeviceOperationView& DeviceView() override { return view_; }

    // Returns true to read the next pager and false to end the round. Standard input is read a
    // byte at a time with read() rather than through std::cin, so Ctrl+C or SIGTERM, caught
    // without restart by CatchStopSignals before the round starts, makes a waiting read return at
    // once.
    bool AskToSeat(std::size_t number) override {
        std::cerr << "Seat pager " << number << " and press Enter; q Enter stops: " << std::flush;
        for (;;) {
            std::string line;
            char c = 0;
            int got = 0;
            while ((got = static_cast<int>(::read(0, &c, 1))) == 1 && c != '\n') line += c;
            // End of input, a failed read and a caught stop signal all end the round as q would;
            // the newline keeps later output off the prompt's line.
            if (got != 1 || StopAsked()) {
                std::cerr << std::endl;
                return false;
            }
            // A line ended with CR LF keeps its CR here, so "q\r" would miss "q" and a bare "\r"
            // would not count as Enter without this.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty()) return true;
            if (line == "q") return false;
            // Any other answer, such as "y", asks again rather than being taken as either choice.
            std::cerr << "Enter reads the pager, q Enter stops: " << std::flush;
        }
    }
    // A reason equal to the last one printed is dropped, so repeated calls with an unchanged
    // reason leave a single line on standard error.
    void ShowWaiting(std::size_t number, std::string_view why) override {
        if (why == lastWhy_) return;
        lastWhy_ = std::string(why);
        std::cerr << "Waiting for pager " << number << ": " << why << std::endl;
    }
    // Clearing the last reason lets the first wait for the next pager print even when its reason
    // matches the one shown for this pager.
    void ShowPagerDone(const PagerOutcome& outcome) override {
        lastWhy_.clear();
        // Only the pager's line goes to standard output, so it can be piped apart from prompts,
        // waits and status, which all go to standard error.
        std::cout << outcome.line << std::endl;
    }
    void ShowProblem(const std::string& text) override { PrintDiagnostic(text); }
    // The round asks this between pagers; it turns true once AskToStop has run.
    bool StopRequested() override { return StopAsked(); }

private:
    // A Read's status on standard error; its message box goes into the pager's line alone.
    class ReadView final : public QuietView {
    public:
        // Only the status text is passed on to a TerminalView; every other call of the view is
        // left to QuietView.
        void SetStatusText(std::string_view text) override { status_.SetStatusText(text); }

    private:
        TerminalView status_;
    };

    ReadView view_;
    // The last reason ShowWaiting printed; emptied after each pager's line.
    std::string lastWhy_;
};

// The options that verify and read share, filled by AddRoundArguments.
struct RoundArguments {
    std::string port;
    bool wait = false;
    bool userMode = false;
    std::string trace;

    // Only the port and --wait reach the round itself; userMode decides how the plan's tones are
    // taken, and trace goes to CommandPort.
    PagerRoundOptions Round() const { return {port, wait}; }
};

// Only the port is required; --wait and --user-mode stay false and the trace empty unless given.
void AddRoundArguments(CLI::App& command, RoundArguments& options) {
    command.add_option("-p,--port", options.port, "A port name from `ports` (ttyUSB0) or a path")->required();
    command.add_flag("--wait", options.wait,
                     "Do not ask: wait until a pager that was not read last is behind the board");
    command.add_flag("--user-mode", options.userMode, "Take the roster's tones in User Mode instead of Standard Mode");
    AddTraceOption(command, options.trace);
}

// The roster's units built over the base, or the exit status when they cannot be used: a roster or
// base that cannot be used, or a unit whose image cannot be built, is a usage error here.
std::variant<std::vector<UnitImage>, int> PlannedUnits(const std::string& base, const std::string& roster,
                                                       bool userMode) {
    // LoadFleet prints its own reasons; whatever status it returns is replaced by kExitUsage, so a
    // base that cannot be read is a usage error for verify and read as well.
    auto fleet = LoadFleet(base, roster, userMode ? ToneEntryMode::User : ToneEntryMode::Standard);
    if (std::holds_alternative<int>(fleet)) return kExitUsage;
    auto& checked = std::get<CheckedFleet>(fleet);
    // Comparing pagers against a unit that is not what the roster says would mislead, so one
    // refused cell refuses the whole plan, with no per-unit report here.
    if (checked.HasRefusedCells()) {
        PrintDiagnostic(roster + ": a unit's image cannot be built as the roster says (see `roster check`)");
        return kExitUsage;
    }
    // Only the units are moved out; the rest of the checked fleet, such as its load messages and
    // tone plan problems, is dropped.
    return std::move(checked.units);
}

struct VerifyOptions {
    RoundArguments read;
    std::string base;
    std::string roster;
    std::string log;
};

int RunVerify(const VerifyOptions& options) {
    // The log and the trace are written while the base and roster are read: an output naming an
    // input, or both outputs naming one file, ends the run before anything is opened.
    const std::vector<std::filesystem::path> inputs{options.base, options.roster};
    if (OutputIsAnInput(options.log, inputs) || OutputIsAnInput(options.read.trace, inputs) ||
        OutputsShareAFile({options.log, options.read.trace}))
        return kExitUsage;
    const auto planned = PlannedUnits(options.base, options.roster, options.read.userMode);
    // On this path the units' failure has already been printed, so only its status is passed on.
    if (const auto* exit = std::get_if<int>(&planned)) return *exit;
    // CommandPort is given the trace path; an empty result ends the run as a usage error.
    const auto port = CommandPort(options.read.trace);
    if (!port) return kExitUsage;
    // Stop signals are caught only now, after every check, so Ctrl+C while loading still ends the
    // program at once.
    CatchStopSignals();
    TerminalRound round;
    const FleetVerifySummary summary = VerifyFleet(std::get<std::vector<UnitImage>>(planned), options.read.Round(),
                                                   options.log, *port, round);
    // A setup error is printed without the summary and counts as a usage error.
    if (summary.setupError) {
        PrintDiagnostic(*summary.setupError);
        return kExitUsage;
    }
    std::cout << SummaryText(summary) << std::endl;
    // Exit 0 only when AllAsPlanned holds, 1 otherwise, as the command's help says.
    return summary.AllAsPlanned() ? kExitSuccess : kExitFailure;
}

void AddVerifyCommand(CLI::App& roster, int& status) {
    // The options sit in a shared_ptr held by the callback, so they outlive this function; CLI11
    // fills them before the callback runs. status is captured by reference, so the caller's int
    // must outlive the parse.
    auto options = std::make_shared<VerifyOptions>();
    auto* command = roster.add_subcommand(
        "verify", "Read the fleet's pagers one after another and tell which unit of the roster each is: as planned, "
                  "the nearest unit and the fields that differ, or not in this roster (exit 0 when every pager read "
                  "is as planned, 1 otherwise, 2 for a roster or base that cannot be used)");
    command->add_option("BASE", options->base, "Base table file, taken as Open takes it")->required();
    command->add_option("ROSTER", options->roster, "Roster: CSV with a unit column and set's keys as columns")
        ->required();
    AddRoundArguments(*command, options->read);
    command->add_option("--log", options->log, "CSV log, appended a line per pager");
    command->callback([&status, options] { status = RunVerify(*options); });
}

struct ReadOptions {
    RoundArguments read;
    std::string out;
    std::string base;
    std::string plan;
    std::string roster;
    std::size_t count = 0;
};

int RunRead(const ReadOptions& options) {
    // Here the base and the plan are the inputs; the written roster, the trace and the out folder
    // must not be one of them, nor share a file.
    const std::vector<std::filesystem::path> inputs{options.base, options.plan};
    if (OutputIsAnInput(options.roster, inputs) || OutputIsAnInput(options.read.trace, inputs) ||
        OutputsShareAFile({options.roster, options.read.trace, options.out}))
        return kExitUsage;
    FleetReadOptions read;
    read.round = options.read.Round();
    read.out = options.out;
    read.roster = options.roster;
    read.count = options.count;
    // Without --base, read.base is left as constructed and, as the help text says, every field
    // becomes a roster column.
    if (!options.base.empty()) {
        auto opened = OpenBaseTable(options.base);
        // OpenBaseTable's message is printed as Open shows it, then a line naming the file that
        // could not be read.
        if (const auto* error = std::get_if<Message>(&opened)) {
            PrintMessage(*error);
            PrintDiagnostic("cannot read " + options.base);
            return kExitUsage;
        }
        read.base = std::get<OpenedBase>(opened).session;
    }
    // --plan is checked after the base was opened; a plan without --base is refused here, since
    // its units are built over that base.
    if (!options.plan.empty()) {
        if (options.base.empty()) {
            PrintDiagnostic("--plan names the pagers after its units: it needs --base");
            return kExitUsage;
        }
        // The plan goes through PlannedUnits, which loads the base again through LoadFleet, with
        // the same refusal rules as verify.
        auto planned = PlannedUnits(options.base, options.plan, options.read.userMode);
        if (const auto* exit = std::get_if<int>(&planned)) return *exit;
        read.plan = std::move(std::get<std::vector<UnitImage>>(planned));
    }
    const auto port = CommandPort(options.read.trace);
    if (!port) return kExitUsage;
    CatchStopSignals();
    TerminalRound round;
    const FleetReadSummary summary = ReadFleet(read, *port, round);
    if (summary.setupError) {
        PrintDiagnostic(*summary.setupError);
        return kExitUsage;
    }
    std::cout << SummaryText(summary, options.out) << std::endl;
    // Exit 0 only when every pager read was kept as a table file.
    return summary.AllKept() ? kExitSuccess : kExitFailure;
}

void AddReadCommand(CLI::App& roster, int& status) {
    auto options = std::make_shared<ReadOptions>();
    auto* command = roster.add_subcommand(
        "read", "Read the fleet's pagers one after another into table files, never over a file, and make a roster "
                "that programs fresh pagers with the same images (exit 0 when every pager was kept, 1 otherwise)");
    AddRoundArguments(*command, options->read);
    command->add_option("--out", options->out, "Folder for the table files: UNIT.tbl, or pager-001.tbl, ...")
        ->required();
    command->add_option("--base", options->base,
                        "Base table file: the roster's columns are the fields some pager holds otherwise (all "
                        "fields without it, over the table `default` writes)");
    command->add_option("--plan", options->plan, "A roster over --base whose unit names the pagers that match it");
    command->add_option("--roster", options->roster, "Write the roster of the pagers read to this CSV file");
    command->add_option("--count", options->count, "Stop after this many pagers");
    command->callback([&status, options] { status = RunRead(*options); });
}

}  // namespace

// Both commands hang under the roster command given here and write their exit status into the same
// int.
void AddFleetReadCommands(CLI::App& roster, int& status) {
    AddVerifyCommand(roster, status);
    AddReadCommand(roster, status);
}

}  // namespace zr::cli
