/*
 * Tests NotificationPolicy, which maps a link kind and an event code to an action and a refresh
 * delay. Also tests NotificationReader, which opens the event interface of an emulated product,
 * reads its reports on a thread of its own and hands each code to a sink as the policy says. The
 * recording sink turns each call into a line of text, so tests compare the exact sequence. Tests
 * wait for the reader thread with PumpUntil on a log or sink count, and they check opening,
 * closing and reopening.
 */
#include "devices/DiscoveryTestSupport.h"

#include "devices/events/NotificationPolicy.h"
#include "devices/events/NotificationReader.h"
#include "devices/events/NotificationSink.h"
#include "hid/HidEnumerator.h"
#include "hid/HidPath.h"
#include "sim/SimHidBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using Action = NotificationPolicy::Action;

// One table row: the link kind, an event code, and the action the policy must choose.
struct PolicyCase {
    DeviceKind link;
    uint16_t code;
    Action action;
};

// Mouse and keyboard links refresh on 0x0401 and 0x0402. On 0x0403 a mouse cable link triggers the
// reactive effect, while both receiver links pass it to the code handler. The mouse pad refreshes
// only on 0x0401 and ignores the rest. Codes not listed, such as 0x0400, are ignored.
TEST(NotificationPolicy, ActionsByLinkAndCode)
{
    const PolicyCase cases[] = {
        {DeviceKind::Mouse, 0x0401, Action::Refresh},
        {DeviceKind::Mouse, 0x0402, Action::Refresh},
        {DeviceKind::Mouse, 0x0403, Action::Reactive},
        {DeviceKind::Mouse, 0x1123, Action::DeviceCode},
        {DeviceKind::Mouse, 0x0400, Action::Ignore},
        {DeviceKind::MouseReceiver, 0x0403, Action::DeviceCode},
        {DeviceKind::Keyboard, 0x0402, Action::Refresh},
        {DeviceKind::KeyboardReceiver, 0x0403, Action::DeviceCode},
        {DeviceKind::MousePad, 0x0401, Action::Refresh},
        {DeviceKind::MousePad, 0x0402, Action::Ignore},
        {DeviceKind::MousePad, 0x0403, Action::Ignore},
        {DeviceKind::MousePad, 0x1123, Action::Ignore},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NotificationPolicy::ForLink(c.link).ActionFor(c.code), c.action)
            << static_cast<int>(c.link) << " code " << std::hex << c.code;
    EXPECT_EQ(NotificationPolicy::ForLink(DeviceKind::Mouse).refreshMs, 50);
    EXPECT_EQ(NotificationPolicy::ForLink(DeviceKind::MousePad).refreshMs, 500);
}

// Every sink call goes through Push under the mutex, because the reader thread writes while the
// test thread polls Size.
struct RecordingSink : NotificationSink {
    void ArmRefresh(int ms) override { Push("refresh " + std::to_string(ms)); }
    void ReactiveTrigger() override { Push("reactive"); }
    void DeviceCode(uint16_t code) override { Push("code " + std::to_string(code)); }

    void Push(std::string text)
    {
        std::lock_guard lock(mutex);
        calls.push_back(std::move(text));
    }
    size_t Size()
    {
        std::lock_guard lock(mutex);
        return calls.size();
    }
    std::mutex mutex;
    std::vector<std::string> calls;
};

// The event interface path (collection 3) of an emulated product.
std::string EventPath(SimHidBackend& sim, SimProductKind kind)
{
    // Enumerates the emulator's interfaces and returns the one whose node is this product and
    // whose collection number is 3. It returns an empty string if none matches, which callers
    // assert against.
    HidEnumerator list(sim);
    list.Enumerate();
    for (const auto& path : list.Paths())
        if (HidPath::NodePart(path) == SimHidBackend::NodePath(kind) && HidPath::CollectionNumber(path) == 3)
            return path;
    return {};
}

TEST(NotificationReader, DeliversTheCodesOfTheMouseCableLink)
{
    SimHidBackend sim({SimProductKind::Mouse});
    RecordingSink sink;
    NotificationReader reader(sim, NotificationPolicy::ForLink(DeviceKind::Mouse), sink);
    const std::string path = EventPath(sim, SimProductKind::Mouse);
    ASSERT_FALSE(path.empty());
    // The capture starts before Open, so it counts lines from the reader's whole life.
    DebugCapture log;
    ASSERT_TRUE(reader.Open(path));
    EXPECT_TRUE(reader.IsOpen());
    EXPECT_TRUE(reader.Running());

    // 0x0200 is not in the policy, so it must reach the log but not the sink.
    for (int code : {0x0401, 0x0403, 0x1123, 0x0200}) {
        ASSERT_TRUE(sim.InjectEvent(SimProductKind::Mouse, static_cast<uint16_t>(code)));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // keep the order of the reports
    }
    // The counted text matches once per report, so four means every injected report was read,
    // including the ignored one.
    ASSERT_TRUE(PumpUntil([&] { return log.Count("接收到自动添加设备的同步信息要求  TEST") == 4; }, 3000));
    reader.Close();
    // 0x0401 arms the refresh with the mouse policy's 50 ms. The code is printed in decimal, so
    // 0x1123 appears as 4387.
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"refresh 50", "reactive", "code 4387"}));
    EXPECT_EQ(log.Count("接收到自动添加设备的同步信息要求"), 1);
    EXPECT_EQ(log.Count("MS 设备同步线程设定退出"), 1);
    EXPECT_FALSE(reader.IsOpen());
}

// A MousePad reader with no events sits blocked in its read. Close must still end it within 3 s
// and log each exit line once. The capture starts after Open, so it counts only the lines that
// Close causes.
TEST(NotificationReader, StopOfAReaderBlockedInAReadEndsInTime)
{
    SimHidBackend sim({SimProductKind::MousePad});
    RecordingSink sink;
    NotificationReader reader(sim, NotificationPolicy::ForLink(DeviceKind::MousePad), sink);
    ASSERT_TRUE(reader.Open(EventPath(sim, SimProductKind::MousePad)));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the reader sits in its read
    DebugCapture log;
    const auto start = std::chrono::steady_clock::now();
    reader.Close();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(3));
    EXPECT_FALSE(reader.Running());
    EXPECT_EQ(log.Count("线程退出：：对象处于激发状态"), 1);
    EXPECT_EQ(log.Count("MS设备同步线程设定退出"), 1);
}

TEST(NotificationReader, ReopenReplacesTheReaderAndAFailedOpenStartsNone)
{
    SimHidBackend sim({SimProductKind::Mouse});
    RecordingSink sink;
    NotificationReader reader(sim, NotificationPolicy::ForLink(DeviceKind::MouseReceiver), sink);
    const std::string path = EventPath(sim, SimProductKind::Mouse);
    ASSERT_TRUE(reader.Open(path));
    // A second Open on the same path replaces the reader rather than failing.
    ASSERT_TRUE(reader.Open(path));
    ASSERT_TRUE(sim.InjectEvent(SimProductKind::Mouse, 0x0403));
    ASSERT_TRUE(PumpUntil([&] { return sink.Size() == 1; }, 3000));
    // The receiver policy is used with a mouse product, so 0x0403 becomes a device code, and
    // 0x0403 is 1027 in decimal.
    EXPECT_EQ(sink.calls.front(), "code 1027");  // the receiver link hands 0x0403 to the code handler

    // A failed Open leaves no reader open or running, even though one was running before.
    EXPECT_FALSE(reader.Open("sim:absent#vid_320f&pid_221c&mi_01&col03"));
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_FALSE(reader.Running());
}

} // namespace
