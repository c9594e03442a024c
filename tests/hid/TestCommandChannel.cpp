#include "hid/CommandChannel.h"
#include "hid/ReportDump.h"
#include "platform/DebugLog.h"

#include "ChannelRig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

Report Command(uint8_t code)
{
    Report r(ReportFrame::kSize, 0);
    r[0] = ReportFrame::kReportId;
    r[ReportFrame::kCommandOffset] = code;
    ReportFrame::StoreChecksum(r.data());
    return r;
}

TEST(CommandChannel, ModeChunkAndBlockSize)
{
    SocketHidBackend backend;
    CommandChannel channel(backend);
    EXPECT_EQ(channel.ChunkSize(), 24);
    EXPECT_EQ(channel.BlockSize(), 512);
    EXPECT_FALSE(channel.IsOpen());
    EXPECT_FALSE(channel.PreviewHold());
    const std::pair<int, int> modes[] = {{2, 24}, {1, 56}, {0, 56}, {7, 56}};
    for (const auto& [mode, chunk] : modes) {
        channel.SetMode(mode);
        EXPECT_EQ(channel.ChunkSize(), chunk) << mode;
        EXPECT_EQ(channel.IsWireless(), mode == 2) << mode;
    }
    EXPECT_TRUE(channel.SetBlockSize(300));
    EXPECT_FALSE(channel.SetBlockSize(513));
    EXPECT_EQ(channel.BlockSize(), 300);
    EXPECT_TRUE(channel.SetBlockSize(512));
}

TEST(CommandChannel, ClosedChannelFailsWithoutWriting)
{
    ChannelRig rig(kChannelCable, ScriptedDevice::EchoAll(), false);
    ASSERT_TRUE(rig.Opened());
    const Report command = Command(0x01);
    uint8_t reply[64];
    size_t n = 7;
    EXPECT_EQ(rig.channel.Exchange(command.data(), command.size(), reply, sizeof reply, n), kResultNoReply);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(rig.channel.QuickExchange(command.data(), command.size(), reply, sizeof reply, n), kResultNoReply);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(rig.Received().empty());
}

