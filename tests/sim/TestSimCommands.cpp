/*
 * Drives the simulated HID products with raw 64-byte command frames through their opened nodes and
 * checks each reply against the simulator's memory regions, violation counters, firmware counters
 * and trace. A reply echoes the command byte at 3, the length at 4, the little-endian address at 5
 * and 6, and a status at 7, and its data starts at byte 8. The tests cover reads, session-bound
 * writes, refused frames, receivers sharing a cable product's memory and losing their link, and
 * the trace ring. Memory persists across the fds a test opens, so later steps can see earlier
 * writes.
 */
#include "SimClient.h"

#include "sim/SimHidBackend.h"
#include "sim/SimKeyboardFirmware.h"
#include "sim/SimMouseFirmware.h"

#include <gtest/gtest.h>

#include <utility>

using namespace simtest;

namespace {

class SimCommandsTest : public ::testing::Test {
protected:
    // One backend holds all five product kinds, so one test can use a receiver and its cable
    // product together.
    SimHidBackend sim{{SimProductKind::Mouse, SimProductKind::MouseReceiver, SimProductKind::Keyboard,
                       SimProductKind::KeyboardReceiver, SimProductKind::MousePad}};

    UniqueFd Open(SimProductKind kind) { return sim.OpenNode(SimHidBackend::NodePath(kind), true, true); }

    // Sends one frame and waits for the reply. The caller only needs to handle the reply bytes.
    std::vector<uint8_t> Ask(int fd, const Frame& frame)
    {
        auto reply = Exchange(fd, frame);
        EXPECT_TRUE(reply.has_value()) << "no reply to command " << int(frame[3]);
        // On a missing reply the expectation already fails. The 64 zero bytes let the caller index
        // the reply without a crash.
        return reply.value_or(std::vector<uint8_t>(64, 0));
    }

