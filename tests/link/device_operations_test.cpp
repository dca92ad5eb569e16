// Read, Write, Verify and the board probes end to end: the real serial port against the simulated
// board on a pseudo-terminal. Waits are cut short (QuickPort), so time-outs cost a fraction of 3 s.
// The pacing of a Write is timed on the fake line's clock instead.
#include <gtest/gtest.h>

#include <memory>
#include <numeric>

#include "device_operations.h"
#include "device_texts.h"
#include "fake_line.h"
#include "frames.h"
#include "image_offsets.h"
#include "pager_simulator.h"
#include "quick_port.h"
#include "recording_view.h"

namespace zr {
namespace {

using sim::RequestRecord;
using sim::SimulatorOptions;
using sim::SimulatorThread;
using testing::MenuState;
using testing::QuickPort;
using testing::RecordingView;

// The five reads the simulator records, as letter, start address and byte count: the presence
// probe asks for no bytes, the version two bytes at 1 (the pair that later reads as "5.10"), the
// tag 14 bytes at 240, so bytes 240 to 253, and the halves 0 to 127 and 128 to 255.
constexpr RequestRecord kPresence{51, 'R', 0, 0};
constexpr RequestRecord kVersion{51, 'R', 1, 2};
constexpr RequestRecord kTag{51, 'R', 240, 14};
constexpr RequestRecord kFirstHalf{51, 'R', 0, 128};
constexpr RequestRecord kSecondHalf{51, 'R', 128, 128};

// A pager whose memory differs from the program's start-up image, carried bytes included.
PagerImage PagerMemory() {
    // Built from the start-up image and edited in the frequency bytes, one byte in each half and
    // one inside the tag area, so a Read that returned the start-up image would fail the
    // comparisons.
    PagerImage memory = StartupImage();
    memory[0] = 0x11;
    memory[3] = 4;  // 462.0000 MHz
    memory[4] = 6;
    memory[5] = 2;
    memory[129] = 0x22;
    memory[232] = 0x33;
    // Sealed last, after every edit, so the image's own checksum matches its bytes; the "wrong
    // image checksum" case flips byte 255 of a copy to break exactly this.
    SealImageForWrite(memory);
    return memory;
}

class DeviceOperations : public ::testing::Test {
protected:
    // Each call replaces the previous simulator, so tests that loop over cases get a fresh board
    // and a fresh request log; the port table holds its one path, which index 0 in Context
    // selects.
    void Start(SimulatorOptions options = {}) {
        simulator = std::make_unique<SimulatorThread>(std::move(options));
        ports = {simulator->PortPath()};
    }
    // Built on each call, so it uses whatever image and view a test has reassigned; the 0 is the
    // index of the selected port in `ports`.
    DeviceContext Context() { return {port, ports, 0, image, levels, view}; }
    // Requests and Memory need Start to have run first: before it `simulator` is empty.
    std::vector<RequestRecord> Requests() const { return simulator->simulator().Requests(); }
    PagerImage Memory() const { return simulator->simulator().Memory(); }
    std::vector<Message> Messages() const { return view.messages; }

    // Every end after the port was reopened: window enabled, bar at 0, port closed.
    void ExpectClosedDown() const {
        EXPECT_TRUE(view.windowEnabled);
        EXPECT_EQ(view.progress, 0);
        EXPECT_FALSE(port.IsOpen());
    }