// A reply counts only when it echoes the command's code, length and address;
// at most two replies are read. What the others do, on either link.
TEST(CommandChannel, RepliesThatDoNotEchoTheCommand)
{
    // A reply to the command 05, length 8, address 0x0040; 0 fields are echoed.
    struct Reply {
        uint8_t code = 0;
        uint8_t length = 0;
        uint16_t address = 0;
    };
    struct Case {
        const char* name;
        int mode;
        std::vector<Reply> replies;
        int result;
        Reply handedOver;  // the header the caller gets
    };
    const Reply echo{};
    const Case cases[] = {
        {"echo", kChannelCable, {echo}, kResultOk, {0x05, 8, 0x40}},
        {"stale reply, then the echo", kChannelCable, {{0x33}, echo}, kResultOk, {0x05, 8, 0x40}},
        {"late reply to another address, then the echo", kChannelCable, {{0, 0, 0x20}, echo}, kResultOk,
         {0x05, 8, 0x40}},
        {"late reply of another length, then the echo", kChannelWireless, {{0, 24}, echo}, kResultOk,
         {0x05, 8, 0x40}},
        {"two stale replies: the second is handed over as no reply", kChannelCable, {{0x33}, {0x44}, echo},
         kResultNoReply, {0x44, 8, 0x40}},
        {"two late replies to other addresses", kChannelCable, {{0, 0, 0x20}, {0, 0, 0x28}, echo}, kResultNoReply,
         {0x05, 8, 0x28}},
        {"0xAA through the receiver", kChannelWireless, {{0xAA}, echo}, kResultUnreachable, {0xAA, 8, 0x40}},
        {"0xAA by cable reads again", kChannelCable, {{0xAA}, echo}, kResultOk, {0x05, 8, 0x40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChannelRig rig(c.mode, [&](size_t, const Report& r) {
            std::vector<Report> replies;
            for (const Reply& header : c.replies) {
                Report reply = ScriptedDevice::Echo(r);
                if (header.code)
                    reply[ReportFrame::kCommandOffset] = header.code;
                if (header.length)
                    reply[ReportFrame::kLengthOffset] = header.length;
                if (header.address)
                    ReportFrame::WriteLe16(&reply[ReportFrame::kAddressOffset], header.address);
                replies.push_back(reply);
            }
            return replies;
        });
        ASSERT_TRUE(rig.Opened());
        Report command = Command(0x05);
        command[ReportFrame::kLengthOffset] = 8;
        ReportFrame::WriteLe16(&command[ReportFrame::kAddressOffset], 0x40);
        uint8_t reply[64] = {};
        size_t n = 0;
        EXPECT_EQ(rig.channel.Exchange(command.data(), command.size(), reply, sizeof reply, n), c.result);
        EXPECT_EQ(reply[ReportFrame::kCommandOffset], c.handedOver.code);
        EXPECT_EQ(reply[ReportFrame::kLengthOffset], c.handedOver.length);
        EXPECT_EQ(ReportFrame::ReadLe16(&reply[ReportFrame::kAddressOffset]), c.handedOver.address);
        EXPECT_EQ(n, 64u);
        EXPECT_FALSE(rig.channel.IsBusy());
    }
}

// Polls until the node of the channel's link has taken sent input reports
// from the device (delivered or dropped: none is still on its way) and its
// file holds count unread reports.
bool WaitForQueued(ChannelRig& rig, size_t count, size_t sent = 0)
{
    const auto until = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < until) {
        const auto lengths = rig.LinkNode().QueueLengths();
        if (rig.LinkNode().InputReports() >= sent && !lengths.empty() && lengths.back() == count)
            return true;
        std::this_thread::yield();
    }
    return false;
}

// The device stops taking output reports and the file's output is filled:
// the next write waits in the node.
void StallOutput(ChannelRig& rig, HidInterface& link)
{
    rig.LinkNode().StallOutput(true);
    const Report filler(ReportFrame::kSize, 0);
    size_t put = 0;
    for (int i = 0; i < 1000 && link.Write(filler.data(), filler.size(), put, 0); ++i) {
    }
}

// Reports queued on the command file between exchanges (mouse movement of
// collection 1, a reply that came after its exchange gave up) are read out
// before the command goes, so that the queue has room for the reply and only
// the reply to this command is taken. The device here is as fast as it gets:
// it answers the moment it takes the command, before the program reads anything.
TEST(CommandChannel, InputQueuedBeforeTheCommandIsNotTakenForItsReply)
{
    const Report command = [] {
        Report r = Command(0x05);
        r[ReportFrame::kLengthOffset] = 8;
        ReportFrame::WriteLe16(&r[ReportFrame::kAddressOffset], 0x40);
        ReportFrame::StoreChecksum(r.data());
        return r;
    }();
    const Report movement = {0x01, 0x00, 0x03, 0x00, 0xFD, 0xFF};
    const Report lateReply = ScriptedDevice::Echo(command, 0, 0x80);  // the same header, other data
    struct Case {
        const char* name;
        int mode;
        std::vector<Report> queued;
        size_t kept;  // what the node keeps of them
    };
    const Case cases[] = {
        {"a full queue of mouse movement by cable", kChannelCable, std::vector<Report>(80, movement), 64},
        {"a full queue of mouse movement through the receiver", kChannelWireless, std::vector<Report>(70, movement),
         64},
        {"a late reply of the same command", kChannelCable, {lateReply}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The device answers the command the moment it takes it.
        ChannelRig rig(c.mode, [&command](size_t, const Report& r) {
            return r == command ? std::vector<Report>{ScriptedDevice::Echo(command)} : std::vector<Report>{};
        });
        ASSERT_TRUE(rig.Opened());
        rig.channel.SetTimeLimits({10000, 10000});
        HidInterface& link = c.mode == kChannelWireless ? rig.channel.Receiver() : rig.channel.Cable();
        const size_t taken = rig.LinkNode().InputReports();
        for (const auto& report : c.queued)
            rig.LinkDevice().Send(report);
        ASSERT_TRUE(WaitForQueued(rig, c.kept, taken + c.queued.size()));
        StallOutput(rig, link);
        int result = kResultNoReply;
        uint8_t reply[64] = {};
        std::thread exchange([&] {
            size_t n = 0;
            result = rig.channel.Exchange(command.data(), command.size(), reply, sizeof reply, n);
        });
        // The device takes output again only once the queue was read out, so
        // the command, and with it the answer, comes after the read-out.
        const bool drained = WaitForQueued(rig, 0);
        rig.LinkNode().StallOutput(false);
        exchange.join();
        EXPECT_TRUE(drained);
        EXPECT_EQ(result, kResultOk);
        EXPECT_EQ(Report(reply, reply + 64), ScriptedDevice::Echo(command));
    }
}

TEST(CommandChannel, NoReplyFailsAfterTheTwoReadsAndLeavesNothingPending)
{
    ChannelRig rig(kChannelCable, [](size_t index, const Report& r) {
        return index == 0 ? std::vector<Report>{} : std::vector<Report>{ScriptedDevice::Echo(r)};
    });
    ASSERT_TRUE(rig.Opened());
    const Report command = Command(0x01);
    uint8_t reply[64] = {};
    size_t n = 0;
    const auto start = Clock::now();
    EXPECT_EQ(rig.channel.Exchange(command.data(), command.size(), reply, sizeof reply, n), kResultNoReply);
    const auto elapsed = Clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(1900));
    EXPECT_LT(elapsed, std::chrono::seconds(6));
    EXPECT_EQ(rig.Received().size(), 1u);
    EXPECT_EQ(rig.channel.Exchange(command.data(), command.size(), reply, sizeof reply, n), kResultOk);
    EXPECT_EQ(rig.Received().size(), 2u);
}

TEST(CommandChannel, CloseWhileBlockedEndsTheExchange)
{
    ChannelRig rig(kChannelCable, [](size_t, const Report&) { return std::vector<Report>{}; });
    ASSERT_TRUE(rig.Opened());
    int result = kResultOk;
    std::thread exchanger([&] {
        const Report command = Command(0x01);
        uint8_t reply[64];
        size_t n = 0;
        result = rig.channel.Exchange(command.data(), command.size(), reply, sizeof reply, n);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto start = Clock::now();
    rig.channel.Cable().Close();
    exchanger.join();
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(900));  // well before the two 1 s reads
    EXPECT_EQ(result, kResultNoReply);
}

// Each link has its own time limit for the write and for each read; the
// quick exchange always goes by cable. The limit of the other link is none at
// all, so an exchange that took the wrong one would not end by itself.
TEST(CommandChannel, WritesAndReadsWaitTheTimeLimitOfTheirLink)
{
    {
        SocketHidBackend backend;
        const CommandChannel fresh(backend);
        EXPECT_EQ(fresh.TimeLimits().cableMs, 1000u);
        EXPECT_EQ(fresh.TimeLimits().wirelessMs, 5000u);
    }
    constexpr uint32_t kShort = 20;
    constexpr uint32_t kNone = HidInterface::kNoTimeLimit;
    struct Case {
        const char* name;
        int mode;
        bool quick;
        bool stallWrite;
        int result;
    };
    const Case cases[] = {
        {"cable read", kChannelCable, false, false, kResultNoReply},
        {"receiver read", kChannelWireless, false, false, kResultNoReply},
        {"cable write", kChannelCable, false, true, kResultWriteFailed},
        {"receiver write", kChannelWireless, false, true, kResultWriteFailed},
        {"quick read", kChannelCable, true, false, kResultNoReply},
        {"quick write", kChannelCable, true, true, kResultWriteFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChannelRig rig(c.mode, [](size_t, const Report&) { return std::vector<Report>{}; });
        ASSERT_TRUE(rig.Opened());
        const bool wireless = c.mode == kChannelWireless;
        rig.channel.SetTimeLimits({wireless ? kNone : kShort, wireless ? kShort : kNone});
        if (c.stallWrite)
            StallOutput(rig, wireless ? rig.channel.Receiver() : rig.channel.Cable());
        std::atomic<bool> done{false};
        int result = kResultOk;
        std::thread exchange([&] {
            const Report command = Command(0x01);
            uint8_t reply[64];
            size_t n = 0;
            result = c.quick ? rig.channel.QuickExchange(command.data(), command.size(), reply, sizeof reply, n)
                             : rig.channel.Exchange(command.data(), command.size(), reply, sizeof reply, n);
            done = true;
        });
        const auto until = Clock::now() + std::chrono::seconds(10);
        while (!done && Clock::now() < until)
            std::this_thread::yield();
        const bool ended = done;
        if (!ended) {  // it waits without a limit: end it
            rig.channel.Cable().Close();
            rig.channel.Receiver().Close();
        }
        exchange.join();
        EXPECT_TRUE(ended);
        EXPECT_EQ(result, c.result);
    }
}

// A write that fails (here: the link's interface is closed) is -1, on
// either link and for the quick exchange.
TEST(CommandChannel, AFailedWriteIsMinusOne)
{
    const Report command = Command(0x01);
    uint8_t reply[64];
    size_t n = 0;
    for (const int mode : {kChannelCable, kChannelWireless}) {
        SCOPED_TRACE(mode);
        ChannelRig rig(mode);
        ASSERT_TRUE(rig.Opened());
        (mode == kChannelWireless ? rig.channel.Receiver() : rig.channel.Cable()).Close();
        EXPECT_EQ(rig.channel.Exchange(command.data(), command.size(), reply, sizeof reply, n), kResultWriteFailed);
        EXPECT_FALSE(rig.channel.IsBusy());
        EXPECT_EQ(rig.commands.CMD_CONFIG_BEGIN(), kResultWriteFailed);
    }
    ChannelRig rig(kChannelCable);
    ASSERT_TRUE(rig.Opened());
    rig.channel.Cable().Close();
    EXPECT_EQ(rig.channel.QuickExchange(command.data(), command.size(), reply, sizeof reply, n), kResultWriteFailed);
}

// The quick exchange reads once and takes what comes, writes no debug text
// and leaves the busy flag alone; it goes by cable whatever the link.
TEST(CommandChannel, QuickExchangeReadsOnceQuietly)
{
    std::vector<std::string> texts;
    SetDebugSink([&](std::string_view t) { texts.emplace_back(t); });
    CommandChannel* channel = nullptr;
    std::atomic<bool> busyWhileSent{false};
    ChannelRig rig(kChannelCable, [&](size_t, const Report& r) {
        busyWhileSent = channel->IsBusy();
        Report other = ScriptedDevice::Echo(r);
        other[ReportFrame::kCommandOffset] = 0x33;
        return std::vector<Report>{other, ScriptedDevice::Echo(r)};
    });
    channel = &rig.channel;
    ASSERT_TRUE(rig.Opened());
    const Report command = Command(0x12);
    uint8_t reply[64] = {};
    size_t n = 0;
    EXPECT_EQ(rig.channel.QuickExchange(command.data(), command.size(), reply, sizeof reply, n), kResultOk);
    SetDebugSink({});
    EXPECT_EQ(reply[ReportFrame::kCommandOffset], 0x33);
    EXPECT_EQ(rig.Received().size(), 1u);
    EXPECT_FALSE(busyWhileSent);
    EXPECT_FALSE(rig.channel.IsBusy());
    EXPECT_TRUE(texts.empty());

    ChannelRig wireless(kChannelWireless);
    ASSERT_TRUE(wireless.Opened());
    EXPECT_EQ(wireless.channel.QuickExchange(command.data(), command.size(), reply, sizeof reply, n), kResultOk);
    EXPECT_EQ(wireless.ReceivedByCable().size(), 1u);
    EXPECT_TRUE(wireless.ReceivedByReceiver().empty());
}

TEST(CommandChannel, DebugOutputShowsCommandAndReply)
{
    std::vector<std::string> texts;
    SetDebugSink([&](std::string_view t) { texts.emplace_back(t); });
    {
        ChannelRig rig(kChannelCable);
        ASSERT_TRUE(rig.Opened());
        const Report command = Command(0x01);
        uint8_t reply[64];
        size_t n = 0;
        EXPECT_EQ(rig.channel.Exchange(command.data(), command.size(), reply, sizeof reply, n), kResultOk);
    }
    SetDebugSink({});
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[0], "命令");
    EXPECT_EQ(texts[1], "04 01 00 01   00 00 00 00   00 00 00 00   00 00 00 00  00 00 00 00  00 00 00 00  "
                        "00 00 00 00  00 00 00 00");
    EXPECT_EQ(texts[3], "返回");
    EXPECT_EQ(texts[4], "04 01 00 01   00 00 00 00   00 01 02 03   04 05 06 07  08 09 0a 0b  0c 0d 0e 0f  "
                        "10 11 12 13  14 15 16 17");
}

} // namespace