    std::vector<uint8_t> Data(const std::vector<uint8_t>& reply, size_t n)
    {
        // Skips the 8-byte reply header. n must be at most 56, so that 8 + n stays inside the
        // 64-byte reply.
        return {reply.begin() + 8, reply.begin() + 8 + static_cast<long>(n)};
    }
};

TEST_F(SimCommandsTest, ReadsAnswerWhatTheMemoryHolds)
{
    struct Case {
        SimProductKind kind;
        uint8_t command;
        uint8_t length;
        uint16_t address;
        SimRegion region;
    };
    const Case cases[] = {
        {SimProductKind::Mouse, kCmdReadInfo, 34, 0, SimRegion::Info},
        {SimProductKind::Mouse, kCmdReadParams, 56, 128, SimRegion::Params},
        {SimProductKind::Mouse, kCmdReadParams, 24, 1000, SimRegion::Params},  // last 24 of 1024
        {SimProductKind::Mouse, kCmdReadKeymap, 33, 0, SimRegion::Keymap},
        {SimProductKind::Mouse, kCmdReadPower, 6, 0, SimRegion::Power},
        {SimProductKind::Keyboard, kCmdReadKeymap, 56, 448, SimRegion::Keymap},
        {SimProductKind::Keyboard, kCmdReadLedMap, 56, 112, SimRegion::LedMap},
        {SimProductKind::Keyboard, kCmdReadParams, 26, 25, SimRegion::Params},
        {SimProductKind::MousePad, kCmdReadParams, 26, 0, SimRegion::Params},
    };
    for (const Case& c : cases) {
        // Names the command and address in failures, because the loop shares one test body for all
        // cases.
        SCOPED_TRACE(testing::Message() << "command " << int(c.command) << " at " << c.address);
        // Each case opens a fresh node for its product kind, and it is closed when fd leaves scope
        // at the end of the iteration.
        UniqueFd fd = Open(c.kind);
        const auto reply = Ask(fd.Get(), Command(c.command, c.length, c.address));
        ASSERT_EQ(reply.size(), 64u);
        EXPECT_EQ(reply[0], ReportFrame::kReportId);
        EXPECT_EQ(reply[3], c.command);
        EXPECT_EQ(reply[4], c.length);
        EXPECT_EQ(ReportFrame::ReadLe16(&reply[5]), c.address);
        EXPECT_EQ(reply[7], 0);
        // The expected data is the region's bytes from address to address + length, for example
        // Params bytes 128 to 183 for the 56-byte read.
        const auto memory = sim.Memory(c.kind).Bytes(c.region);
        EXPECT_EQ(Data(reply, c.length),
                  std::vector<uint8_t>(memory.begin() + c.address, memory.begin() + c.address + c.length));
    }
}

TEST_F(SimCommandsTest, FactoryMemoryIsLaidOutAsTheProgramReadsIt)
{
    const auto& mouse = sim.Memory(SimProductKind::Mouse);
    EXPECT_EQ(mouse.At(SimRegion::Info, 5), SimMouseFirmware::kKeyCount);
    EXPECT_EQ(mouse.At(SimRegion::Info, 6), SimMouseFirmware::kMacroUnits);
    // Bytes 9 and 10 form a little-endian 16-bit value. << binds tighter than |, so byte 10 is
    // shifted before the OR.
    EXPECT_EQ(mouse.At(SimRegion::Info, 9) | mouse.At(SimRegion::Info, 10) << 8, 0x3325);
    EXPECT_EQ(mouse.At(SimRegion::Params, 0), 0);  // active profile
    // Each macro unit takes 128 bytes of the macro region.
    EXPECT_EQ(mouse.Size(SimRegion::Macros), SimMouseFirmware::kMacroUnits * 128u);

    // Every logical mouse key is found once in the factory key table.
    const std::array<std::array<uint8_t, 3>, 11> logical = {{{0x10, 0x01, 0}, {0x10, 0x02, 0}, {0x10, 0x04, 0},
                                                            {0x10, 0x10, 0}, {0x10, 0x08, 0}, {0x13, 0x01, 0},
                                                            {0x13, 0x02, 0}, {0xA0, 0x02, 0}, {0xA0, 0x1B, 0},
                                                            {0x16, 0x90, 1}, {0x14, 0x78, 2}}};
    const auto keys = mouse.Bytes(SimRegion::Keymap);
    for (const auto& triple : logical) {
        int found = 0;
        // Each key takes three bytes of the key table. Key k's triple sits at 3k, 3k + 1 and 3k +
        // 2.
        for (size_t k = 0; k < SimMouseFirmware::kKeyCount; ++k)
            found += keys[3 * k] == triple[0] && keys[3 * k + 1] == triple[1] && keys[3 * k + 2] == triple[2];
        // Exactly one match is required, so a missing key and a duplicated key both fail.
        EXPECT_EQ(found, 1) << "key " << int(triple[0]) << " " << int(triple[1]);
    }

    // Keyboard: key 51 is the letter O (usage 0x12), key 105 the left Ctrl
    // modifier; a key with no function has no LED.
    const auto& keyboard = sim.Memory(SimProductKind::Keyboard);
    EXPECT_EQ(keyboard.At(SimRegion::Info, 5), 170);
    EXPECT_EQ(SimKeyboardFirmware::FactoryKey(51), (std::array<uint8_t, 3>{0x20, 0x00, 0x12}));
    EXPECT_EQ(SimKeyboardFirmware::FactoryKey(105), (std::array<uint8_t, 3>{0x20, 0x01, 0x00}));
    EXPECT_EQ(SimKeyboardFirmware::FactoryKey(122), (std::array<uint8_t, 3>{0xD0, 0xA2, 0x03}));
    // The third byte of key 51's triple in memory, which must agree with FactoryKey(51)'s last
    // byte.
    EXPECT_EQ(keyboard.At(SimRegion::Keymap, 3 * 51 + 2), 0x12);
    EXPECT_EQ(keyboard.At(SimRegion::LedMap, 51), 51);
    // Key 18 is the key checked for kNoLed here.
    EXPECT_EQ(keyboard.At(SimRegion::LedMap, 18), SimKeyboardFirmware::kNoLed);
}

TEST_F(SimCommandsTest, WritesLandInMemoryAndReadBack)
{
    UniqueFd fd = Open(SimProductKind::Keyboard);
    struct Case {
        uint8_t write;
        // A zero read command makes the loop check that area only through the simulator's memory.
        uint8_t read;  // 0: no read command for the area
        uint16_t address;
        SimRegion region;
    };
    const Case cases[] = {
        {kCmdWriteParams, kCmdReadParams, 0, SimRegion::Params},
        {kCmdWriteKeymap, kCmdReadKeymap, 480, SimRegion::Keymap},
        {kCmdWriteKeyColors, 0, 3 * 512 + 100, SimRegion::KeyColors},
        {kCmdLightFrame, 0, 500, SimRegion::LightFrame},
        {kCmdWriteMacros, 0, 8192 - 12, SimRegion::Macros},
    };
    const std::vector<uint8_t> data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // Opens a configuration session, without which the writes below are refused as
    // WriteOutsideSession.
    Ask(fd.Get(), Command(kCmdConfigBegin));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "command " << int(c.write));
        const auto written = Ask(fd.Get(), Command(c.write, 12, c.address, data));
        EXPECT_EQ(written[3], c.write);
        // Status 0 is the success status, as every accepted exchange in these tests shows.
        EXPECT_EQ(written[7], 0);
        const auto memory = sim.Memory(SimProductKind::Keyboard).Bytes(c.region);
        EXPECT_EQ(std::vector<uint8_t>(memory.begin() + c.address, memory.begin() + c.address + 12), data);
        if (c.read != 0) {
            EXPECT_EQ(Data(Ask(fd.Get(), Command(c.read, 12, c.address)), 12), data);
        }
    }

    UniqueFd mouse = Open(SimProductKind::Mouse);
    Ask(mouse.Get(), Command(kCmdConfigBegin));
    // The 12 bytes go to offsets 2036 to 2047, so the last region byte receives data's last value,
    // 12.
    EXPECT_EQ(Ask(mouse.Get(), Command(kCmdWriteShoot, 12, 2048 - 12, data))[7], 0);
    EXPECT_EQ(sim.Memory(SimProductKind::Mouse).At(SimRegion::Shoot, 2047), 12);
}

