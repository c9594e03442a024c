/*
 * Exercises the fault injector each emulated product carries, through the node a host would open.
 * The fixture builds a backend with the mouse and its receiver and opens the mouse node for
 * reading and writing. Arm sets a fault that hits a chosen report counted from then on, while Add
 * sets one on every report until Clear. The tests read byte 3 of a reply as the command code and
 * byte 7 as the status. They check the Params memory to see whether a faulted command was carried
 * out.
 */
#include "SimClient.h"

#include "sim/SimHidBackend.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <cerrno>
#include <chrono>

using namespace simtest;

namespace {

class SimFaultsTest : public ::testing::Test {
protected:
    SimHidBackend sim{{SimProductKind::Mouse, SimProductKind::MouseReceiver}};
    SimProduct& mouse = sim.Product(SimProductKind::Mouse);
    UniqueFd fd = sim.OpenNode("sim:mouse", true, true);

    // Memory writes need a session.
    void Begin(int descriptor) { ASSERT_TRUE(Exchange(descriptor, Command(kCmdConfigBegin))); }

    // A chunked write of three 8-byte chunks at addresses 256, 264, 272;
    // returns the status of each reply (-1: no reply).
    std::vector<int> WriteThreeChunks(int descriptor)
    {
        std::vector<int> statuses;
        for (uint16_t chunk = 0; chunk < 3; ++chunk) {
            // Each chunk is filled with 0xC0 plus its index, so the bytes at 256, 264 and 272 show
            // which chunks ran. Each reply is awaited for 300 ms.
            const auto reply = Exchange(descriptor, Command(kCmdWriteParams, 8, static_cast<uint16_t>(256 + 8 * chunk),
                                                            std::vector<uint8_t>(8, static_cast<uint8_t>(0xC0 + chunk))),
                                        300);
            statuses.push_back(reply ? (*reply)[7] : -1);
        }
        return statuses;
    }

