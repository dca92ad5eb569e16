// What a resume reads from the fleet log: each unit's last word, and whose pager holds which image.
#include <gtest/gtest.h>

#include <fstream>

#include "fleet_log.h"
#include "temp_dir.h"

namespace zr {
namespace {

// Only units whose last line is written stay in `written`: B ends failed, D skipped and E "no
// pager answered", so only A and C remain. Every written line still enters `writes` in log order.
TEST(FleetLog, EachUnitCountsByItsLastLineAndEveryWrittenImageNamesItsUnit) {
    testing::TempDir dir;
    const auto log = dir / "log.csv";
    std::ofstream(log) << "time,unit,port,firmware,outcome,message,checksum,pieces,image\r\n"
                          "t1,A,p,5.10,written,Write Sucess !,0001,32,aaa\r\n"
                          "t2,B,p,5.10,written,Write Sucess !,0002,32,bbb\r\n"
                          "t3,B,p,5.10,failed,Write Error !,0002,14,bbb\r\n"   // B's pager lost its image
                          "t4,C,p,5.10,failed,Write Error !,0003,,ccc\r\n"
                          "t5,C,p,5.10,written,Write Sucess !,0003,32,ccc\r\n"
                          "t6,A,p,5.10,written,Write Sucess !,0004,32,aa2\r\n"  // A corrected
                          "t7,D,p,,skipped,,,,\r\n"
                          "t8,E,p,5.10,written,Write Sucess !,0005,32,eee\r\n"
                          "t9,E,p,,no pager answered,The new functions...,0005,,eee\r\n";
    // ReadFleetLog returns a variant that holds a TableError when the log cannot be read, so
    // std::get throws here instead of testing a half-read log.
    const auto read = std::get<FleetLog>(ReadFleetLog(log));
    EXPECT_FALSE(read.oldForm);
    ASSERT_EQ(read.written.size(), 2u);
    // A has two written lines; the t6 line is the later one, so its image aa2 replaces aaa.
    EXPECT_EQ(read.written.at("A").identity, "aa2");
    // C's failed t4 line comes before its written t5 line, so C counts as written, dated t5.
    EXPECT_EQ(read.written.at("C").time, "t5");
    // Every Write stays in the history, failed ones since included: a pager holding A's first image
    // is A's pager all the same.
    std::vector<std::string> history;
    for (const auto& write : read.writes) history.push_back(write.unit + ":" + write.identity);
    EXPECT_EQ(history, (std::vector<std::string>{"A:aaa", "B:bbb", "C:ccc", "A:aa2", "E:eee"}));
    // A pager's two checksum bytes tell at once that it holds none of the images written.
    for (const std::uint16_t checksum : {0x0001, 0x0003, 0x0004, 0x0005}) EXPECT_TRUE(read.MayHold(checksum));
    EXPECT_FALSE(read.MayHold(0x0006));
}

// The cell "zz" is not a hex checksum, so the log cannot rule out any pager: MayHold answers true
// even for a checksum no line holds.
TEST(FleetLog, AWrittenLineWhoseChecksumCannotBeReadMakesEveryPagerWorthAWholeLook) {
    testing::TempDir dir;
    const auto log = dir / "log.csv";
    std::ofstream(log) << "time,unit,port,firmware,outcome,message,checksum,pieces,image\r\n"
                          "t1,A,p,5.10,written,Write Sucess !,0001,32,aaa\r\n"
                          "t2,B,p,5.10,written,Write Sucess !,zz,32,bbb\r\n";
    EXPECT_TRUE(std::get<FleetLog>(ReadFleetLog(log)).MayHold(0x0006));
}

// The header has no image column, so `oldForm` is set, and even a written line gives no unit in
// `written`.
TEST(FleetLog, AnOldLogIsReadAsWritingNothingAndUpgradedWhole) {
    testing::TempDir dir;
    const auto log = dir / "log.csv";
    std::ofstream(log) << "time,unit,port,firmware,outcome,message,checksum,pieces\r\n"
                          "t1,A,p,5.10,written,\"Write Sucess !\",0001,32\r\n";
    const auto old = std::get<FleetLog>(ReadFleetLog(log));
    EXPECT_TRUE(old.oldForm);
    EXPECT_TRUE(old.written.empty());
    // ASSERT_FALSE expects no error back. The rewrite adds an empty image cell to every line and
    // writes the quoted message without its quotes.
    ASSERT_FALSE(UpgradeFleetLog(log));
    EXPECT_EQ(std::get<std::string>(ReadTextFile(log)),
              "time,unit,port,firmware,outcome,message,checksum,pieces,image\r\n"
              "t1,A,p,5.10,written,Write Sucess !,0001,32,\r\n");
    EXPECT_FALSE(std::get<FleetLog>(ReadFleetLog(log)).oldForm);
}

TEST(FleetLog, ALastLineCutByAPowerCutIsIgnoredOnceAndTheNextLineStartsOnItsOwn) {
    const std::string header = "time,unit,port,firmware,outcome,message,checksum,pieces,image\r\n";
    const std::string first = "t1,A,p,5.10,written,Write Sucess !,0001,32,aaa\r\n";
    const char* const cuts[] = {
        "t2,B,p,5.1",
        "t2,B,p,5.10,written,",
        "t2,B,p,5.10,written,\"Write Sucess !; image not kept: sent/B.tbl, a full",  // inside a quoted cell
        "t2,B,p,5.10,written,\"Write Sucess !\"",
        "t2,B,p,5.10,written,Write Sucess !,0002,32,bbb",  // all but the line end
    };
    for (const char* cut : cuts) {
        testing::TempDir dir;
        const auto log = dir / "log.csv";
        // Binary mode writes the bytes as given, so the cut ends the file with no line end.
        std::ofstream(log, std::ios::binary) << header << first << cut;
        const auto read = ReadFleetLog(log);
        ASSERT_TRUE(std::holds_alternative<FleetLog>(read)) << cut << ": " << std::get<TableError>(read).text;
        const auto& cutOff = std::get<FleetLog>(read);
        ASSERT_TRUE(cutOff.cutLine) << cut;
        EXPECT_EQ(cutOff.cutLine->line, 3u) << cut;
        // Even the last cut, which holds all nine cells, does not count, because the line never
        // got its line end.
        EXPECT_EQ(cutOff.written.size(), 1u) << cut << ": the cut line's Write is not known to have been done";
        EXPECT_EQ(cutOff.writes.size(), 1u) << cut;

        // This ends the cut line first, so the next append starts on its own line; the ends_with
        // check needs the CRLF just before t3.
        ASSERT_FALSE(EndCutLine(log, *cutOff.cutLine));
        ASSERT_TRUE(AppendLogLine(log, {"t3", "C", "p", "5.10", "written", "Write Sucess !", "0003", "32", "ccc"}));
        const auto text = std::get<std::string>(ReadTextFile(log));
        EXPECT_TRUE(text.ends_with("\r\nt3,C,p,5.10,written,Write Sucess !,0003,32,ccc\r\n")) << text;
        const auto again = ReadFleetLog(log);
        ASSERT_TRUE(std::holds_alternative<FleetLog>(again)) << cut << ": " << std::get<TableError>(again).text;
        // Once the line has been ended, a second read no longer reports it as cut.
        EXPECT_FALSE(std::get<FleetLog>(again).cutLine) << cut << ": reported once";
        EXPECT_EQ(std::get<FleetLog>(again).written.at("C").identity, "ccc") << cut;
        // Ending the cut line leaves A's earlier written line as it was.
        EXPECT_EQ(std::get<FleetLog>(again).written.at("A").identity, "aaa") << cut;
    }
}

}  // namespace
}  // namespace zr
