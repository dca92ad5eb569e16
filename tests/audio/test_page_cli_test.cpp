// zr250pro-cli page, roster page and listen as a technician runs them: a fleet unit paged into a
// file and heard back with the units it alerts, and the refusals.
#include <gtest/gtest.h>

#include <fstream>

#include "cli_run.h"
#include "shell_run.h"
#include "temp_dir.h"
#include "tone_entry.h"

namespace zr {
namespace {

using testing::Cli;
using testing::Contains;
using testing::RunShell;

// The table file with one tone's stored frequency, in tenths of a hertz, replaced.
void StoreTone(const std::filesystem::path& table, ToneField field, std::uint16_t tenths) {
    std::vector<std::uint8_t> bytes = testing::ReadAll(table);
    bytes.at(ToneFrequencyOffset(field)) = static_cast<std::uint8_t>(tenths >> 8);
    bytes.at(ToneFrequencyOffset(field) + 1) = static_cast<std::uint8_t>(tenths & 0xFF);
    std::ofstream(table, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(TestPageCli, AUnitPagedByNameIsHeardBackAsAlertingItAndNearlyItsNeighbour) {
    testing::TempDir dir;
    const std::string base = (dir / "base.tbl").string(), roster = (dir / "fleet.csv").string(),
                      page = (dir / "page.flac").string();
    ASSERT_EQ(Cli("default -o " + base).status, 0);
    // P-02 answers 1.4 % above P-01's tone 1 with a 0.5 % decoder: it nearly alerts.
    std::ofstream(roster) << "unit,call1.tone1,call1.tone2,decoder_bandwidth\nP-01,349.0,600.9,1.5\n"
                             "P-02,354.0,600.9,0.5\nP-03,1006.9,1472.9,1.5\n";
    const auto paged = Cli("roster page " + base + " " + roster + " P-01 P-03 --user-mode --tone2-seconds 2 -o " + page);
    ASSERT_EQ(paged.status, 0);
    EXPECT_EQ(paged.out, "paged P-01 call 1 (349.0/600.9 Hz)\npaged P-03 call 1 (1006.9/1472.9 Hz)\n");

    const auto heard = Cli("listen " + page + " --roster " + base + " " + roster + " --user-mode");
    EXPECT_EQ(heard.status, 0);
    EXPECT_EQ(heard.out,
              "call at 0.00 s: 349.0 Hz 1.0 s, 600.9 Hz 2.0 s\n"
              "  alerts P-01 (call 1, 0.00 % off, bandwidth 1.5 %)\n"
              "  nearly P-02 (call 1, 1.41 % off: 0.91 % outside its bandwidth of 0.5 %)\n"
              "call at 4.00 s: 1006.9 Hz 1.0 s, 1472.9 Hz 2.0 s\n"
              "  alerts P-03 (call 1, 0.00 % off, bandwidth 1.5 %)\n"
              "2 pages in 7.00 s of sound\n");
    const auto json = Cli("listen " + page + " --json");
    EXPECT_EQ(json.status, 0);
    EXPECT_NE(json.out.find("{\"pages\": [\n    {\"start\": 0.000, \"kind\": \"call\", \"tones\": [{\"hz\": 349.00"), std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("], \"seconds\": 7.000, \"rate\": 48000, \"channels\": 1}\n"), std::string::npos);
}

TEST(TestPageCli, RefusalsSayWhyAndWriteNothing) {
    testing::TempDir dir;
    const std::string base = (dir / "base.tbl").string(), out = (dir / "page.wav").string();
    ASSERT_EQ(Cli("default -o " + base).status, 0);
    ASSERT_EQ(Cli("page " + base + " --call 1 -o " + out).status, 0);
    std::ofstream(dir / "fleet.csv") << "unit,call1.tone1\nP-01,349.0\n";
    struct Case {
        std::string arguments;
        int status;
    } cases[] = {
        {"page " + base + " --call 2 -o " + out, 1},  // call 2 of the built-in image is switched off
        {"page " + base + " --call 1", 2},            // neither a file nor --play
        {"page " + base + " -o " + out, 2},           // no page named
        {"page " + base + " --call 1 --tone1-seconds 0 -o " + out, 2},
        {"page " + base + " --call 5 -o " + out, 2},
        {"roster page " + base + " " + (dir / "fleet.csv").string() + " P-09 -o " + out, 2},
        {"listen " + base, 1},  // a table file is no recording
        {"listen " + (dir / "missing.wav").string(), 1},
    };
    const auto before = testing::ReadAll(out);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(Cli(c.arguments).status, c.status);
    }
    EXPECT_EQ(testing::ReadAll(out), before);
    EXPECT_EQ(Cli("page " + base + " --call 2 --force -o " + out).status, 0);
}

// User Mode tones written into the bytes are not what the pager gets: Open, like the pager's load,
// gives a call switched on the standard tones nearest them, and so does every command.
TEST(TestPageCli, ATableIsPagedAndJudgedWithTheTonesOpenGivesIt) {
    testing::TempDir dir;
    const std::string table = (dir / "u.tbl").string(), page = (dir / "page.wav").string();
    ASSERT_EQ(Cli("default -o " + (dir / "d.tbl").string()).status, 0);
    ASSERT_EQ(Cli("set " + (dir / "d.tbl").string() + " -o " + table +
                  " --user-mode call2.on=true call2.tone1=1000.0 call2.tone2=1250.0 group1.on=true group1.tone=2000.0")
                  .status,
              0);
    const auto paged = Cli("page " + table + " --call 2 --group 1 --tone2-seconds 2 -o " + page);
    ASSERT_EQ(paged.status, 0);
    EXPECT_EQ(paged.out, "paged call 2 (1006.9/1251.4 Hz)\npaged group 1 (1989.0 Hz)\n");
    const auto heard = Cli("listen " + page + " --table " + table);
    EXPECT_EQ(heard.status, 0);
    EXPECT_TRUE(Contains(heard.out, "  alerts u (call 2, 0.00 % off")) << heard.out;
    EXPECT_TRUE(Contains(heard.out, "  alerts u (group 1, 0.00 % off")) << heard.out;
}

TEST(TestPageCli, AToneThePagerCannotDecodeOrTheRateCannotCarryIsNotPaged) {
    testing::TempDir dir;
    ASSERT_EQ(RunShell("$CLI default -o base.tbl", dir).status, 0);
    struct Case {
        ToneField field;
        std::uint16_t tenths;
        std::string options;
        std::vector<std::string> said;
    } cases[] = {
        {{ToneKind::Tone1, 2}, 0, "--call 2", {"0.0 Hz", "280.0..3500.0 Hz"}},
        {{ToneKind::Tone1, 2}, 2799, "--call 2", {"279.9 Hz", "280.0..3500.0 Hz"}},
        {{ToneKind::Tone2, 2}, 35001, "--call 2", {"3500.1 Hz", "280.0..3500.0 Hz"}},
        {{ToneKind::Group, 1}, 65535, "--group 1 --rate 8000", {"6553.5 Hz", "280.0..3500.0 Hz", "4000.0 Hz"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said.front());
        ASSERT_EQ(RunShell("cp base.tbl t.tbl", dir).status, 0);
        StoreTone(dir / "t.tbl", c.field, c.tenths);
        const auto run = RunShell("$CLI page t.tbl --force " + c.options + " -o page.wav", dir);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        for (const std::string& part : c.said) EXPECT_TRUE(Contains(run.err, part)) << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir / "page.wav"));
    }
    // The edges themselves are tones the pager decodes.
    StoreTone(dir / "base.tbl", {ToneKind::Tone1, 2}, 2800);
    StoreTone(dir / "base.tbl", {ToneKind::Tone2, 2}, 35000);
    EXPECT_EQ(RunShell("$CLI page base.tbl --force --call 2 --rate 8000 -o page.wav", dir).status, 0);
}

// Swapped is call 1 of the base with its tones the wrong way round: Standard Mode refuses a tone
// equal to the other tone of its call, and the unit would keep the base's tones.
TEST(TestPageCli, ARosterWithARefusedCellIsNeitherPagedNorJudged) {
    testing::TempDir dir;
    ASSERT_EQ(Cli("default -o " + (dir / "base.tbl").string()).status, 0);
    std::ofstream(dir / "r.csv") << "unit,call1.tone1,call1.tone2\nP-01,,\nSwapped,707.3,669.9\n";
    ASSERT_EQ(RunShell("$CLI page base.tbl --call 1 -o heard.wav", dir).status, 0);
    for (const std::string& command : {"$CLI roster page base.tbl r.csv Swapped -o page.wav",
                                       "$CLI listen heard.wav --roster base.tbl r.csv"}) {
        SCOPED_TRACE(command);
        const auto run = RunShell(command, dir);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(Contains(run.out, "Swapped, call1.tone1 \"707.3\" (line 3, column 2):")) << run.out;
        EXPECT_FALSE(Contains(run.out, "alerts")) << run.out;
        EXPECT_FALSE(std::filesystem::exists(dir / "page.wav"));
    }
}

TEST(TestPageCli, StandardOutputAndTheFormatTheNameAsksFor) {
    testing::TempDir dir;
    ASSERT_EQ(Cli("default -o " + (dir / "base.tbl").string()).status, 0);
    ASSERT_EQ(RunShell("$CLI page base.tbl --call 1 -o page.wav", dir).status, 0);
    const auto file = testing::ReadAll(dir / "page.wav");
    for (const std::string output : {"-", "/dev/stdout"}) {
        SCOPED_TRACE(output);
        const auto piped = RunShell("$CLI page base.tbl --call 1 -o " + output + " | cat", dir);
        EXPECT_EQ(piped.status, 0);
        EXPECT_EQ(std::vector<std::uint8_t>(piped.out.begin(), piped.out.end()), file);
        EXPECT_TRUE(Contains(piped.err, "paged call 1 (669.9/707.3 Hz)")) << piped.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "-"));

    // Each format this libsndfile writes comes back as the same call; an extension naming none
    // is refused with the list.
    const auto refused = RunShell("$CLI page base.tbl --call 1 -o page.xyz", dir);
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(Contains(refused.err, "the formats are WAV (.wav), FLAC (.flac), Ogg Vorbis (.ogg)")) << refused.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "page.xyz"));
    for (const std::string name : {"page.flac", "page.ogg", "page.mp3"}) {
        SCOPED_TRACE(name);
        const auto paged = RunShell("$CLI page base.tbl --call 1 -o " + name, dir);
        if (name == "page.mp3" && !Contains(refused.err, "MP3 (.mp3)")) {
            EXPECT_EQ(paged.status, 2);
            continue;
        }
        ASSERT_EQ(paged.status, 0) << paged.err;
        const auto heard = RunShell("$CLI listen " + name, dir);
        EXPECT_TRUE(Contains(heard.out, "call at 0.00 s: 669.9 Hz 1.0 s, 707.3 Hz 3.0 s\n")) << heard.out << heard.err;
    }
}

}  // namespace
}  // namespace zr