    // The mouse's Params memory, which the receiver tests also read.
    uint8_t ParamAt(size_t address) { return sim.Memory(SimProductKind::Mouse).At(SimRegion::Params, address); }
};

TEST_F(SimFaultsTest, StatusOnTheNthReportStopsThatChunkOnly)
{
    struct Case {
        SimFaultKind kind;
        int status;
    };
    for (const Case c : {Case{SimFaultKind::StatusFailed, 0xFF}, Case{SimFaultKind::StatusRejected, 0xFE},
                         Case{SimFaultKind::NoReply, -1}}) {
        SCOPED_TRACE(c.status);
        // Each case restarts from factory memory, so the check at 272 is not fooled by an earlier
        // case's write.
        sim.ResetToFactory();
        Begin(fd.Get());
        // Begin's report came before arming, so the third report is the third chunk.
        mouse.Faults().Arm({c.kind, 3});
        EXPECT_EQ(WriteThreeChunks(fd.Get()), (std::vector<int>{0, 0, c.status}));
        EXPECT_EQ(ParamAt(256), 0xC0);
        EXPECT_EQ(ParamAt(264), 0xC1);
        EXPECT_NE(ParamAt(272), 0xC2);  // the faulted chunk was not executed
    }
}

TEST_F(SimFaultsTest, FaultOnEveryReportUntilCleared)
{
    Begin(fd.Get());
    mouse.Faults().Add({SimFaultKind::StatusFailed, 0});
    // An added fault hits all three chunks, and after Clear the same writes all succeed.
    EXPECT_EQ(WriteThreeChunks(fd.Get()), (std::vector<int>{0xFF, 0xFF, 0xFF}));
    mouse.Faults().Clear();
    EXPECT_EQ(WriteThreeChunks(fd.Get()), (std::vector<int>{0, 0, 0}));
}

TEST_F(SimFaultsTest, StaleReplyComesBeforeTheRealOne)
{
    ASSERT_TRUE(Exchange(fd.Get(), Command(kCmdConfigBegin)));
    mouse.Faults().Arm({SimFaultKind::StaleReply, 1});  // counted from here
    ASSERT_TRUE(Send(fd.Get(), Command(kCmdReadParams, 1, 0)));
    const auto stale = Receive(fd.Get());
    const auto real = Receive(fd.Get());
    ASSERT_TRUE(stale && real);
    // The stale reply repeats the code of the begin command answered before arming.
    EXPECT_EQ((*stale)[3], kCmdConfigBegin);
    EXPECT_EQ((*real)[3], kCmdReadParams);
    // Exactly two replies: nothing more follows within 100 ms.
    EXPECT_FALSE(Receive(fd.Get(), 100));

    // With no earlier reply of another code the stale one carries code 0.
    mouse.Faults().Arm({SimFaultKind::StaleReply, 1});
    ASSERT_TRUE(Send(fd.Get(), Command(kCmdReadParams, 1, 0)));
    EXPECT_EQ((*Receive(fd.Get()))[3], 0x00);
    EXPECT_EQ((*Receive(fd.Get()))[3], kCmdReadParams);
}

TEST_F(SimFaultsTest, UnreachableAnswersWith0xAA)
{
    UniqueFd receiver = sim.OpenNode("sim:mouse-receiver", true, true);
    Begin(receiver.Get());
    sim.Product(SimProductKind::MouseReceiver).Faults().Arm({SimFaultKind::Unreachable, 1});
    const uint8_t before = ParamAt(400);
    const auto first = Exchange(receiver.Get(), Command(kCmdWriteParams, 1, 400, {0x42}));
    ASSERT_TRUE(first);
    // An unreachable reply carries kUnreachable in the command byte, and the write is not carried
    // out.
    EXPECT_EQ((*first)[3], ReportFrame::kUnreachable);
    EXPECT_EQ(ParamAt(400), before);
    const auto second = Exchange(receiver.Get(), Command(kCmdWriteParams, 1, 400, {0x42}));
    ASSERT_TRUE(second);
    EXPECT_EQ((*second)[3], kCmdWriteParams);
    // The fault hit once, so the retry is written. Writes through the receiver land in the mouse's
    // memory.
    EXPECT_EQ(ParamAt(400), 0x42);
}

TEST_F(SimFaultsTest, UnplugAfterTheNthReportHangsUpMidTransfer)
{
    UniqueFd events = sim.OpenNode("sim:mouse", true, false);
    Begin(fd.Get());
    mouse.Faults().Arm({SimFaultKind::Unplug, 2});
    const auto statuses = WriteThreeChunks(fd.Get());
    EXPECT_EQ(statuses[0], 0);
    EXPECT_EQ(statuses[1], 0);  // the second report is answered, then the node goes
    // After the second report is answered the node goes, so the third chunk gets no reply. Both
    // descriptors are hung up, and the node can no longer be queried.
    EXPECT_EQ(statuses[2], -1);
    EXPECT_TRUE(HungUp(fd.Get()));
    EXPECT_TRUE(HungUp(events.Get()));
    EXPECT_FALSE(sim.IsPlugged(SimProductKind::Mouse));
    EXPECT_FALSE(sim.QueryNode("sim:mouse"));
    EXPECT_EQ(ParamAt(264), 0xC1);
    EXPECT_NE(ParamAt(272), 0xC2);
}

TEST_F(SimFaultsTest, SlowRepliesArriveLate)
{
    mouse.Faults().Add({SimFaultKind::Delay, 0, 300});
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(Send(fd.Get(), Command(kCmdReadInfo, 34)));
    // Nothing arrives within 100 ms, though the reply comes later with the added 300 ms delay.
    EXPECT_FALSE(Receive(fd.Get(), 100));
    const auto reply = Receive(fd.Get(), 3000);
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)[3], kCmdReadInfo);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));

    // Other products are not held up by a slow one.
    mouse.Faults().Arm({SimFaultKind::Delay, 0, 1500});
    UniqueFd receiver = sim.OpenNode("sim:mouse-receiver", true, true);
    ASSERT_TRUE(Send(fd.Get(), Command(kCmdReadInfo, 34)));
    EXPECT_TRUE(Exchange(receiver.Get(), Command(kCmdReadInfo, 34), 3000));
    // A zero timeout only polls. The mouse's reply is still held back after the receiver has
    // already answered.
    EXPECT_FALSE(Receive(fd.Get(), 0));
    EXPECT_TRUE(Receive(fd.Get(), 5000));
}

