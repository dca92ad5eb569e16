// The fleet sheet: the tone plan's problems listed and every one of them numbered readably on the
// chart beside its units' bands, "written" only as the fleet log's rule has it, a refused roster
// refused or marked, names printed whole, and a large fleet over as many pages as it needs.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "cli_run.h"
#include "fleet_log_reader.h"
#include "pdf_text.h"
#include "report_pages.h"
#include "shell_run.h"
#include "temp_dir.h"

namespace {

using zr::testing::Cli;
using zr::testing::PdfPage;
using zr::testing::PdfWord;
using zr::testing::RunShell;
using zr::testing::TempDir;

std::string DefaultBase(const TempDir& dir) {
    const auto base = (dir / "base.tbl").string();
    EXPECT_EQ(Cli("default -o " + base).status, 0);
    return base;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(zr::testing::Squeezed(line));
    return lines;
}

// The line of the sheet's pages that holds `part`; empty when none does.
std::string LineWith(const std::filesystem::path& pdf, const std::string& part) {
    for (const auto& page : zr::testing::PdfPages(pdf))
        for (const auto& line : Lines(page))
            if (line.find(part) != std::string::npos) return line;
    return {};
}

bool IsChartPage(const PdfPage& page) {
    for (std::size_t i = 0; i + 2 < page.words.size(); ++i)
        if (page.words[i].text == "tone" && page.words[i + 1].text == "plan" && page.words[i + 2].text == "chart,")
            return true;
    return false;
}

bool Intersect(const PdfWord& a, const PdfWord& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A unit's image identity as a Write sends it, worked out with sha256sum from the image `seal`
// gives for the base with the unit's cells set: its 256 bytes but the firmware version's two.
std::string IdentityOf(const TempDir& dir, const std::string& cells) {
    const auto run = RunShell("$CLI set base.tbl -o unit.tbl " + cells + " && $CLI seal unit.tbl -o sent.tbl && "
                              "{ head -c 1 sent.tbl; tail -c +4 sent.tbl; } | sha256sum",
                              dir);
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out.substr(0, 64);
}

TEST(FleetSheet, NamesThePlantedPairAndMarksBothOfItsProblemsOnBothRows) {
    TempDir dir;
    const auto base = DefaultBase(dir);
    // North and South answer each other's call; East's first tone is near both, its second is not.
    std::ofstream(dir / "fleet.csv") << "unit,call1.tone1,call1.tone2,group1.on,group1.tone\n"
                                        "North,600.9,1500.0,true,1122.5\n"
                                        "South,602.0,1500.0,true,1122.5\n"
                                        "East,603.0,1200.0,true,1122.5\n"
                                        "West,349.0,900.0,,\n"
                                        "Upper,3000.0,3450.0,,\n";  // User Mode's tones, beyond the standard table's
    const auto sheet = dir / "sheet.pdf";
    ASSERT_EQ(Cli("roster sheet --user-mode " + base + " " + (dir / "fleet.csv").string() + " -o " + sheet.string())
                  .status,
              0);
    std::string text, chart;
    for (const auto& page : zr::testing::PdfPages(sheet)) {
        text += zr::testing::Squeezed(page);
        if (page.find("tone plan chart") != std::string::npos) chart += page;
    }
    EXPECT_NE(text.find("1 North 600.9/1500.0 off off off 1122.5 off ±1.5 %"), std::string::npos) << text;
    EXPECT_NE(text.find("4 West 349.0/900.0 off off off off off ±1.5 %"), std::string::npos) << text;
    EXPECT_NE(text.find("#1 North call1 600.9/1500.0 Hz answers the page of South call1 602.0/1500.0 Hz"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("#2 South call1 602.0/1500.0 Hz answers the page of North call1"), std::string::npos) << text;
    EXPECT_EQ(text.find("#3"), std::string::npos) << text;
    // The chart marks the tones of both problems on North's and South's rows, and nothing of East's.
    for (const char* row : {"1 North ", "2 South "}) {
        const std::string line = LineWith(sheet, std::string(row) + "#");
        EXPECT_NE(line.find("#1 #2"), std::string::npos) << line;
    }
    EXPECT_EQ(LineWith(sheet, "3 East #"), "");
    // The axis reaches the highest band drawn.
    EXPECT_NE(zr::testing::Squeezed(chart).find(" 3000 3500"), std::string::npos) << chart;
}

TEST(FleetSheet, WrittenOnlyWithTheImageTheRosterBuildsNow) {
    TempDir dir;
    DefaultBase(dir);
    const std::string idA = IdentityOf(dir, "call1.tone1=349.0 call1.tone2=600.9");
    const std::string idB = IdentityOf(dir, "call1.tone1=368.5 call1.tone2=600.9");
    std::ofstream(dir / "fleet-log.csv")
        << "time,unit,port,firmware,outcome,message,checksum,pieces,image\r\n"
        << "2026-12-01T09:15:00+0100,A,/dev/pts/3,5.10,written,Write Sucess !,1A2B,32," << idA << "\r\n"
        << "2026-12-01T09:16:00+0100,B,/dev/pts/3,5.10,written,Write Sucess !,1A2C,32," << idB << "\r\n"
        << "2026-12-01T09:17:00+0100,C,/dev/pts/3,5.10,failed,Write Error !,1A2D,3,\r\n";
    // A's tones were changed after it was written; B's were not.
    std::ofstream(dir / "fleet.csv") << "unit,call1.tone1,call1.tone2\nA,433.7,600.9\nB,368.5,600.9\nC,389.0,600.9\n"
                                        "D,410.8,600.9\n";
    // Printed two hours east of UTC; each time says its own offset.
    const auto run = RunShell("TZ=XYZ-02 $CLI roster sheet base.tbl fleet.csv --log fleet-log.csv -o sheet.pdf", dir);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto sheet = dir / "sheet.pdf";
    EXPECT_TRUE(std::regex_search(LineWith(sheet, "Printed "), std::regex("Printed [-0-9]{10} [0-9:]{5} \\+0200")))
        << LineWith(sheet, "Printed ");
    const std::string a = LineWith(sheet, "A 433.7/600.9"), b = LineWith(sheet, "B 368.5/600.9");
    EXPECT_NE(a.find(" written with an "), std::string::npos) << a;
    EXPECT_NE(b.find(" written 2026-12-01"), std::string::npos) << b;
    // The log's time with the offset it was written in, under the date.
    const std::string table = zr::testing::Squeezed(zr::testing::PdfPages(sheet).at(0));
    EXPECT_NE(table.find("09:16 +0100"), std::string::npos) << table;
    EXPECT_NE(b.find(idB.substr(0, 32)), std::string::npos) << b;  // the log's image, on paper
    EXPECT_NE(LineWith(sheet, "C 389.0/600.9").find(" failed 2026-12-01"), std::string::npos);
    EXPECT_NE(LineWith(sheet, "D 410.8/600.9").find(" not in log"), std::string::npos);

    std::ofstream(dir / "other.log") << "when,who\n";
    EXPECT_EQ(RunShell("$CLI roster sheet base.tbl fleet.csv -o sheet.pdf --log other.log", dir).status, 2);
}

TEST(FleetSheet, ARefusedRosterGetsNoSheetUnlessEveryRefusedCellIsMarked) {
    TempDir dir;
    DefaultBase(dir);
    // A tone beyond the table, and a call whose two tones are one: both cells refused, the base's
    // tone left in their place.
    std::ofstream(dir / "fleet.csv") << "unit,call1.tone1,call1.tone2\nGood,349.0,600.9\nHigh,5000,600.9\n"
                                        "Same,600.9,600.9\n";
    const auto check = RunShell("$CLI roster check base.tbl fleet.csv", dir);
    ASSERT_EQ(check.status, 1);
    const auto refused = RunShell("$CLI roster sheet base.tbl fleet.csv -o sheet.pdf", dir);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, check.out);
    EXPECT_FALSE(std::filesystem::exists(dir / "sheet.pdf"));
    // Bound for standard output, the refusals stay out of the pipe.
    const auto piped = RunShell("$CLI roster sheet base.tbl fleet.csv -o -", dir);
    EXPECT_EQ(piped.status, 1);
    EXPECT_EQ(piped.out, "");

    ASSERT_EQ(RunShell("$CLI roster sheet --mark-refused base.tbl fleet.csv -o sheet.pdf", dir).status, 0);
    const auto sheet = dir / "sheet.pdf";
    // The base's call 1 (669.9/707.3) and the half-taken 600.9/707.3 are tones these units will not get.
    for (const char* unit : {"2 High ", "3 Same "}) {
        const std::string row = LineWith(sheet, unit);
        EXPECT_NE(row.find(std::string(unit) + "REFUSED off off off"), std::string::npos) << row;
        EXPECT_EQ(row.find("/707.3"), std::string::npos) << row;
    }
    EXPECT_NE(LineWith(sheet, "1 Good ").find("349.0/600.9"), std::string::npos);
    EXPECT_NE(LineWith(sheet, "2 High (refused)"), "");  // its chart row
    EXPECT_NE(LineWith(sheet, "2 High: call1.tone1 \"5000\" refused (roster line 3)"), "");
}

// A refused unit is never written, so the tones it would have do not enter the tone plan: Twin
// shares Good's call, but its refused cell keeps it off the air.
TEST(FleetSheet, ARefusedUnitTakesNoPartInTheTonePlan) {
    TempDir dir;
    DefaultBase(dir);
    std::ofstream(dir / "fleet.csv") << "unit,call1.tone1,call1.tone2,call2.tone1\nGood,349.0,600.9,\n"
                                        "Twin,349.0,600.9,5000\n";
    const auto check = RunShell("$CLI roster check base.tbl fleet.csv", dir);
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.out.find("tone plan:"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("1 refused value, 0 tone plan problems"), std::string::npos) << check.out;

    ASSERT_EQ(RunShell("$CLI roster sheet --mark-refused base.tbl fleet.csv -o sheet.pdf", dir).status, 0);
    const auto sheet = dir / "sheet.pdf";
    EXPECT_NE(LineWith(sheet, "No problems."), "");
    EXPECT_NE(LineWith(sheet, "2 Twin (refused)"), "");
    for (const PdfPage& page : zr::testing::PdfWords(sheet))
        for (const PdfWord& word : page.words) EXPECT_FALSE(std::regex_match(word.text, std::regex("#[0-9]+"))) << word.text;
}

// A fleet whose problems stand on the second and third chart pages: two units answering each
// other (two problems ending at the same place), a call two units share, and a call on another
// unit's group tone.
TEST(FleetSheet, EveryProblemOfTheCheckIsNumberedReadablyBesideItsUnits) {
    TempDir dir;
    DefaultBase(dir);
    std::vector<double> tone2;
    for (int i = 0; i < 110; ++i) tone2.push_back(std::round(4000 * std::pow(1.018, i)) / 10);
    tone2[60] = std::round(tone2[59] * 10.05) / 10;  // U061 and U060 answer each other
    tone2[100] = tone2[99];                          // U101 is U100's call
    {
        std::ofstream roster(dir / "fleet.csv");
        roster << "unit,call1.tone1,call1.tone2,group1.on,group1.tone\n";
        for (int i = 0; i < 110; ++i) {
            char name[8];
            std::snprintf(name, sizeof name, "U%03d", i + 1);
            roster << name << ",300.0," << tone2[i] << (i == 104 ? ",true," + std::to_string(tone2[9]) : ",,") << "\n";
        }
    }
    const auto check = RunShell("$CLI roster check --user-mode base.tbl fleet.csv", dir);
    std::vector<std::string> problems;
    for (const auto& line : Lines(check.out))
        if (line.rfind("tone plan: ", 0) == 0) problems.push_back(line);
    ASSERT_GE(problems.size(), 4u) << check.out;
    ASSERT_EQ(RunShell("$CLI roster sheet --user-mode --page-size A4 base.tbl fleet.csv -o sheet.pdf", dir).status, 0);

    std::set<std::size_t> numbers;
    std::map<std::size_t, std::set<std::string>> rowsOf;  // the units beside which each number stands
    int chartPages = 0;
    for (const PdfPage& page : zr::testing::PdfWords(dir / "sheet.pdf")) {
        if (!IsChartPage(page)) continue;
        ++chartPages;
        std::vector<PdfWord> labels;
        for (const PdfWord& word : page.words)
            if (std::regex_match(word.text, std::regex("#[0-9]+"))) labels.push_back(word);
        for (std::size_t i = 0; i < labels.size(); ++i) {
            for (std::size_t j = i + 1; j < labels.size(); ++j)
                EXPECT_FALSE(Intersect(labels[i], labels[j])) << labels[i].text << " over " << labels[j].text;
            const std::size_t number = std::stoul(labels[i].text.substr(1));
            ASSERT_GE(number, 1u);
            ASSERT_LE(number, problems.size());
            numbers.insert(number);
            // The label stands in the row of a unit its problem names.
            const double middle = (labels[i].top + labels[i].bottom) / 2;
            std::string unit;
            for (const PdfWord& word : page.words)
                if (word.text.size() == 4 && word.text[0] == 'U' && word.top < middle && middle < word.bottom &&
                    word.right < labels[i].left)
                    unit = word.text;
            EXPECT_NE(problems[number - 1].find(unit + " "), std::string::npos)
                << labels[i].text << " in the row of " << unit << ": " << problems[number - 1];
            rowsOf[number].insert(unit);
        }
    }
    EXPECT_EQ(chartPages, 3);
    // A call on a group's tone marks the calling unit's row and the row of the unit whose group it sounds.
    bool groupProblem = false;
    for (std::size_t n = 1; n <= problems.size(); ++n)
        if (problems[n - 1].find("group call") != std::string::npos) {
            groupProblem = true;
            EXPECT_EQ(rowsOf[n], (std::set<std::string>{"U010", "U105"})) << problems[n - 1];
        }
    EXPECT_TRUE(groupProblem);
    std::set<std::size_t> all;
    for (std::size_t n = 1; n <= problems.size(); ++n) all.insert(n);
    EXPECT_EQ(numbers, all);
}

TEST(FleetSheet, LongNamesArePrintedSoThatNoTwoReadTheSame) {
    TempDir dir;
    DefaultBase(dir);
    const std::vector<std::string> names{"North District Engine Company Station A 1",
                                         "North District Engine Company Station A 2",
                                         "North District Ladder 1 Company Station A",
                                         "North District Ladder 2 Company Station A",
                                         // Longer than the chart's name room: cut, but not where they differ.
                                         "Northern Metropolitan District Fire and Rescue Service Engine Company 1 Station "
                                         "Alpha Headquarters Building East Wing Annex",
                                         "Northern Metropolitan District Fire and Rescue Service Engine Company 2 Station "
                                         "Alpha Headquarters Building East Wing Annex"};
    {
        std::ofstream roster(dir / "fleet.csv");
        roster << "unit,call1.tone1\n";
        for (std::size_t i = 0; i < names.size(); ++i) roster << names[i] << "," << 349.0 + 20 * i << "\n";
    }
    ASSERT_EQ(RunShell("$CLI roster sheet --user-mode base.tbl fleet.csv -o sheet.pdf", dir).status, 0);
    const auto pages = zr::testing::PdfWords(dir / "sheet.pdf");
    ASSERT_GE(pages.size(), 2u);
    // The chart: each row's name as printed (the words left of the plot, after its number) differs
    // from every other.
    std::map<long, std::string> chartRows;
    for (const PdfPage& page : pages)
        if (IsChartPage(page))
            for (const PdfWord& word : page.words)
                if (word.left < 40 && std::regex_match(word.text, std::regex("[1-6]")))
                    for (const PdfWord& part : page.words)
                        if (part.left > word.right && part.right < 230 && std::abs(part.top - word.top) < 1)
                            chartRows[std::lround(word.top)] += (chartRows[std::lround(word.top)].empty() ? "" : " ") + part.text;
    std::set<std::string> distinct;
    for (const auto& [top, name] : chartRows) distinct.insert(name);
    EXPECT_EQ(distinct.size(), names.size()) << ::testing::PrintToString(chartRows);
    // The table: the words of the Unit column, row by row (a row begins at its number), each name whole.
    const auto& table = pages[0];
    double unitLeft = 0, unitRight = 0;
    std::vector<double> rowTops;
    for (const PdfWord& word : table.words) {
        if (word.text == "Unit" && unitLeft == 0) unitLeft = word.left - 1;
        if (word.text == "Call" && unitRight == 0) unitRight = word.left - 1;
    }
    for (const PdfWord& word : table.words)
        if (word.right < unitLeft && std::regex_match(word.text, std::regex("[1-6]"))) rowTops.push_back(word.top - 1);
    ASSERT_EQ(rowTops.size(), names.size());
    rowTops.push_back(1e9);
    std::vector<std::string> rows(names.size());
    for (const PdfWord& word : table.words)
        for (std::size_t r = 0; r < names.size(); ++r)
            if (word.left >= unitLeft && word.right <= unitRight && word.top >= rowTops[r] && word.top < rowTops[r + 1])
                rows[r] += (rows[r].empty() ? "" : " ") + word.text;
    EXPECT_EQ(rows, names);
}

// A name prints every character it holds, and nothing that hides or turns text: such characters,
// control bytes and bytes that are no UTF-8 print escaped as the command line escapes a byte.
TEST(PrintableName, EscapesWhatWouldHideOrTurnText) {
    const std::pair<std::string, std::string> cases[] = {
        {"Engine 1", "Engine 1"},
        {"Zürich \u00e9\u4e2d", "Zürich \u00e9\u4e2d"},
        {"A\tB\x7f", "A\\tB\\x7f"},
        {"Unit\xff", "Unit\\xff"},
        {"1\u202e2", "1\\xe2\\x80\\xae2"},      // right-to-left override
        {"E\u200b1", "E\\xe2\\x80\\x8b1"},      // zero width space
        {"\u2067x\u2069", "\\xe2\\x81\\xa7x\\xe2\\x81\\xa9"},  // isolates
        {"\u0085", "\\xc2\\x85"},                 // C1 control
    };
    for (const auto& [name, shown] : cases)
        EXPECT_EQ(zr::report::PrintableName(name).toStdString(), shown) << name;
}

// Without a screen, to standard output, and as PNG images a page each, or refused.
TEST(FleetSheet, IsWrittenAsNamedWithoutAScreen) {
    TempDir dir;
    DefaultBase(dir);
    std::ofstream(dir / "fleet.csv") << "unit,call1.tone1\nA,349.0\nB,368.5\n";
    const auto run = RunShell("env -u WAYLAND_DISPLAY DISPLAY=:99 $CLI roster sheet base.tbl fleet.csv -o s.pdf", dir);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(zr::testing::PdfPages(dir / "s.pdf").size(), 3u);
    EXPECT_EQ(RunShell("$CLI roster sheet base.tbl fleet.csv -o - | head -c 4", dir).out, "%PDF");
    EXPECT_FALSE(std::filesystem::exists(dir / "-"));
    ASSERT_EQ(RunShell("$CLI roster sheet base.tbl fleet.csv -o s.png", dir).status, 0);
    for (const char* page : {"s-1.png", "s-2.png", "s-3.png"}) {
        const auto bytes = zr::testing::ReadAll(dir / page);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + std::min<std::size_t>(4, bytes.size())), "\x89PNG") << page;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "s.png"));
    EXPECT_EQ(RunShell("$CLI roster sheet base.tbl fleet.csv -o - --format png", dir).status, 2);
    const auto unknown = RunShell("$CLI roster sheet base.tbl fleet.csv -o s.svg", dir);
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("PDF (.pdf) and PNG (.png)"), std::string::npos) << unknown.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "s.svg"));
}