TEST_F(SimCommandsTest, ViolationsAreRefusedCountedAndChangeNothing)
{
    const std::vector<uint8_t> data(56, 0x77);
    // A host whose checksum leaves out the last byte.
    Frame shortSum = Command(kCmdWriteParams, 8, 0, data);
    // The nonzero byte 63 makes a sum that leaves it out differ from the full one.
    shortSum[63] = 0x01;
    // The full checksum minus byte 63 is what a host that skips the last byte would compute. It is
    // stored little-endian at bytes 1 and 2.
    const uint16_t withoutLast = static_cast<uint16_t>(ReportFrame::Checksum(shortSum.data()) - shortSum[63]);
    ReportFrame::WriteLe16(&shortSum[1], withoutLast);
    Frame flipped = Command(kCmdWriteParams, 8, 0, data);
    // Flips the lowest bit of the checksum's low byte, so the sum is off by exactly one.
    flipped[1] ^= 0x01;

    struct Case {
        const char* what;
        SimProductKind kind;
        bool session;
        Frame frame;
        uint8_t status;
        SimViolation counted;
    };
    using K = SimProductKind;
    using V = SimViolation;
    const Case cases[] = {
        {"checksum without byte 63", K::Mouse, true, shortSum, ReportFrame::kStatusRejected, V::BadChecksum},
        {"checksum off by one", K::Mouse, true, flipped, ReportFrame::kStatusRejected, V::BadChecksum},
        {"length above 56", K::Mouse, true, Command(kCmdWriteParams, 57, 0, data), ReportFrame::kStatusRejected,
         V::ChunkTooLong},
        {"25 bytes through the receiver", K::MouseReceiver, true, Command(kCmdWriteParams, 25, 0, data),
         ReportFrame::kStatusRejected, V::ChunkTooLong},
        {"25-byte read through the receiver", K::KeyboardReceiver, false, Command(kCmdReadKeymap, 25, 0),
         ReportFrame::kStatusRejected, V::ChunkTooLong},
        {"write without a session", K::Mouse, false, Command(kCmdWriteParams, 8, 0, data),
         ReportFrame::kStatusFailed, V::WriteOutsideSession},
        {"key table write without a session", K::Keyboard, false, Command(kCmdWriteKeymap, 8, 0, data),
         ReportFrame::kStatusFailed, V::WriteOutsideSession},
        {"macro write without a session", K::MouseReceiver, false, Command(kCmdWriteMacros, 8, 0, data),
         ReportFrame::kStatusFailed, V::WriteOutsideSession},
        {"recoil write without a session", K::Mouse, false, Command(kCmdWriteShoot, 8, 0, data),
         ReportFrame::kStatusFailed, V::WriteOutsideSession},
        {"write past the end", K::Mouse, true, Command(kCmdWriteParams, 8, 1020, data), ReportFrame::kStatusFailed,
         V::OutOfRange},
        {"key table page 1", K::Mouse, true, Command(kCmdWriteKeymap, 8, 512, data), ReportFrame::kStatusFailed,
         V::OutOfRange},
        {"read past the info block", K::Mouse, false, Command(kCmdReadInfo, 24, 24), ReportFrame::kStatusFailed,
         V::OutOfRange},
        {"mouse has no LED map", K::Mouse, false, Command(kCmdReadLedMap, 8, 0), ReportFrame::kStatusFailed,
         V::UnknownCommand},
        {"mouse has no light control", K::Mouse, false, Command(kCmdLightControl), ReportFrame::kStatusFailed,
         V::UnknownCommand},
        {"no link query by cable", K::Keyboard, false, Command(kCmdLinkStatus), ReportFrame::kStatusFailed,
         V::UnknownCommand},
        {"unknown command", K::MousePad, false, Command(0x44), ReportFrame::kStatusFailed, V::UnknownCommand},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UniqueFd fd = Open(c.kind);
        // Puts the product into or out of a session first, as the case needs. The counters are
        // then cleared so only the case's own frame is counted.
        Ask(fd.Get(), Command(c.session ? kCmdConfigBegin : kCmdConfigEnd));
        SimProduct& product = sim.Product(c.kind);
        product.ClearViolations();
        // Only the Params region is compared afterwards, for every case.
        const auto before = sim.Memory(c.kind).Bytes(SimRegion::Params);
        const auto reply = Ask(fd.Get(), c.frame);
        // Refused frames still echo the command byte. The failure shows only in the status byte.
        EXPECT_EQ(reply[3], c.frame[3]);
        EXPECT_EQ(reply[7], c.status);
        EXPECT_EQ(product.Violations().Of(c.counted), 1u);
        // The total of 1 also proves the frame counted under no other violation.
        EXPECT_EQ(product.Violations().Total(), 1u) << product.Violations().Describe();
        EXPECT_EQ(sim.Memory(c.kind).Bytes(SimRegion::Params), before);
    }
}

