/*
 * Answers the command line before and around the window system's start. InformationRequested and
 * UnknownOptionText look at the raw arguments before any application object exists, and
 * UnknownArgumentsText looks at what the application object left behind. WindowSystemStartGuard
 * installs HoldReport as Qt's message handler while the application is constructed. Ordinary
 * reports are stored there. A fatal report turns everything stored into NoWindowText's single line
 * and ends the process. When the guard ends, the stored reports are replayed to the handler that
 * was installed before.
 */
#include "command_line.h"

#include <QtGlobal>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "message.h"
#include "printable_text.h"

namespace zr::shell {

namespace {

constexpr char kProgram[] = "zr250pro";

constexpr char kUsageLine[] = "Usage: zr250pro [-h | --help] [-v | --version]\n";

constexpr char kHelpText[] = R"(Usage: zr250pro [-h | --help] [-v | --version]

The programming window of the ZR250Pro pager: reads a pager's configuration through the
programming interface board on a serial port, edits it field by field with the pager's rules,
writes it back and verifies it, and keeps configurations as table files (*.tbl).

Table files are opened from and saved to the folder the program is started in; default.tbl
there is loaded at start when it is made for this model. One copy runs per user and display:
starting it again brings the running window to the front.

Options:
  -h, --help     show this help and exit
  -v, --version  show the version and exit
  The window system's own options (-platform, -display, -style ...) are taken too. The program
  takes no file name: File > Open opens a table file.

Environment:
  ZR250PRO_PORTS  the ports to offer instead of the machine's serial ports, separated by ':'
                  (for example ttyUSB0, or the link of zr250pro-sim); set but empty, none
  ZR250PRO_TRACE  a file that receives every event on the serial line, to send with a report

The window needs a display; xvfb-run runs it on a virtual one. zr250pro-cli does the same
work from a terminal.
)";

// The options the window system takes (Qt's own and those of its X11, Wayland and Windows
// platforms), with a value after them or after "=", and without one.
constexpr std::array<std::string_view, 17> kWindowSystemOptions = {
    "platform", "platformpluginpath", "platformtheme", "plugin",     "qwindowgeometry", "geometry",
    "qwindowtitle", "title",         "qwindowicon",   "icon",       "session",         "style",
    "stylesheet",   "qmljsdebugger", "display",       "name",       "visual"};
constexpr std::array<std::string_view, 7> kWindowSystemSwitches = {"reverse", "testability", "widgetcount", "nograb",
                                                                   "dograb",  "qdevel",      "qdebug"};

// The argument goes through EscapeControlBytes before it reaches the message, which is followed by
// the usage line and a pointer to --help.
std::string UnknownArgumentText(const char* argument) {
    return std::string(kProgram) + ": unknown argument '" + EscapeControlBytes(argument) + "'\n" + kUsageLine +
           "Try 'zr250pro --help' for more information.\n";
}

// A report copied out of Qt's message context, so that it can be passed on later with its type,
// place and category.
struct HeldReport {
    QtMsgType type;
    const char* file;
    int line;
    const char* function;
    const char* category;
    QString text;
};

// The handler that HoldReport replaced; the guard's destructor puts it back.
QtMessageHandler previousHandler = nullptr;
// A function-local static, so the store exists whenever the handler first runs.
std::vector<HeldReport>& HeldReports() {
    static std::vector<HeldReport> reports;
    return reports;
}

void HoldReport(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // Anything short of fatal waits until the window system has either started or failed.
    if (type != QtFatalMsg) {
        HeldReports().push_back({type, context.file, context.line, context.function, context.category, text});
        return;
    }
    // A fatal report means the window system gave up. Every held text, plus this one, goes to
    // NoWindowText, which quotes the first.
    QStringList reports;
    for (const HeldReport& report : HeldReports()) reports.append(report.text);
    reports.append(text);
    const std::string line =
        NoWindowText(qEnvironmentVariable("DISPLAY"), qEnvironmentVariable("WAYLAND_DISPLAY"), reports);
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    // _Exit ends the process at once, without atexit handlers or static destructors, so control
    // never returns to Qt's own handling of the fatal message.
    std::_Exit(EXIT_FAILURE);
}

}  // namespace

std::optional<std::string> InformationRequested(int argc, char** argv) {
    // Scans left to right, and the first of -h/--help or -v/--version wins. For example, 'zr250pro
    // -v -h' prints the version.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "-h" || argument == "--help") return kHelpText;
        if (argument == "-v" || argument == "--version")
            return std::string(kProgram) + " " + ZR250PRO_VERSION + "\n";
    }
    return std::nullopt;
}

std::optional<std::string> UnknownArgumentsText(int argc, char** argv) {
    // Only the first leftover argument is named, even when several remain.
    if (argc <= 1) return std::nullopt;
    return UnknownArgumentText(argv[1]);
}

std::optional<std::string> UnknownOptionText(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string_view option = argv[i];
        // Plain arguments and a lone '-' are skipped here and left to UnknownArgumentsText.
        if (option.size() < 2 || option[0] != '-') continue;
        if (option.starts_with("--")) option.remove_prefix(1);  // Qt takes -x and --x alike
        // With the dashes gone, '--style=fusion' and '-style' both compare by the bare name.
        option.remove_prefix(1);
        if (std::find(kWindowSystemSwitches.begin(), kWindowSystemSwitches.end(), option) != kWindowSystemSwitches.end())
            continue;
        const auto withValue = std::find_if(kWindowSystemOptions.begin(), kWindowSystemOptions.end(),
                                            [option](std::string_view known) {
                                                // A match is either the bare name, which takes the
                                                // next argument as its value, or the name directly
                                                // followed by '='. 'platformpluginpath=x' fails the
                                                // '=' test against 'platform' and matches its own
                                                // entry later.
                                                return option == known ||
                                                       (option.starts_with(known) && option[known.size()] == '=');
                                            });
        if (withValue == kWindowSystemOptions.end()) return UnknownArgumentText(argv[i]);
        if (option == *withValue) ++i;  // its value follows
    }
    return std::nullopt;
}

std::string NoWindowText(const QString& x11Display, const QString& waylandDisplay, const QStringList& reports) {
    const std::string prefix = std::string(kProgram) + ": ";
    // With neither variable set there is no report worth quoting, so advice takes its place.
    if (x11Display.isEmpty() && waylandDisplay.isEmpty())
        return prefix + "there is no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                        "run it in a desktop session, or on a virtual display with xvfb-run";
    // The window system's first report names what failed ("could not connect to display :5").
    QString reason = reports.isEmpty() ? QStringLiteral("the window system did not start") : reports.constFirst();
    // Only the first line is kept, trimmed, so the message stays one line.
    reason = reason.section(QLatin1Char('\n'), 0, 0).trimmed();
    return prefix + "cannot show the window: " + reason.toStdString();
}

WindowSystemStartGuard::WindowSystemStartGuard() {
    // Starts from an empty store, so only this start's reports are held.
    HeldReports().clear();
    previousHandler = qInstallMessageHandler(HoldReport);
}

WindowSystemStartGuard::~WindowSystemStartGuard() {
    // The previous handler goes back first, so the replay below reaches it rather than HoldReport.
    qInstallMessageHandler(previousHandler);
    // std::exchange empties the store before the replay runs.
    for (const HeldReport& report : std::exchange(HeldReports(), {})) {
        const QMessageLogContext context(report.file, report.line, report.function, report.category);
        qt_message_output(report.type, context, report.text);
    }
}

}  // namespace zr::shell