    // The simulator thread serves a pseudo-terminal whose path Start puts into `ports`; `port` is
    // the program's real serial port with its waits shortened.
    std::unique_ptr<SimulatorThread> simulator;
    QuickPort port;
    RecordingView view;
    PortNameTable ports;
    PagerImage image = StartupImage();
    SquelchLevelTable levels = BuiltInSquelchLevelTable();
};

TEST_F(DeviceOperations, ReadTakesThePagersImageInFiveExchanges) {
    SimulatorOptions options;
    options.memory = PagerMemory();
    options.memory[kSpeakerOnOffset] = 20;  // a squelch pair of no level: repaired on the way in
    options.memory[kSpeakerOffOffset] = 10;
    options.memory[15] = 0x44;  // not covered by the checksum
    options.memory[253] = 'X';  // covered: a tag without its NUL
    // Recomputes the 16-bit checksum over bytes 16 to 253 after byte 253 changed, high byte at 254
    // and low at 255; a sum of 0x1A2B stores 0x1A and 0x2B. At most 238 × 255 = 60690, so it never
    // exceeds 16 bits.
    unsigned sum = 0;
    for (std::size_t offset = 16; offset <= 253; ++offset) sum += options.memory[offset];
    options.memory[254] = static_cast<std::uint8_t>(sum >> 8);
    options.memory[255] = static_cast<std::uint8_t>(sum & 0xFF);
    PagerImage expected = options.memory;
    // The simulator reports version 5.10 by default and a Read stores it in bytes 1 and 2, so the
    // expected image carries it too.
    expected[1] = 5;  // the firmware version the pager reports lives in its memory
    expected[2] = 10;
    // A Read repairs squelch pairs of no level, so the expected image gets the same repair from
    // the same table.
    RepairSquelchThresholds(expected, levels);
    Start(options);

    EXPECT_TRUE(ReadPager(Context()));
    EXPECT_EQ(image, expected);
    EXPECT_EQ(view.imageReplacements, 1);
    EXPECT_EQ(Messages(), std::vector{ReadDoneMessage()});
    EXPECT_EQ(view.statuses, (std::vector<std::string>{std::string(kTestingStatus), std::string(kReadingStatus),
                                                        std::string(kReadyStatus)}));
    EXPECT_EQ(view.firmwareVersion, "5.10");
    EXPECT_EQ(view.progressMaximum, 256);
    EXPECT_EQ(view.windowDisables, 1);
    // The view starts in Modify Mode, which keeps Write disabled after a Read; clearing it below
    // lets the same Read enable Write.
    EXPECT_EQ(view.menu, (MenuState{true, false, true})) << "Modify Mode keeps Write disabled";
    EXPECT_EQ(Requests(), (std::vector{kPresence, kVersion, kTag, kFirstHalf, kSecondHalf}));
    ExpectClosedDown();

    view.modifyMode = false;
    EXPECT_TRUE(ReadPager(Context()));
    EXPECT_EQ(view.menu, (MenuState{true, true, true}));
}

TEST_F(DeviceOperations, WriteSealsSendsThirtyTwoPiecesAndReadsBack) {
    SimulatorOptions options;
    // Version 5.9 passes the gate, as TheFirmwareGateRefusesVersionsBelowFiveTen shows, and the
    // expected image must carry 9 rather than the default 10.
    options.firmwareMinor = 9;
    Start(options);
    image[48] = 0xFF;
    image[104] = 0x80;
    image[200] = 0x5A;
    image[kSpeakerOnOffset] = 1;  // no level: repaired before sealing
    PagerImage expected = image;
    RepairSquelchThresholds(expected, levels);
    expected[1] = 5;
    expected[2] = 9;  // the pager's own version travels with the image
    // Repair, then the pager's version, then the seal: the same steps a Write takes, so the
    // checksum covers the image as sent.
    SealImageForWrite(expected);

    EXPECT_TRUE(WritePager(Context()));
    EXPECT_EQ(image, expected) << "the sealed image stays in memory";
    EXPECT_EQ(Memory(), expected);
    EXPECT_EQ(Messages(), std::vector{WriteDoneMessage()});
    EXPECT_EQ(view.statuses,
              (std::vector<std::string>{std::string(kTestingStatus), std::string(kWritingStatus),
                                        std::string(kVerifyingStatus), std::string(kWriteReadyStatus)}));
    EXPECT_EQ(view.menu, (MenuState{true, true, true}));
    std::vector expectedRequests{kPresence, kVersion, kTag};
    // 32 writes of 8 bytes each, at addresses 0, 8, up to 248, cover all 256 bytes.
    for (std::uint16_t address = 0; address < 256; address += 8) expectedRequests.push_back({51, 'S', address, 8});
    expectedRequests.push_back(kFirstHalf);
    expectedRequests.push_back(kSecondHalf);
    EXPECT_EQ(Requests(), expectedRequests);
    // One report, carrying the count of pieces the pager acknowledged.
    EXPECT_EQ(view.piecesSent, std::vector{32});
    ExpectClosedDown();
}

// A board on the fake line that answers every frame at once from its memory, so the line's clock
// moves only while the program pauses.
void AnswerAsABoard(testing::FakeLine& line, PagerImage& memory) {
    // The frame gives the letter at byte 11, the address as bytes 13 and 14 (high, low) and, for a
    // read, the count at byte 15; a write's data runs from byte 15 up to the two trailing checksum
    // bytes.
    line.answer = [&line, &memory](std::span<const std::uint8_t> frame) {
        const std::size_t address = frame[13] * 256u + frame[14];
        std::vector<std::uint8_t> reply(kPreamble.begin(), kPreamble.end());
        if (frame[11] == 'S') {
            std::copy(frame.begin() + 15, frame.end() - 2, memory.bytes.begin() + address);
            // A write is answered with one fixed acknowledgement whatever its address.
            reply.insert(reply.end(), {51, 83, 1, 6, 0, 141});
        } else {
            // A read echoes three bytes of the request's header, then the memory bytes asked for,
            // then a high-and-low 16-bit sum of the reply from index 10 on.
            reply.insert(reply.end(), frame.begin() + 10, frame.begin() + 13);
            reply.insert(reply.end(), memory.bytes.begin() + address, memory.bytes.begin() + address + frame[15]);
            const unsigned sum = std::accumulate(reply.begin() + 10, reply.end(), 0u);
            reply.push_back(static_cast<std::uint8_t>(sum >> 8 & 0xFF));
            reply.push_back(static_cast<std::uint8_t>(sum & 0xFF));
        }
        // The reply arrives at once, so the line's clock moves only during the program's own
        // pauses.
        line.Arrive(reply);
    };
}

TEST(WritePacing, EveryPieceIsFollowedByTenMilliseconds) {
    testing::FakeLine line;
    RecordingView view;
    PagerImage memory = StartupImage();
    // This board answers the version read from its memory, so it must hold 5.10 to pass the gate.
    memory[1] = 5;
    memory[2] = 10;
    AnswerAsABoard(line, memory);
    PagerImage image = StartupImage();
    const PortNameTable ports{"board"};
    const SquelchLevelTable levels = BuiltInSquelchLevelTable();
    ASSERT_TRUE(WritePager({line, ports, 0, image, levels, view}));

    // Presence, version and tag at 0; piece n at n x 10 ms; the read-back after the last piece's pause.
    std::vector<std::chrono::milliseconds> expected(3, std::chrono::milliseconds(0));
    // Piece n goes out at 10n ms, so the last piece is at 310 ms and its own pause ends at 320 ms,
    // when both read-back halves go out.
    for (int piece = 0; piece < 32; ++piece) expected.push_back(std::chrono::milliseconds(10 * piece));
    expected.insert(expected.end(), 2, std::chrono::milliseconds(320));
    EXPECT_EQ(line.writeTimes, expected);
    // The memory the fake board kept now equals the sealed image the Write left behind.
    EXPECT_EQ(memory, image);
}

TEST(WritePacing, OnlyChangedPiecesAreSentEachFollowedByTenMilliseconds) {
    testing::FakeLine line;
    RecordingView view;
    PagerImage image = StartupImage();
    PagerImage memory = image;
    memory[1] = 5;
    memory[2] = 10;
    // Sealed as the Write will seal the start-up image, so only the two flipped bytes differ
    // afterwards.
    SealImageForWrite(memory);
    // Byte 100 lies in piece 100 / 8 = 12 and byte 167 in piece 167 / 8 = 20, so exactly two
    // pieces differ.
    memory[100] ^= 1;  // pieces 12 and 20
    memory[167] ^= 1;
    AnswerAsABoard(line, memory);
    const PortNameTable ports{"board"};
    const SquelchLevelTable levels = BuiltInSquelchLevelTable();
    ASSERT_TRUE(WriteChangedPieces({line, ports, 0, image, levels, view}));

    // Presence, version, tag and the two halves at 0; the two pieces 10 ms apart; the read-back after
    // the last piece's pause.
    std::vector<std::chrono::milliseconds> expected(5, std::chrono::milliseconds(0));
    // The two reads for the comparison cost no time; the pieces go at 0 and 10 ms, and the
    // read-back at 20 ms after the second pause.
    expected.insert(expected.end(), {std::chrono::milliseconds(0), std::chrono::milliseconds(10)});
    expected.insert(expected.end(), 2, std::chrono::milliseconds(20));
    EXPECT_EQ(line.writeTimes, expected);
    EXPECT_EQ(memory, image);
}

// The image a Write leaves in the simulated pager: the start-up image, sealed, with its version.
PagerImage SealedStartupImage() {
    PagerImage sealed = StartupImage();
    sealed[1] = 5;
    sealed[2] = 10;
    SealImageForWrite(sealed);
    return sealed;
}

// A pager holding `sealed` but for one byte in each of `pieces` (never a version byte, which the
// simulator reports from its options).
PagerImage DifferingIn(PagerImage sealed, const std::vector<std::uint16_t>& pieces) {
    // Byte 4 of each piece: piece 0 changes byte 4 and piece 31 byte 252, so neither the version
    // bytes 1 and 2 nor the checksum at 254 and 255 are touched. XOR with 0x5A always changes the
    // byte.
    for (const std::uint16_t piece : pieces) sealed[piece * 8u + 4] ^= 0x5A;
    return sealed;
}

std::vector<RequestRecord> WritesOf(const std::vector<std::uint16_t>& pieces) {
    std::vector<RequestRecord> writes;
    // The write request each differing piece should produce: 8 bytes at piece × 8.
    for (const std::uint16_t piece : pieces) writes.push_back({51, 'S', static_cast<std::uint16_t>(piece * 8), 8});
    return writes;
}

std::vector<std::uint16_t> EveryPiece() {
    std::vector<std::uint16_t> pieces(32);
    std::iota(pieces.begin(), pieces.end(), std::uint16_t{0});
    return pieces;
}

std::vector<RequestRecord> Concatenated(std::initializer_list<std::vector<RequestRecord>> parts) {
    std::vector<RequestRecord> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST_F(DeviceOperations, AWriteOfChangedPiecesSendsOnlyThePiecesThatDiffer) {
    const PagerImage sealed = SealedStartupImage();
    // No difference, one piece, the first and last pieces with one between, and all 32.
    const std::vector<std::vector<std::uint16_t>> cases = {{}, {12}, {0, 24, 31}, EveryPiece()};
    for (const auto& pieces : cases) {
        SCOPED_TRACE(std::to_string(pieces.size()) + " differing pieces");
        SimulatorOptions options;
        options.memory = DifferingIn(sealed, pieces);
        // A fresh simulator per case holds the sealed image but for the chosen pieces; the view
        // and image are reset to match.
        Start(options);
        view = RecordingView{};
        image = StartupImage();

        EXPECT_TRUE(WriteChangedPieces(Context()));
        EXPECT_EQ(image, sealed) << "the sealed image stays in memory";
        EXPECT_EQ(Memory(), sealed);
        // Both halves are read first to find what differs, then only those pieces are sent, in
        // order, then both halves are read back; with no difference, no piece is sent and the
        // count reported is 0.
        EXPECT_EQ(Requests(), Concatenated({{kPresence, kVersion, kTag, kFirstHalf, kSecondHalf},
                                            WritesOf(pieces),
                                            {kFirstHalf, kSecondHalf}}));
        EXPECT_EQ(view.piecesSent, std::vector{static_cast<int>(pieces.size())});
        EXPECT_TRUE(view.diagnostics.empty());
        EXPECT_EQ(Messages(), std::vector{WriteDoneMessage()});
        EXPECT_EQ(view.statuses,
                  (std::vector<std::string>{std::string(kTestingStatus), std::string(kWritingStatus),
                                            std::string(kVerifyingStatus), std::string(kWriteReadyStatus)}));
        EXPECT_EQ(view.menu, (MenuState{true, true, true}));
        ExpectClosedDown();
    }
}

TEST_F(DeviceOperations, ARefusedChangedPieceEndsTheWrite) {
    const PagerImage sealed = SealedStartupImage();
    SimulatorOptions options;
    options.memory = DifferingIn(sealed, {3, 9, 20});
    // The simulator refuses the second write request, here piece 9, after piece 3 was taken.
    options.negativeAcknowledgeAt = 2;
    Start(options);

    EXPECT_FALSE(WriteChangedPieces(Context()));
    EXPECT_EQ(Messages(), std::vector{WriteErrorMessage()});
    EXPECT_EQ(Requests(), Concatenated({{kPresence, kVersion, kTag, kFirstHalf, kSecondHalf}, WritesOf({3, 9})}))
        << "no further piece, no read-back";
    EXPECT_EQ(view.piecesSent, std::vector{1}) << "piece 3 taken, piece 9 refused";
    // Piece 3 now matches the sealed image; pieces 9 and 20 still differ.
    EXPECT_EQ(Memory(), DifferingIn(sealed, {9, 20})) << "the refused piece and the one after it not written";
    ExpectClosedDown();
}

TEST_F(DeviceOperations, AWriteOfChangedPiecesThatCannotReadThePagerFirstSendsEveryPiece) {
    const PagerImage sealed = SealedStartupImage();
    struct Case {
        const char* name;
        SimulatorOptions options;
        std::vector<RequestRecord> firstRead;
    };
    const auto with = [&sealed](auto change) {
        SimulatorOptions options;
        options.memory = DifferingIn(sealed, {5});
        change(options);
        return options;
    };
    // dropAt and badChecksumAt count requests from 1: the 4th is the first half and the 5th the
    // second half, after the three gate reads.
    const Case cases[] = {
        {"first half times out", with([](auto& o) { o.dropAt = 4; }), {kFirstHalf}},
        {"second half with a wrong checksum", with([](auto& o) { o.badChecksumAt = 5; }), {kFirstHalf, kSecondHalf}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.options);
        view = RecordingView{};
        image = StartupImage();

        // Without a full comparison the Write falls back to sending all 32 pieces, notes why once,
        // and still succeeds.
        EXPECT_TRUE(WriteChangedPieces(Context()));
        EXPECT_EQ(view.diagnostics, std::vector{std::string(kChangedOnlyFallbackNote)});
        EXPECT_EQ(Requests(), Concatenated({{kPresence, kVersion, kTag}, c.firstRead, WritesOf(EveryPiece()),
                                            {kFirstHalf, kSecondHalf}}));
        EXPECT_EQ(view.piecesSent, std::vector{32});
        EXPECT_EQ(Messages(), std::vector{WriteDoneMessage()});
        EXPECT_EQ(Memory(), sealed);
        ExpectClosedDown();
    }
}

TEST_F(DeviceOperations, VerifyComparesTheImageExactlyAsItIs) {
    Start();
    // The image starts identical to the simulator's memory, so the first Verify passes.
    image = Memory();
    EXPECT_TRUE(VerifyPager(Context()));
    EXPECT_EQ(Messages(), std::vector{VerifyDoneMessage()});
    EXPECT_EQ(view.statuses.back(), kReadyStatus);

    image[kReminderOffset] = 1;  // "30  Second" where the pager holds "120 Second"
    const PagerImage changed = image;
    view.messages.clear();
    EXPECT_FALSE(VerifyPager(Context()));
    // The box names the fields that differ as its details; the rest of the memory is read for them.
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, VerifyErrorMessage().text);
    EXPECT_EQ(Messages()[0].details, "reminder: window 30  Second, pager 120 Second\nchecksum_ok: window false, pager true");
    EXPECT_EQ(image, changed);
    // Verify asks for the presence probe and the two halves, with no version or tag read; two
    // Verify calls make six requests.
    EXPECT_EQ(Requests(), (std::vector{kPresence, kFirstHalf, kSecondHalf, kPresence, kFirstHalf, kSecondHalf}))
        << "no gate: probe and two blocks, twice";
    ExpectClosedDown();
}

// A table file saved before its Write and opened again is not sealed: Verify says "Verify Error !"
// as the pager does not hold those bytes, and its details say that only what a Write seals differs.
TEST_F(DeviceOperations, VerifyErrorNamesWhatAWriteSeals) {
    Start();
    // Kept before the Write seals it, so it is the unsealed start-up image.
    const PagerImage saved = image;
    ASSERT_TRUE(WritePager(Context()));
    struct Case {
        const char* name;
        PagerImage image;
        std::string firstLine;
    };
    PagerImage checksumOff = Memory();
    // Flips the lowest bit of the second checksum byte in the pager's own image, so the checksum
    // is the only difference.
    checksumOff[kChecksumOffset + 1] ^= 1;
    const Case cases[] = {
        {"reopened after its Write", saved, "only what a Write seals: the pager holds this image as a Write sends it"},
        {"only the checksum", checksumOff, "checksum only: a Write seals the image"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        image = c.image;
        view.messages.clear();
        EXPECT_FALSE(VerifyPager(Context()));
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0].text, VerifyErrorMessage().text);
        EXPECT_TRUE(Messages()[0].details.starts_with(c.firstLine + "\n")) << Messages()[0].details;
        EXPECT_NE(Messages()[0].details.find("checksum: window "), std::string::npos) << Messages()[0].details;
    }
}

TEST_F(DeviceOperations, NoBoardEndsBeforeTheMenuIsTouched) {
    SimulatorOptions options;
    // The silent board never answers, so every operation ends at the probe.
    options.silent = true;
    Start(options);
    const PagerImage before = image;
    struct Case {
        bool (*operation)(const DeviceContext&);
        Message message;
    };
    for (const auto& [operation, message] : {Case{ReadPager, NoBoardOnReadMessage()}, Case{WritePager, NoBoardMessage()},
                                             Case{VerifyPager, NoBoardMessage()}}) {
        view = RecordingView{};
        EXPECT_FALSE(operation(Context()));
        EXPECT_EQ(Messages(), std::vector{message});
        EXPECT_EQ(view.Status(), kReadyStatus);
        EXPECT_EQ(view.menuChanges, 0);
        EXPECT_TRUE(view.windowEnabled);
        EXPECT_FALSE(port.IsOpen());
    }
    // None of the three operations altered the image.
    EXPECT_EQ(image, before);
}

TEST_F(DeviceOperations, APortHeldByAnotherProgramCountsAsNoBoard) {
    Start();
    TCommPort other;
    // This second open holds the port before the operation tries it; the Write ends as no board
    // and the simulator sees no request.
    other.Configure(9600, ports[0], 1);
    EXPECT_FALSE(WritePager(Context()));
    EXPECT_EQ(Messages(), std::vector{NoBoardMessage()});
    EXPECT_TRUE(Requests().empty());
}

TEST_F(DeviceOperations, APortThatCannotBeReopenedAfterTheProbeIsReported) {
    Start();
    for (const auto& [code, message] : {std::pair{ECommError::kOpen, PortInUseMessage()},
                                        std::pair{ECommError::kSetState, PortErrorMessage()}}) {
        view = RecordingView{};
        port.configures = 0;
        // Configure calls are counted from 1 per round after the reset above: call 1, the probe's
        // open, works and call 2 fails with the chosen code, kOpen giving PortInUseMessage and
        // kSetState PortErrorMessage.
        port.failConfigureAt = 2;  // the probe's open works, the reopen of the operation fails
        port.failConfigureCode = code;
        EXPECT_FALSE(ReadPager(Context()));
        EXPECT_EQ(Messages(), std::vector{message});
        EXPECT_EQ(view.Status(), kTestingStatus) << "the status keeps the testing text";
        EXPECT_EQ(view.menuChanges, 0);
        EXPECT_TRUE(view.windowEnabled);
        EXPECT_FALSE(port.IsOpen());
    }
}

TEST_F(DeviceOperations, TheFirmwareGateRefusesVersionsBelowFiveTen) {
    struct Case {
        std::uint8_t major, minor;
        bool passes;
    };
    // Versions 5.0 and 4.99 are refused; 5.1 and 5.9 pass.
    for (const auto& c : {Case{5, 0, false}, Case{4, 99, false}, Case{5, 1, true}, Case{5, 9, true}}) {
        SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
        SimulatorOptions options;
        options.firmwareMajor = c.major;
        options.firmwareMinor = c.minor;
        Start(options);
        view = RecordingView{};
        image = StartupImage();
        const bool written = WritePager(Context());
        EXPECT_EQ(written, c.passes);
        const auto requests = Requests();
        // Counts write requests: all 32 pieces when the gate passes, none when it refuses.
        const auto writes = std::count_if(requests.begin(), requests.end(), [](auto r) { return r.letter == 'S'; });
        EXPECT_EQ(writes, c.passes ? 32 : 0);
        if (!c.passes) {
            EXPECT_EQ(Messages(), std::vector{OldFirmwareMessage()});
            // A refused Write still stores the pager's version bytes but does not seal the image.
            EXPECT_EQ(image[1], c.major);
            EXPECT_EQ(image[2], c.minor);
            EXPECT_FALSE(HasValidChecksum(image)) << "nothing was sealed";
        }
        ExpectClosedDown();
        view = RecordingView{};
        // A Read is gated by the same version test, on the same simulator.
        EXPECT_EQ(ReadPager(Context()), c.passes);
    }
}

TEST_F(DeviceOperations, TheModelGateStopsOnlyAReadOfAForeignPager) {
    SimulatorOptions options;
    options.tag = "XYZ";
    Start(options);
    const PagerImage before = image;
    EXPECT_FALSE(ReadPager(Context()));
    EXPECT_EQ(Messages(), std::vector{PlainMessage("This model is not ZR250Pro. This model is XYZ.")});
    // Presence, version and tag, and no half after the foreign tag.
    EXPECT_EQ(Requests().size(), 3u) << "nothing read after the tag";
    // Only the version bytes, read before the tag, changed in the image.
    PagerImage onlyVersion = before;
    onlyVersion[1] = image[1];
    onlyVersion[2] = image[2];
    EXPECT_EQ(image, onlyVersion);
    ExpectClosedDown();

    view = RecordingView{};
    // The Write goes ahead on the foreign pager and replaces its tag with the program's.
    EXPECT_TRUE(WritePager(Context()));
    EXPECT_EQ(TagText(Memory()), "ZR250Pro V107");

    // A new simulator with an empty tag: the gate lets its Read through.
    options.tag = "";
    Start(options);
    view = RecordingView{};
    EXPECT_TRUE(ReadPager(Context())) << "an empty tag is read";
}

// Failures on the line: each ends with its one message, the window enabled, the port closed, and a
// Read leaves the image as it was (but for the version bytes).
TEST_F(DeviceOperations, LineFailuresEndWithTheBoxOfTheirPhase) {
    // The blocks arrive intact but the image they form fails its own checksum, which gives
    // ChecksumErrorMessage rather than ReadErrorMessage.
    PagerImage badChecksum = PagerMemory();
    badChecksum[255] ^= 1;
    struct Case {
        const char* name;
        bool (*operation)(const DeviceContext&);
        SimulatorOptions options;
        Message message;
        // -1 leaves the acknowledged count unchecked.
        int piecesAcknowledged = -1;  // what the Write reports it got through, where it matters
    };
    const auto with = [](auto change) {
        SimulatorOptions options;
        options.memory = PagerMemory();
        change(options);
        return options;
    };
    // Request numbers count from 1. In a Write the three gate reads come first, so the 10th
    // request is piece 7 with 6 acknowledged, the 12th is piece 9 with 8, and the 37th is the
    // read-back's second half. In a Verify the 3rd is the second half.
    const Case cases[] = {
        {"time-out in the second block", ReadPager, with([](auto& o) { o.dropAt = 5; }), ReadErrorMessage()},
        {"wrong checksum on the first block", ReadPager, with([](auto& o) { o.badChecksumAt = 4; }), ReadErrorMessage()},
        {"noise before the first block", ReadPager, with([](auto& o) { o.garbageAt = 4; }), ReadErrorMessage()},
        {"wrong image checksum", ReadPager, with([&](auto& o) { o.memory = badChecksum; }), ChecksumErrorMessage()},
        {"line hung up", ReadPager, with([](auto& o) { o.hangUpAt = 4; }), ReadErrorMessage()},
        {"time-out of a write piece", WritePager, with([](auto& o) { o.dropAt = 10; }), WriteErrorMessage(), 6},
        {"line hung up while writing", WritePager, with([](auto& o) { o.hangUpAt = 12; }), WriteErrorMessage(), 8},
        {"time-out while reading back", WritePager, with([](auto& o) { o.dropAt = 37; }), VerifyErrorMessage()},
        {"wrong checksum on verify", VerifyPager, with([](auto& o) { o.badChecksumAt = 3; }), VerifyErrorMessage()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.options);
        view = RecordingView{};
        image = StartupImage();
        EXPECT_FALSE(c.operation(Context()));
        EXPECT_EQ(Messages(), std::vector{c.message});
        EXPECT_EQ(view.imageReplacements, 0);
        if (c.piecesAcknowledged >= 0) {
            EXPECT_EQ(view.piecesSent, std::vector{c.piecesAcknowledged});
        }
        // A failed Read keeps the start-up image except for the version 5.10 it read before
        // failing.
        if (c.operation == ReadPager) {
            PagerImage expected = StartupImage();
            expected[1] = 5;
            expected[2] = 10;
            EXPECT_EQ(image, expected);
        }
        ExpectClosedDown();
    }
}

TEST_F(DeviceOperations, ARefusedFifthPieceEndsTheWrite) {
    SimulatorOptions options;
    options.negativeAcknowledgeAt = 5;
    Start(options);
    EXPECT_FALSE(WritePager(Context()));
    EXPECT_EQ(Messages(), std::vector{WriteErrorMessage()});
    const auto requests = Requests();
    // Three gate reads and five pieces; the last request is the fifth piece at address 4 × 8 = 32.
    ASSERT_EQ(requests.size(), 3u + 5u) << "no further piece, no read-back";
    EXPECT_EQ(requests.back(), (RequestRecord{51, 'S', 32, 8}));
    EXPECT_EQ(view.piecesSent, std::vector{4}) << "the refused piece is not one the pager took";
    // The fifth piece moved the bar to 5 × 8 = 40 before it was refused; that value sits just
    // before the last entry.
    EXPECT_EQ(view.progressHistory[view.progressHistory.size() - 2], 40) << "the bar advanced for the fifth piece";
    EXPECT_TRUE(HasValidChecksum(image)) << "sealed, whatever reached the pager";
    ExpectClosedDown();
}

TEST_F(DeviceOperations, APortErrorDuringTheExchangeFailsTheBlockInProgress) {
    Start();
    // failReadAt is counted against `reads`, which the next case resets to 0 so the count starts
    // again for its own Write.
    port.failReadAt = 50;  // inside the tag reply
    EXPECT_FALSE(WritePager(Context()));
    EXPECT_EQ(Messages(), std::vector{WriteErrorMessage()});
    ExpectClosedDown();
    EXPECT_EQ(view.menu, (MenuState{true, true, true}));

    view = RecordingView{};
    port.reads = 0;
    // 15 + 17 + 29 + 512 + 100 = 673, a read that the test places in the first block of the
    // read-back, so the failure comes in the Verify phase.
    port.failReadAt = 15 + 17 + 29 + 32 * 16 + 100;  // inside the first block read back
    EXPECT_FALSE(WritePager(Context()));
    EXPECT_EQ(Messages(), std::vector{VerifyErrorMessage()});
    ExpectClosedDown();
}

TEST_F(DeviceOperations, TheProbeBeforeAnOperationTriesTheSelectedPortOnly) {
    SimulatorOptions silent;
    silent.silent = true;
    SimulatorThread empty(silent);
    Start();
    // Index 0 names the silent board and index 1 the answering one.
    ports = {empty.PortPath(), simulator->PortPath()};
    // Only the selected port is tried: the silent one fails and the answering simulator records
    // nothing.
    EXPECT_FALSE(ProbeSelectedPort({port, ports, 0, image, levels, view}));
    EXPECT_TRUE(Requests().empty());
    EXPECT_TRUE(ProbeSelectedPort({port, ports, 1, image, levels, view}));
    EXPECT_TRUE(port.IsOpen());
}

TEST_F(DeviceOperations, TheInterfaceVersionIsShownAsMajorPointMinor) {
    SimulatorOptions options;
    options.boardMajor = 1;
    options.boardMinor = 0;
    Start(options);
    // A board version of 1 and 0 is shown as "1.0"; the query leaves the port open.
    EXPECT_EQ(QueryInterfaceVersion(port, ports, 0, view), "1.0");
    EXPECT_TRUE(port.IsOpen());
    EXPECT_EQ(Requests().back(), (RequestRecord{53, 'R', 0, 2}));
    // Index 1 is past the one-entry table, and a missing device cannot open: both give an empty
    // text and no message box.
    EXPECT_EQ(QueryInterfaceVersion(port, ports, 1, view), "") << "no port chosen";
    EXPECT_EQ(QueryInterfaceVersion(port, {"/nonexistent/port"}, 0, view), "");
    EXPECT_TRUE(view.messages.empty());
}

TEST_F(DeviceOperations, TheBoardSurvivesThePortClosingAndReopening) {
    Start();
    // Three rounds of Write, Verify and Read on one simulator: each operation closes the port and
    // the next reopens it.
    for (int round = 0; round < 3; ++round) {
        view = RecordingView{};
        EXPECT_TRUE(WritePager(Context()));
        EXPECT_TRUE(VerifyPager(Context()));
        EXPECT_TRUE(ReadPager(Context()));
    }
}

}  // namespace
}  // namespace zr