TEST_F(SimCommandsTest, ProtocolTrafficCountsNoViolation)
{
    const std::vector<uint8_t> data(56, 0x11);
    UniqueFd mouse = Open(SimProductKind::Mouse);
    UniqueFd receiver = Open(SimProductKind::MouseReceiver);
    UniqueFd keyboard = Open(SimProductKind::Keyboard);
    // Reads, lighting streams and light control need no session; recoil
    // images go in 56-byte chunks through the receiver too.
    const std::vector<std::pair<int, Frame>> traffic = {
        {mouse.Get(), Command(kCmdReadParams, 56, 0)},
        {mouse.Get(), Command(kCmdReadKeymap, 56, 0)},
        {receiver.Get(), Command(kCmdLinkStatus)},
        {receiver.Get(), Command(kCmdReadInfo, 24, 0)},
        {receiver.Get(), Command(kCmdConfigBegin)},
        {receiver.Get(), Command(kCmdWriteParams, 24, 128, data)},
        {receiver.Get(), Command(kCmdWriteShoot, 56, 0, data)},
        {receiver.Get(), Command(kCmdConfigEnd)},
        {keyboard.Get(), Command(kCmdWriteKeyColors, 56, 512, data)},
        {keyboard.Get(), Command(kCmdLightFrame, 56, 0, data)},
        {keyboard.Get(), Command(kCmdLightControl)},
        {keyboard.Get(), Command(kCmdReadLedMap, 56, 0)},
        {keyboard.Get(), Command(kCmdReadPower, 6, 0)},
        {keyboard.Get(), Command(kCmdConfigBegin)},
        {keyboard.Get(), Command(kCmdWriteKeymap, 56, 0, data)},
        {keyboard.Get(), Command(kCmdWriteMacros, 56, 0, data)},
        {keyboard.Get(), Command(kCmdConfigEnd)},
    };
    // Every exchange must come back with status 0.
    for (const auto& [fd, frame] : traffic)
        EXPECT_EQ(Ask(fd, frame)[7], 0) << "command " << int(frame[3]);
    EXPECT_EQ(sim.TotalViolations(), 0u) << sim.DescribeViolations();
    // The receiver's 56-byte recoil write at 0 reached the mouse's own memory, so byte 55 holds
    // 0x11.
    EXPECT_EQ(sim.Memory(SimProductKind::Mouse).At(SimRegion::Shoot, 55), 0x11);
}