// A page that cannot be written leaves no page written; pages of an earlier, longer sheet of the
// same name are told and left as they are.
TEST(FleetSheet, PngPagesAreWrittenAllOrNone) {
    TempDir dir;
    DefaultBase(dir);
    std::ofstream(dir / "fleet.csv") << "unit,call1.tone1\nA,349.0\nB,368.5\n";
    std::filesystem::create_directory(dir / "s-2.png");
    const auto blocked = RunShell("$CLI roster sheet base.tbl fleet.csv -o s.png", dir);
    EXPECT_EQ(blocked.status, 1);
    EXPECT_NE(blocked.err.find("no page was written"), std::string::npos) << blocked.err;
    for (const char* page : {"s-1.png", "s-3.png"}) EXPECT_FALSE(std::filesystem::exists(dir / page)) << page;

    std::filesystem::remove(dir / "s-2.png");
    for (const char* old : {"s-4.png", "s-01.png", "s-x.png"}) std::ofstream(dir / old) << "older";
    const auto written = RunShell("$CLI roster sheet base.tbl fleet.csv -o s.png", dir);
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_NE(written.err.find("warning: s-01.png is left from an earlier sheet"), std::string::npos) << written.err;
    EXPECT_NE(written.err.find("warning: s-4.png is left from an earlier sheet"), std::string::npos) << written.err;
    EXPECT_EQ(written.err.find("s-x.png"), std::string::npos) << written.err;
    EXPECT_EQ(written.err.find("s-1.png"), std::string::npos) << written.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "s-4.png"));
}