TEST_F(SimFaultsTest, StaleReplyOfTheSameCommandCarriesThePreviousAddress)
{
    const auto first = Exchange(fd.Get(), Command(kCmdReadParams, 24, 0));
    ASSERT_TRUE(first);
    mouse.Faults().Arm({SimFaultKind::StaleSameCommand, 1});
    ASSERT_TRUE(Send(fd.Get(), Command(kCmdReadParams, 24, 24)));
    const auto stale = Receive(fd.Get());
    const auto real = Receive(fd.Get());
    ASSERT_TRUE(stale && real);
    // The stale reply is byte for byte the earlier reply for address 0. The real one carries
    // address 24 as little-endian bytes 5 and 6.
    EXPECT_EQ(*stale, *first);
    EXPECT_EQ((*real)[3], kCmdReadParams);
    EXPECT_EQ(ReportFrame::ReadLe16(&(*real)[5]), 24);
}

TEST_F(SimFaultsTest, LateReplyLeavesBeforeTheNextOne)
{
    mouse.Faults().Arm({SimFaultKind::Late, 1});
    ASSERT_TRUE(Send(fd.Get(), Command(kCmdReadParams, 8, 0)));
    // The late reply is held back until the next command arrives, and then leaves first.
    EXPECT_FALSE(Receive(fd.Get(), 100));
    ASSERT_TRUE(Send(fd.Get(), Command(kCmdReadParams, 8, 128)));
    const auto late = Receive(fd.Get());
    const auto next = Receive(fd.Get());
    ASSERT_TRUE(late && next);
    EXPECT_EQ(ReportFrame::ReadLe16(&(*late)[5]), 0);
    EXPECT_EQ(ReportFrame::ReadLe16(&(*next)[5]), 128);
}

TEST_F(SimFaultsTest, ChosenCommandFailsOnItsNthOccurrence)
{
    // The second key-table read fails; other commands around it do not count.
    for (const SimFaultKind kind : {SimFaultKind::StatusFailed, SimFaultKind::NoReply}) {
        mouse.Faults().Arm({kind, 2, 0, kCmdReadKeymap});
        std::vector<int> statuses;
        for (const uint8_t code : {kCmdReadInfo, kCmdReadKeymap, kCmdReadInfo, kCmdReadKeymap, kCmdReadKeymap}) {
            const auto reply = Exchange(fd.Get(), Command(code, 8, 0), 300);
            statuses.push_back(reply ? (*reply)[7] : -1);
        }
        // Trace for the keymap filter: the two info reads and the first keymap read are not
        // counted, and the second keymap read fails. The third is answered again, so the armed
        // fault hits once. It yields 0xFF for StatusFailed and no reply for NoReply.
        EXPECT_EQ(statuses, (std::vector<int>{0, 0, 0, kind == SimFaultKind::NoReply ? -1 : 0xFF, 0}));
    }
}

TEST_F(SimFaultsTest, BlockedWriteFindsNoRoomUntilTheBlockEnds)
{
    mouse.Faults().Arm({SimFaultKind::BlockWrite, 2, 400});
    ASSERT_TRUE(Exchange(fd.Get(), Command(kCmdReadInfo, 34)));
    const Frame second = Command(kCmdReadParams, 8, 0);
    // The write waits: no room at once, room again once the block is over.
    EXPECT_LT(::write(fd.Get(), second.data(), second.size()), 0);
    // While the block lasts, the write is refused with EAGAIN instead of waiting.
    EXPECT_EQ(errno, EAGAIN);
    pollfd p{fd.Get(), POLLOUT, 0};
    // POLLOUT becomes ready once the 400 ms block ends, and the same report can then be sent.
    ASSERT_EQ(::poll(&p, 1, 5000), 1);
    ASSERT_TRUE(Send(fd.Get(), second));
    const auto reply = Receive(fd.Get());
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)[3], kCmdReadParams);
    // Only the reports the host wrote reach the product.
    EXPECT_EQ(mouse.Faults().ReportsSeen(), 2u);
}

} // namespace