TEST_F(SimCommandsTest, ConfigLightControlAndLinkStatus)
{
    UniqueFd fd = Open(SimProductKind::Mouse);
    auto& firmware = sim.Product(SimProductKind::Mouse).Firmware();
    EXPECT_EQ(Ask(fd.Get(), Command(kCmdConfigBegin))[7], 0);
    EXPECT_TRUE(firmware.InConfig());
    EXPECT_EQ(Ask(fd.Get(), Command(kCmdConfigEnd))[7], 0);
    EXPECT_FALSE(firmware.InConfig());
    // One begin and one end were counted, matching the two commands above.
    EXPECT_EQ(firmware.ConfigBegins(), 1u);
    EXPECT_EQ(firmware.ConfigEnds(), 1u);

    UniqueFd keyboard = Open(SimProductKind::Keyboard);
    Ask(keyboard.Get(), Command(kCmdLightControl));
    EXPECT_EQ(sim.Product(SimProductKind::Keyboard).Firmware().LightControls(), 1u);

    UniqueFd receiver = Open(SimProductKind::MouseReceiver);
    const auto link = Ask(receiver.Get(), Command(kCmdLinkStatus));
    EXPECT_EQ(link[3], kCmdLinkStatus);
    // A reachable link answers 0xFF in the first data byte.
    EXPECT_EQ(link[8], 0xFF);
}