TEST(FleetSheet, TwoHundredUnitsRunOverPagesWithTheHeaderOnEach) {
    TempDir dir;
    const auto base = DefaultBase(dir);
    {
        std::ofstream roster(dir / "fleet.csv");
        roster << "unit,call1.tone1,call1.tone2\n";
        for (int n = 1; n <= 200; ++n) roster << "Unit " << 1000 + n << ",330.5," << 400 + n * 5 << ".0\n";
    }
    const auto sheet = dir / "sheet.pdf";
    ASSERT_EQ(Cli("roster sheet --user-mode --page-size A4 " + base + " " + (dir / "fleet.csv").string() + " -o " +
                  sheet.string())
                  .status,
              0);
    const auto pages = zr::testing::PdfPages(sheet);
    ASSERT_GT(pages.size(), 6u);
    int next = 1001, tablePages = 0, chartPages = 0;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const std::string page = zr::testing::Squeezed(pages[p]);
        EXPECT_NE(page.find("page " + std::to_string(p + 1) + " of " + std::to_string(pages.size())), std::string::npos);
        EXPECT_NE(page.find("Printed 20"), std::string::npos) << p;
        if (page.find("— units") != std::string::npos) {
            ++tablePages;
            EXPECT_NE(page.find("No. Unit Call 1 Call 2 Call 3 Call 4 Group 1 Group 2 Decoder Image (SHA-256)"),
                      std::string::npos)
                << p;
            // Every unit once, in roster order, across the table's pages.
            for (std::size_t at = page.find("Unit 1"); at != std::string::npos; at = page.find("Unit 1", at + 1))
                EXPECT_EQ(page.substr(at, 9), "Unit " + std::to_string(next++));
        }
        if (page.find("tone plan chart") != std::string::npos) ++chartPages;
    }
    EXPECT_EQ(next, 1201);
    EXPECT_GT(tablePages, 1);
    EXPECT_GT(chartPages, 1);
}

TEST(FleetLogReader, FindsItsColumnsByName) {
    const auto read =
        zr::report::ParseLastLogLines("outcome,extra,unit,time\nwritten,x,A,t1\nfailed,y,B,t2\nskipped,z,A,t3\n");
    const auto& units = std::get<0>(read);
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units.at("A").outcome, "skipped");
    EXPECT_EQ(units.at("A").time, "t3");
    EXPECT_TRUE(std::holds_alternative<zr::TableError>(zr::report::ParseLastLogLines("time,unit\nt,A\n")));
}

}  // namespace
