// The simulated fleet behind one board, and the quiet look behind the board that waiting for the
// next pager relies on.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "device_operations.h"
#include "fleet_log.h"
#include "image_identity.h"
#include "next_pager.h"
#include "seated_pager.h"
#include "pager_simulator.h"
#include "recording_view.h"
#include "temp_dir.h"

namespace zr {
namespace {

bool BecomesConnected(sim::PagerSimulator& simulator, unsigned pager) {
    for (int i = 0; i < 200 && simulator.ConnectedPager() != pager; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return simulator.ConnectedPager() == pager;
}

PeekResult Peek(const std::string& port) {
    TCommPort line;
    const PortNameTable ports{port};
    PagerImage image{};
    testing::RecordingView view;
    const SquelchLevelTable levels = BuiltInSquelchLevelTable();
    const PeekResult result = PeekPagerMemory({line, ports, 0, image, levels, view}, 240, 8);
    EXPECT_TRUE(view.messages.empty());
    return result;
}

TEST(FleetSimulator, PagersTakeTurnsWithAMomentWithoutOne) {
    testing::TempDir dir;
    sim::SimulatorOptions options;
    options.pagers = 3;
    options.swapGap = std::chrono::milliseconds(200);
    options.control = dir / "control";
    sim::SimulatorThread fleet(options);
    sim::PagerSimulator& simulator = fleet.simulator();
    EXPECT_EQ(simulator.ConnectedPager(), 1u);
    EXPECT_EQ(Peek(fleet.PortPath()), PeekResult::Read);

    std::ofstream(options.control) << "remove\n";
    ASSERT_TRUE(BecomesConnected(simulator, 0));
    // The board still answers its presence test; the pager's memory goes unanswered.
    EXPECT_EQ(Peek(fleet.PortPath()), PeekResult::NoPager);

    std::ofstream(options.control) << "insert 3\n";
    ASSERT_TRUE(BecomesConnected(simulator, 3));
    const auto asked = std::chrono::steady_clock::now();
    simulator.SwapPager();
    ASSERT_TRUE(BecomesConnected(simulator, 0));
    ASSERT_TRUE(BecomesConnected(simulator, 1)) << "after the last pager, the first";
    EXPECT_GE(std::chrono::steady_clock::now() - asked, options.swapGap);

    EXPECT_EQ(Peek((dir / "no-such-port").string()), PeekResult::NoBoard);
}

// After a Write the pager still seated holds a logged image, so the look reads its whole memory;
// pulled during that read it is a pager gone, told at a glance's pace, not after a Read's 3 s. So
// for the look before a unit is written and for the wait for the next pager to verify or read.
TEST(FleetSimulator, APagerPulledDuringTheLookIsToldGoneAtOnce) {
    const auto timed = [](const std::function<void(TCommPort&, const PortNameTable&, testing::RecordingView&)>& look) {
        sim::SimulatorOptions options;
        options.pagers = 2;
        options.swapGap = std::chrono::milliseconds(100);
        options.pullAt = 2;  // the glance at its checksum is answered, the read of its memory is not
        sim::SimulatorThread fleet(options);
        TCommPort line;
        const PortNameTable ports{fleet.PortPath()};
        testing::RecordingView view;
        const auto start = std::chrono::steady_clock::now();
        look(line, ports, view);
        return std::chrono::steady_clock::now() - start;
    };
    const PagerImage held = sim::WrittenDefaultImage();
    const auto beforeAWrite = timed([&](TCommPort& line, const PortNameTable& ports, testing::RecordingView& view) {
        FleetLog log;
        log.Add({"P-01", "t1", ImageIdentity(held), GetWord16(held, kChecksumOffset)});
        EXPECT_EQ(LookBehindBoard(line, ports, log, view).result, PeekResult::NoPager);
    });
    EXPECT_LT(beforeAWrite, std::chrono::milliseconds(1000));
    const auto beforeARead = timed([&](TCommPort& line, const PortNameTable& ports, testing::RecordingView& view) {
        NextPagerWait wait(line, ports, view);
        wait.Handled(held);
        // Pulled, then the next pager seated: taken once it answers.
        EXPECT_TRUE(wait.Wait([] { return false; }, [](std::string_view) {}));
    });
    EXPECT_LT(beforeARead, std::chrono::milliseconds(1500));
}

}  // namespace
}  // namespace zr