TEST_F(SimCommandsTest, ReceiverSharesTheMouseMemoryAndCanLoseItsLink)
{
    const std::vector<uint8_t> data = {9, 8, 7};
    for (const auto& [cableKind, receiverKind] :
         {std::pair{SimProductKind::Keyboard, SimProductKind::KeyboardReceiver},
          std::pair{SimProductKind::Mouse, SimProductKind::MouseReceiver}}) {
        // Names the receiver kind in failures, because both pairs share the loop body.
        SCOPED_TRACE(SimKindName(receiverKind));
        UniqueFd cableFd = Open(cableKind);
        UniqueFd receiverFd = Open(receiverKind);
        Ask(receiverFd.Get(), Command(kCmdConfigBegin));
        EXPECT_EQ(Ask(receiverFd.Get(), Command(kCmdWriteParams, 3, 200, data))[7], 0);
        // Data written through the receiver is read back through the cable node, so both share one
        // memory.
        EXPECT_EQ(Data(Ask(cableFd.Get(), Command(kCmdReadParams, 3, 200)), 3), data);
        EXPECT_EQ(Ask(receiverFd.Get(), Command(kCmdLinkStatus))[8], 0xFF);
    }

    UniqueFd cable = Open(SimProductKind::Mouse);
    UniqueFd receiver = Open(SimProductKind::MouseReceiver);

    sim.Product(SimProductKind::MouseReceiver).SetLinkReachable(false);
    const auto link = Ask(receiver.Get(), Command(kCmdLinkStatus));
    EXPECT_EQ(link[3], kCmdLinkStatus);
    EXPECT_EQ(link[8], 0x00);
    // After the loop, the mouse holds 9, 8, 7 at Params 200. This write tries to replace them
    // while the link is down.
    const auto write = Ask(receiver.Get(), Command(kCmdWriteParams, 3, 200, {1, 1, 1}));
    // Byte 3 carries kUnreachable instead of the command echo.
    EXPECT_EQ(write[3], ReportFrame::kUnreachable);
    // The earlier 9, 8, 7 are still there, so the refused write changed nothing.
    EXPECT_EQ(Data(Ask(cable.Get(), Command(kCmdReadParams, 3, 200)), 3), data);

    // The cable product does not depend on the receiver's link.
    sim.Product(SimProductKind::Mouse).SetLinkReachable(false);
    // The read is still answered and echoed, because the cable path ignores the link flag.
    EXPECT_EQ(Ask(cable.Get(), Command(kCmdReadParams, 3, 200))[3], kCmdReadParams);
}

TEST_F(SimCommandsTest, TraceHoldsBothDirections)
{
    UniqueFd fd = Open(SimProductKind::Mouse);
    auto& trace = sim.Product(SimProductKind::Mouse).Trace();
    trace.Clear();
    const Frame command = Command(kCmdReadParams, 1, 0);
    const auto reply = Ask(fd.Get(), command);
    const auto entries = trace.Entries();
    // One entry for the command frame and one for the reply.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].direction, SimDirection::HostToDevice);
    EXPECT_TRUE(std::equal(command.begin(), command.end(), entries[0].bytes.begin()));
    EXPECT_EQ(entries[1].direction, SimDirection::DeviceToHost);
    EXPECT_TRUE(std::equal(reply.begin(), reply.end(), entries[1].bytes.begin()));

    trace.SetEnabled(false);
    Ask(fd.Get(), command);
    // With recording off, the third exchange leaves the two old entries untouched.
    EXPECT_EQ(trace.Entries().size(), 2u);
    trace.Clear();
    EXPECT_TRUE(trace.Entries().empty());
}

TEST(SimTraceTest, RingKeepsTheNewestEntries)
{
    // A ring with room for three entries.
    SimTrace trace(3);
    for (uint8_t i = 1; i <= 5; ++i)
        trace.Record(SimDirection::HostToDevice, &i, 1);
    const auto entries = trace.Entries();
    ASSERT_EQ(entries.size(), 3u);
    // Recording 1 to 5 drops 1 and 2, so the oldest kept entry is 3 and the newest is 5.
    EXPECT_EQ(entries[0].bytes[0], 3);
    EXPECT_EQ(entries[2].bytes[0], 5);
    // Recorded counts every entry ever recorded, dropped ones included.
    EXPECT_EQ(trace.Recorded(), 5u);
}

} // namespace
