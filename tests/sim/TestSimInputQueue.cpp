/*
 * Tests the emulator's input queues. Every file opened on a node gets every input report of that
 * node in a queue of its own, bounded by SimService::kInputQueueReports. When a queue is full, new
 * reports are dropped, and the product's DroppedInputReports counts them. Replies to commands
 * travel the same queue as other input reports. The last test turns on spontaneous input and
 * checks that commands are still answered.
 */
#include "SimClient.h"

#include "sim/SimDescriptors.h"
#include "sim/SimHidBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace simtest;

namespace {

class SimInputQueueTest : public ::testing::Test {
protected:
    SimHidBackend sim{{SimProductKind::Mouse, SimProductKind::Keyboard, SimProductKind::Headset}};
    SimProduct& mouse = sim.Product(SimProductKind::Mouse);

    // A report of the consumer collection numbered n.
    void SendNumbered(uint16_t n)
    {
        // The consumer report ID, then n as two little-endian bytes.
        const std::array<uint8_t, 3> report{SimDescriptors::kConsumerReportId, static_cast<uint8_t>(n & 0xFF),
                                            static_cast<uint8_t>(n >> 8)};
        ASSERT_TRUE(sim.SendInputReport(SimProductKind::Mouse, report.data(), report.size()));
    }

    // Every report waiting on the descriptor, without waiting for more.
    static std::vector<std::vector<uint8_t>> Drain(int fd)
    {
        std::vector<std::vector<uint8_t>> reports;
        // With a zero timeout, Receive returns nothing as soon as the queue is empty, which ends
        // the loop.
        while (auto report = Receive(fd, 0))
            reports.push_back(*report);
        return reports;
    }
};

TEST_F(SimInputQueueTest, FullQueueDropsTheNewestReports)
{
    UniqueFd fd = sim.OpenNode("sim:mouse", true, true);
    for (uint16_t n = 0; n < 100; ++n)
        SendNumbered(n);
    const auto kept = Drain(fd.Get());
    ASSERT_EQ(kept.size(), SimService::kInputQueueReports);
    for (size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(kept[i][1], i) << "the oldest stay, in order";
    EXPECT_EQ(mouse.DroppedInputReports(), 100 - SimService::kInputQueueReports);

    // What the host read makes room again; a reply is an input report like any other.
    SendNumbered(500);
    ASSERT_TRUE(Send(fd.Get(), Command(kCmdReadInfo, 34)));
    const auto after = Receive(fd.Get());
    ASSERT_TRUE(after);
    EXPECT_EQ((*after)[1], 500 & 0xFF);
    EXPECT_EQ((*Receive(fd.Get()))[3], kCmdReadInfo);
}

TEST_F(SimInputQueueTest, ReplyDroppedWhenTheQueueIsFull)
{
    UniqueFd fd = sim.OpenNode("sim:mouse", true, true);
    for (uint16_t n = 0; n < SimService::kInputQueueReports; ++n)
        SendNumbered(n);
    // Counted before the command: the emulator may answer (and drop) before the next line runs.
    const auto dropped = mouse.DroppedInputReports();
    ASSERT_TRUE(Send(fd.Get(), Command(kCmdReadInfo, 34)));
    // The product answered (the trace has its reply), the file had no room.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The product answers on its own thread, so this spins with a five-second bound until the drop
    // shows up.
    while (mouse.DroppedInputReports() == dropped && std::chrono::steady_clock::now() < end)
        std::this_thread::yield();
    EXPECT_EQ(mouse.DroppedInputReports(), dropped + 1);
    const auto kept = Drain(fd.Get());
    EXPECT_EQ(kept.size(), SimService::kInputQueueReports);
    for (const auto& report : kept)
        EXPECT_EQ(report[0], SimDescriptors::kConsumerReportId);
}

TEST_F(SimInputQueueTest, EveryFileGetsEveryReportOfItsNode)
{
    UniqueFd writer = sim.OpenNode("sim:mouse", true, true);
    UniqueFd reader = sim.OpenNode("sim:mouse", true, false);
    UniqueFd other = sim.OpenNode("sim:keyboard", true, true);
    const auto reply = Exchange(writer.Get(), Command(kCmdReadInfo, 34));
    ASSERT_TRUE(reply);
    // The file opened without writing still receives the reply to the other file's command, while
    // the keyboard's file receives nothing.
    const auto copy = Receive(reader.Get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(*copy, *reply);
    EXPECT_FALSE(Receive(other.Get(), 0));

    // Each file has its own queue: the full one loses reports, the other not.
    for (uint16_t n = 0; n < SimService::kInputQueueReports; ++n)
        SendNumbered(n);
    // The reader is emptied but the writer is left full. Numbered 1000 is then dropped for the
    // writer only, and the reader gets exactly one report.
    EXPECT_EQ(Drain(reader.Get()).size(), SimService::kInputQueueReports);
    SendNumbered(1000);
    EXPECT_EQ(Drain(writer.Get()).size(), SimService::kInputQueueReports);
    EXPECT_EQ(Drain(reader.Get()).size(), 1u);
}

TEST_F(SimInputQueueTest, SpontaneousInputOnTheFirstCollection)
{
    struct Case {
        SimProductKind kind;
        size_t length;
    };
    for (const Case c : {Case{SimProductKind::Mouse, SimDescriptors::kMouseReportSize},
                         Case{SimProductKind::Keyboard, SimDescriptors::kKeyboardReportSize}}) {
        SCOPED_TRACE(SimKindName(c.kind));
        UniqueFd fd = sim.OpenNode(SimHidBackend::NodePath(c.kind), true, true);
        // Spontaneous input is turned on with 1000 and off with 0. The loop collects ten reports,
        // waiting at most five seconds in total.
        sim.SetSpontaneousInput(c.kind, 1000);
        std::vector<std::vector<uint8_t>> reports;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (reports.size() < 10 && std::chrono::steady_clock::now() < end) {
            if (auto report = Receive(fd.Get(), 100))
                reports.push_back(*report);
        }
        ASSERT_EQ(reports.size(), 10u);
        for (const auto& report : reports) {
            // Each spontaneous report has the size set for its kind and starts with
            // kInputReportId.
            EXPECT_EQ(report.size(), c.length);
            EXPECT_EQ(report[0], SimDescriptors::kInputReportId);
        }
        sim.SetSpontaneousInput(c.kind, 0);
        // The product still answers commands in between.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        ASSERT_TRUE(Send(fd.Get(), Command(kCmdReadInfo, 34)));
        bool answered = false;
        // Spontaneous reports already queued are skipped until one with the command report ID
        // arrives.
        while (!answered && std::chrono::steady_clock::now() < deadline) {
            const auto report = Receive(fd.Get(), 100);
            answered = report && (*report)[0] == ReportFrame::kReportId;
        }
        EXPECT_TRUE(answered);
        Drain(fd.Get());
    }
}

} // namespace
