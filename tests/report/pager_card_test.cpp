// The pager card holds what `show` gives for the same table file, as the window shows it, grouped as
// the window's pages, says where its values come from, and is written as its name says.
#include <gtest/gtest.h>

#include <QFile>
#include <QXmlStreamReader>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "cli_run.h"
#include "pager_card.h"
#include "pdf_text.h"
#include "shell_run.h"
#include "temp_dir.h"

namespace {

using zr::testing::Cli;
using zr::testing::RunShell;

std::string CardText(const std::filesystem::path& pdf) {
    const auto pages = zr::testing::PdfPages(pdf);
    return pages.size() == 1 ? zr::testing::Squeezed(pages[0]) : "(" + std::to_string(pages.size()) + " pages)";
}

std::string Magic(const std::filesystem::path& file) {
    const auto bytes = zr::testing::ReadAll(file);
    return std::string(bytes.begin(), bytes.begin() + std::min<std::size_t>(bytes.size(), 4));
}

TEST(PagerCard, HoldsEveryValueShowGivesWithEachTonesPlaceInTheTable) {
    zr::testing::TempDir dir;
    const auto table = (dir / "unit.tbl").string(), card = (dir / "card.pdf").string();
    ASSERT_EQ(Cli("default -o " + table).status, 0);
    // An off-standard tone (in a call switched off: the load of Open takes the tones of a call it
    // switches on to the standard table), a tone the standard table holds twice, a switched-on call
    // and a list item with blanks in it.
    ASSERT_EQ(Cli("set --user-mode " + table + " call2.on=true call3.tone1=612.3 call3.tone2=1500.0 call4.tone1=767.4 "
                  "record_sections=\"4 sections (30 second)\" battery_save=42")
                  .status,
              0);
    // On the narrower A4 page too, the longest list item is shown whole beside the longest label.
    for (const char* paper : {"letter", "A4"}) {
        SCOPED_TRACE(paper);
        ASSERT_EQ(Cli("card " + table + " -o " + card + " --page-size " + paper).status, 0);
        const std::string text = CardText(card);

        std::istringstream show(Cli("show " + table).out);
        std::size_t checked = 0;
        for (std::string line; std::getline(show, line);) {
            const auto colon = line.find(": ");
            const std::string key = line.substr(0, colon), value = line.substr(colon + 2);
            // Switches read yes/no on paper; the tone codes are the pager's, not the window's; the
            // checksum is judged of the stored bytes (below).
            if (value == "true" || value == "false" || key.ends_with("_code") || key.starts_with("checksum")) continue;
            EXPECT_NE(text.find(value.empty() ? "none" : value), std::string::npos) << key << " " << value;
            ++checked;
        }
        EXPECT_GT(checked, 40u);

        for (const char* expected :
             {"Frequency 159.0000 MHz entered as 1590000", "CALL #1 yes 669.9 Mot 2, 3 707.3 Mot 2, 4",
              "CALL #2 yes 433.7 Mot 1, 5 788.5 Mot 2, 6", "CALL #3 no 612.3 off-standard 1500.0 off-standard",
              "CALL #4 no 767.4 Mot 5, 6; Mot B, 7 1122.5", "Battery Save 42 x 10 ms", "PLLN 000AC000 hex",
              "Source: table file unit.tbl, saved 20", "Technician"})
            EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
}

// Each value stands beside its own label: values that all differ, so that a label put on another
// field's value shows.
TEST(PagerCard, EachLabelStandsBesideItsOwnValue) {
    zr::testing::TempDir dir;
    const auto table = (dir / "unit.tbl").string(), card = (dir / "card.pdf").string();
    ASSERT_EQ(Cli("default -o " + table).status, 0);
    const std::map<std::string, std::string> fields{
        {"tone1_duration=4", "Tone1 duration 4 x 100 ms"},   {"tone2_duration=7", "Tone2 duration 7 x 100 ms"},
        {"tone1_limit=2", "Tone1 limit 2 x 100 ms"},         {"tone2_limit=5", "Tone2 limit 5 x 100 ms"},
        {"noise_limit=3", "Noise limit 3 x 100 ms"},         {"gap_max=6", "Gap MAX. 6 x 100 ms"},
        {"group_call_duration=44", "Group call duration 44 x 100 ms"},
        {"carrier_off_delay=9", "Carrier OFF delay 9 x 150 ms"}, {"battery_save=42", "Battery Save 42 x 10 ms"},
        {"ad_delay=8", "AD Delay 8 ms"},                     {"rf_delay=40", "RF delay time 40 ms"},
        {"decoder_reset=20.5", "Decorder Reset 20.5 Second"}, {"reset_delay=5.5", "Delay Time 5.5 Second"}};
    std::string edits;
    for (const auto& [edit, shown] : fields) edits += " " + edit;
    ASSERT_EQ(Cli("set " + table + edits).status, 0);
    ASSERT_EQ(Cli("card " + table + " -o " + card).status, 0);
    const std::string text = CardText(card);
    for (const auto& [edit, shown] : fields) EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
}

// The texts of the window's form, page by page: every text and title of the controls on a page,
// under the page's tab title; "" for what stands above the pages.
std::map<std::string, std::set<std::string>> WindowTexts() {
    QFile form(QStringLiteral(ZR250PRO_MAIN_WINDOW_UI));
    EXPECT_TRUE(form.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&form);
    std::map<std::string, std::set<std::string>> pages;
    std::vector<std::string> open{""};  // the page of each widget element open
    bool attribute = false;
    std::string key;
    while (!xml.atEnd()) {
        xml.readNext();
        const QString name = xml.name().toString();
        if (xml.isStartElement() && name == QStringLiteral("widget")) open.push_back(open.back());
        if (xml.isEndElement() && name == QStringLiteral("widget")) open.pop_back();
        if (xml.isStartElement() && (name == QStringLiteral("property") || name == QStringLiteral("attribute"))) {
            attribute = name == QStringLiteral("attribute");
            key = xml.attributes().value(QStringLiteral("name")).toString().toStdString();
        }
        if (!xml.isStartElement() || name != QStringLiteral("string")) continue;
        const std::string text = xml.readElementText().toStdString();
        if (attribute && key == "title") open.back() = text;  // a tab: the page of all inside it
        else if (key == "text" || key == "title") pages[open.back()].insert(text);
    }
    return pages;
}

TEST(PagerCard, GroupsTheFieldsAsTheWindowsPagesWithTheWindowsLabels) {
    const auto pages = WindowTexts();
    const zr::report::CardSource source{zr::StartupImage(), "", std::nullopt};
    const auto tables = zr::report::CardTables(source);
    const std::vector<std::string> onPages{"", "CALL", "CALL", "Setting", "Config", "Advance Setting"};
    ASSERT_EQ(tables.size(), onPages.size());
    for (std::size_t t = 0; t < tables.size(); ++t) {
        SCOPED_TRACE(tables[t].title.toStdString());
        const auto page = pages.find(onPages[t]);
        ASSERT_NE(page, pages.end());
        const std::string title = tables[t].title.toStdString();
        if (t > 0) {
            EXPECT_TRUE(onPages[t] == title || page->second.contains(title));
        }
        for (const auto& row : tables[t].rows) {
            const std::string label = row[0].toStdString();
            // The pager's own tag stands on no page of the window.
            if (t == 0 && label == "Tag") continue;
            EXPECT_TRUE(page->second.contains(label)) << label;
        }
    }
}

TEST(PagerCard, JudgesTheChecksumOfTheStoredBytesAndSaysWhatAWriteStores) {
    zr::testing::TempDir dir;
    ASSERT_EQ(RunShell("$CLI default -o d.tbl && $CLI seal d.tbl -o s.tbl", dir).status, 0);
    auto bytes = zr::testing::ReadAll(dir / "s.tbl");
    bytes[241] ^= 0x20;  // "ZR250Pro" becomes "Zr250Pro": the sum changes, the stored word does not
    zr::testing::WriteAll(dir / "broken.tbl", bytes);
    const auto hex = [](unsigned word) {
        char text[5];
        std::snprintf(text, sizeof text, "%04X", word);
        return std::string(text);
    };
    const std::string sealed = hex(bytes[254] << 8 | bytes[255]);
    unsigned sum = 0;
    for (std::size_t i = 16; i <= 253; ++i) sum += bytes[i];
    const struct {
        const char* file;
        std::string verdict;
    } cases[] = {{"d.tbl", "not sealed yet (a Write computes it)"},
                 {"s.tbl", sealed + " hex, right"},
                 {"broken.tbl", sealed + " hex, wrong: the bytes sum to " + hex(sum & 0xFFFF) + " hex"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_EQ(RunShell("$CLI card " + std::string(c.file) + " -o card.pdf", dir).status, 0);
        const std::string text = CardText(dir / "card.pdf");
        EXPECT_NE(text.find("Checksum stored: " + c.verdict + "; a Write stores " + sealed + " hex"), std::string::npos)
            << text;
    }
}

// Without a screen, to standard output, and in the format its name asks for, or refused.
TEST(PagerCard, IsWrittenAsNamedWithoutAScreen) {
    zr::testing::TempDir dir;
    ASSERT_EQ(RunShell("$CLI default -o d.tbl", dir).status, 0);
    for (const char* display : {"DISPLAY=:99", "WAYLAND_DISPLAY=wayland-9 XDG_SESSION_TYPE=wayland"}) {
        const auto run = RunShell("env -u DISPLAY " + std::string(display) + " $CLI card d.tbl -o card.pdf", dir);
        EXPECT_EQ(run.status, 0) << display << ": " << run.err;
        EXPECT_EQ(Magic(dir / "card.pdf"), "%PDF") << display;
        std::filesystem::remove(dir / "card.pdf");
    }
    const auto piped = RunShell("$CLI card d.tbl -o - | head -c 4", dir);
    EXPECT_EQ(piped.out, "%PDF");
    EXPECT_FALSE(std::filesystem::exists(dir / "-"));
    EXPECT_EQ(RunShell("$CLI card d.tbl -o - --format png | head -c 4", dir).out, "\x89PNG");
    ASSERT_EQ(RunShell("$CLI card d.tbl -o card.PNG", dir).status, 0);
    EXPECT_EQ(Magic(dir / "card.PNG"), "\x89PNG");
    for (const char* name : {"card.jpg", "card"}) {
        const auto refused = RunShell("$CLI card d.tbl -o " + std::string(name), dir);
        EXPECT_EQ(refused.status, 2) << name;
        EXPECT_NE(refused.err.find("PDF (.pdf) and PNG (.png)"), std::string::npos) << refused.err;
        EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
    }
    EXPECT_EQ(RunShell("$CLI card d.tbl -o card.pdf --format png", dir).status, 2);
    EXPECT_NE(Cli("card " + (dir / "missing.tbl").string() + " -o " + (dir / "x.pdf").string()).status, 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "x.pdf"));
    EXPECT_NE(Cli("card d.tbl -o " + (dir / "y.pdf").string() + " --page-size A3").status, 0);
}

// The file's name whole, however long, its control bytes and stray bytes escaped as the command
// line escapes them.
TEST(PagerCard, NamesItsFileWhole) {
    zr::testing::TempDir dir;
    const std::string name = "Station 12 " + std::string(150, 'x') + " unit\t7\xff.tbl";
    ASSERT_EQ(RunShell("$CLI default -o d.tbl", dir).status, 0);
    std::filesystem::copy_file(dir / "d.tbl", dir / name);
    ASSERT_TRUE(std::filesystem::exists(dir / name));
    ASSERT_EQ(Cli("card '" + (dir / name).string() + "' -o " + (dir / "card.pdf").string()).status, 0);
    // Its words run on over as many lines as they need: read without the blanks between them.
    const auto pages = zr::testing::PdfWords(dir / "card.pdf");
    ASSERT_EQ(pages.size(), 1u);
    std::string text;
    for (const auto& word : pages[0].words) text += word.text;
    EXPECT_NE(text.find("Source:tablefileStation12" + std::string(150, 'x') + "unit\\t7\\xff.tbl,saved"),
              std::string::npos)
        << text;
}

// The window's card names the file only while the image is what the file holds.
TEST(PagerCard, TheWindowsCardSaysWhereItsValuesComeFrom) {
    using Kind = zr::report::CardOrigin::Kind;
    zr::testing::TempDir dir;
    const auto file = dir / "unit7.tbl";
    const zr::PagerImage image = zr::StartupImage();
    zr::testing::WriteAll(file, {image.bytes.begin(), image.bytes.end()});
    zr::PagerImage edited = image;
    edited[20] ^= 1;
    const QDateTime at(QDate(2025, 1, 2), QTime(10, 37));
    const zr::report::CardOrigin fromFile{Kind::File, file, at, image, image};
    const struct {
        zr::report::CardOrigin origin;
        zr::PagerImage now;
        std::string says;
        bool stored;
    } cases[] = {
        {{Kind::StartUp, {}, at, image, image}, image, "the window's start-up image", false},
        {{Kind::Read, {}, at, image, edited}, image, "read from the pager at 2025-01-02 10:37", true},
        {{Kind::Written, {}, at, image, image}, image, "written to the pager at 2025-01-02 10:37", true},
        {{Kind::Written, {}, at, image, image}, edited,
         "edited, not saved (changed since: written to the pager at 2025-01-02 10:37)", false},
        {fromFile, image, "table file unit7.tbl, saved ", true},
        {fromFile, edited, "edited, not saved (changed since: table file unit7.tbl", false},
    };
    for (const auto& c : cases) {
        const auto source = zr::report::WindowCardSource(c.now, c.origin);
        EXPECT_EQ(source.origin.toStdString().rfind(c.says, 0), 0u) << source.origin.toStdString();
        EXPECT_EQ(source.stored.has_value(), c.stored) << c.says;
        if (c.stored) {
            EXPECT_EQ(*source.stored, c.origin.stored) << c.says;
        }
        EXPECT_EQ(source.image, c.now);
    }
    // The file changed since it was opened: it no longer holds the window's values.
    zr::testing::WriteAll(file, {edited.bytes.begin(), edited.bytes.end()});
    EXPECT_EQ(zr::report::WindowCardSource(image, fromFile).origin.toStdString(),
              "not saved: unit7.tbl has changed since the window took it");
}

}  // namespace
