/*
 * Exercises CDeviceManager against the simulated HID backend. Products are plugged and unplugged
 * in SimHidBackend, and discovery runs either on its own thread (Start, then pumping until a
 * condition holds) or through direct ScanNow calls. RecordingListener, RecordingModel and
 * DebugCapture keep what the manager reported, and the tests compare those records. Slots index
 * the manager's slot table, with one command and one event interface per product, while devices
 * index its pages. Settle waits for a page's worker, so channel state is read only after the
 * queued attach or detach has run. CountedBackend wraps the emulator to count listings and to give
 * or withhold hot-plug notices for the wake tests.
 */
#include "devices/DiscoveryTestSupport.h"

#include "devices/discovery/DeviceManager.h"
#include "devices/discovery/DeviceSession.h"
#include "devices/discovery/DiscoveryPacer.h"
#include "hid/ReportFrame.h"
#include "hid/SupportedDeviceTable.h"
#include "sim/SimHidBackend.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// Slot indices as the tests use them. Each product has a command slot and the event slot right
// after it, e.g. the mouse pad's event slot is kMousePadCommand + 1 = 9.
constexpr size_t kKeyboardCommand = 0, kKeyboardEvent = 1, kKeyboardReceiverCommand = 2,
                 kKeyboardReceiverEvent = 3, kMouseCommand = 4, kMouseEvent = 5, kMouseReceiverCommand = 6,
                 kMousePadCommand = 8, kHeadsetCommand = 10;
// Page indices passed to manager.Page, distinct from slots: the mouse cable (slots 4 and 5) and
// the mouse receiver (slot 6) both act on page 0.
constexpr int kMouseDevice = 0, kKeyboardDevice = 1, kMousePadDevice = 2, kHeadsetDevice = 3;

RecordingModel& ModelOf(CDeviceManager& manager, int device)
{
    // The cast holds only because the fixture builds pages with RecordingFactory. The page must
    // already exist, since Page gives null for a page not made yet, as the headset page is before
    // its arrival.
    return static_cast<RecordingModel&>(manager.Page(device)->Model());
}

// Link queries the product received, up to the first configuration begin
// when `beforeBegin` (the queries of a link switch, which ends with one).
int LinkStatusQueries(SimHidBackend& sim, SimProductKind kind, bool beforeBegin = false)
{
    int count = 0;
    for (const auto& entry : sim.Product(kind).Trace().Entries(SimDirection::HostToDevice)) {
        // Callers that want only a later switch clear the trace first, as the receiver test does
        // before unplugging the cable. beforeBegin then keeps the queries after the switch's
        // configuration begin out of the count.
        if (beforeBegin && entry.bytes[ReportFrame::kCommandOffset] == kCmdConfigBegin)
            break;
        if (entry.bytes[ReportFrame::kCommandOffset] == kCmdLinkStatus)
            ++count;
    }
    return count;
}

class DeviceManagerTest : public ::testing::Test {
protected:
    DeviceManagerTest() { TestApp(); }

    void Start()
    {
        // The fixed pages are made before discovery starts. The headset page is not among them and
        // appears only on arrival.
        manager.PreCreatePages();
        manager.StartDiscovery();
    }
    // A slot counts as connected while its table entry has a nonzero connected field.
    bool Connected(size_t slot) { return manager.Slots()[slot].connected != 0; }
    // Until the device's worker has run what the owner queued so far (attach, detach).
    void Settle(int device) { ASSERT_TRUE(manager.Page(device)->WaitIdle()); }
    // Until the owner has handled the arrival (or removal) of the slot.
    bool WaitConnected(size_t slot, bool connected = true)
    {
        // The predicate is polled by PumpUntil, which returns false on timeout, so every caller
        // wraps the result in ASSERT_TRUE.
        const auto& handled = connected ? listener.arrived : listener.removed;
        return PumpUntil([&] { return std::find(handled.begin(), handled.end(), slot) != handled.end(); });
    }

    SimHidBackend sim;
    RecordingListener listener;
    DebugCapture log;
    // Declared last, the manager is built after and destroyed before sim and listener, which it
    // takes by reference.
    CDeviceManager manager{sim, RecordingFactory(), &listener};
};

TEST_F(DeviceManagerTest, FirstScanNotifiesOnceEvenWithoutProducts)
{
    Start();
    // The listener's instance notice comes from the first scan even with nothing plugged. After a
    // later arrival and 250 ms more of pumping, it is still 1.
    ASSERT_TRUE(PumpUntil([&] { return listener.instances == 1; }));
    sim.Plug(SimProductKind::MousePad);
    ASSERT_TRUE(WaitConnected(kMousePadCommand));
    PumpFor(250);
    EXPECT_EQ(listener.instances, 1);
    manager.StopDiscovery();
    // Stopping logs the thread's exit message exactly once.
    EXPECT_EQ(log.Count("抓取设备线程设定退出"), 1);
}

TEST_F(DeviceManagerTest, CableThenReceiverKeepsTheCableAndPullingItSwitchesToTheReceiver)
{
    Start();
    sim.Plug(SimProductKind::Mouse);
    ASSERT_TRUE(WaitConnected(kMouseEvent));
    ASSERT_TRUE(WaitConnected(kMouseCommand));
    DeviceSession& page = *manager.Page(kMouseDevice);
    CommandChannel& channel = page.Model().ChannelA();
    Settle(kMouseDevice);
    EXPECT_TRUE(channel.IsOpen());
    EXPECT_FALSE(channel.IsWireless());
    // The wired channel uses chunks of 56, while the receiver path below uses 24.
    EXPECT_EQ(channel.ChunkSize(), 56);
    EXPECT_TRUE(page.Item().Shown());
    EXPECT_TRUE(page.Item().Selected());
    EXPECT_FALSE(manager.NoDeviceLinkShown());
    EXPECT_TRUE(page.Readers().Link(DeviceKind::Mouse)->IsOpen());
    ASSERT_TRUE(PumpUntil([&] { return ModelOf(manager, kMouseDevice).connects == 1; }));

    // A receiver arriving while the cable is in use leaves the channel alone: after 150 ms it is
    // still wired, and no link-status query went to the receiver.
    sim.Plug(SimProductKind::MouseReceiver);
    ASSERT_TRUE(WaitConnected(kMouseReceiverCommand));
    PumpFor(150);
    EXPECT_FALSE(channel.IsWireless());
    EXPECT_EQ(LinkStatusQueries(sim, SimProductKind::MouseReceiver), 0);

    // Pulling the cable makes the page fall back to the receiver. One link query is enough because
    // the simulated product answers reachable, the chunk size drops from 56 to 24, and the page
    // stays shown.
    sim.Unplug(SimProductKind::Mouse);
    ASSERT_TRUE(WaitConnected(kMouseCommand, false));
    Settle(kMouseDevice);
    EXPECT_TRUE(channel.IsOpen());
    EXPECT_TRUE(channel.IsWireless());
    EXPECT_EQ(channel.ChunkSize(), 24);
    EXPECT_EQ(LinkStatusQueries(sim, SimProductKind::MouseReceiver), 1);
    EXPECT_EQ(log.Count("获取2"), 1);
    EXPECT_EQ(log.Count("鼠标设备丢失"), 1);
    EXPECT_GE(ModelOf(manager, kMouseDevice).powerQueries, 1);
    EXPECT_TRUE(page.Item().Shown());
}

TEST_F(DeviceManagerTest, ReceiverThenCableSwitchesToCableAndBackWithLinkPolling)
{
    Start();
    sim.Plug(SimProductKind::MouseReceiver);
    ASSERT_TRUE(WaitConnected(kMouseReceiverCommand));
    DeviceSession& page = *manager.Page(kMouseDevice);
    CommandChannel& channel = page.Model().ChannelA();
    Settle(kMouseDevice);
    EXPECT_TRUE(channel.IsWireless());
    EXPECT_EQ(channel.ChunkSize(), 24);
    EXPECT_FALSE(page.Item().Shown());  // until the product reports reachable
    ASSERT_TRUE(PumpUntil([&] { return page.Item().Shown(); }));
    // The last reachability notice names the mouse page as reachable, and the page is shown only
    // after it.
    EXPECT_EQ(listener.reach.back(), std::make_pair(kMouseDevice, true));

    sim.Plug(SimProductKind::Mouse);
    ASSERT_TRUE(WaitConnected(kMouseCommand));
    ASSERT_TRUE(PumpUntil([&] { return !channel.IsWireless(); }));
    EXPECT_TRUE(channel.IsOpen());
    EXPECT_EQ(channel.ChunkSize(), 56);
    // The channel's cable path is checked by its first 9 characters, which name the simulated
    // mouse node.
    EXPECT_EQ(channel.Cable().Path().substr(0, 9), "sim:mouse");

    // The product behind the receiver does not answer: 26 link queries, 50 ms apart.
    sim.Product(SimProductKind::MouseReceiver).SetLinkReachable(false);
    // Clearing the trace makes the count start at this switch, and beforeBegin stops it at the
    // configuration begin that closes the switch.
    sim.Product(SimProductKind::MouseReceiver).Trace().Clear();
    const auto start = std::chrono::steady_clock::now();
    sim.Unplug(SimProductKind::Mouse);
    ASSERT_TRUE(WaitConnected(kMouseCommand, false));
    ASSERT_TRUE(PumpUntil([&] { return log.Count("获取2") == 1; }));
    // 26 queries 50 ms apart leave 25 gaps, so at least 25 × 50 = 1250 ms pass between the unplug
    // and the final log message. The failure message below is counted 25 times, one fewer than the
    // queries.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(25 * 50));
    EXPECT_TRUE(channel.IsWireless());
    EXPECT_EQ(LinkStatusQueries(sim, SimProductKind::MouseReceiver, true), 26);
    EXPECT_EQ(log.Count("获取2.4G模式失败"), 25);
}

TEST_F(DeviceManagerTest, RemovingTheOnlyProductShowsNoDeviceLink)
{
    Start();
    sim.Plug(SimProductKind::MousePad);
    ASSERT_TRUE(WaitConnected(kMousePadCommand));
    ASSERT_TRUE(WaitConnected(kMousePadCommand + 1));
    DeviceSession& page = *manager.Page(kMousePadDevice);
    Settle(kMousePadDevice);
    EXPECT_TRUE(page.Model().ChannelA().IsOpen());
    EXPECT_TRUE(page.Item().Shown());
    EXPECT_EQ(manager.CurrentDevice(), kMousePadDevice);

    sim.Unplug(SimProductKind::MousePad);
    ASSERT_TRUE(WaitConnected(kMousePadCommand, false));
    // Both the command and the event slot of the pad must be handled as removed before the page
    // state is checked.
    ASSERT_TRUE(WaitConnected(kMousePadCommand + 1, false));
    EXPECT_FALSE(page.Model().ChannelA().IsOpen());
    EXPECT_FALSE(page.Item().Shown());
    EXPECT_TRUE(manager.NoDeviceLinkShown());
    // The no-device link was hidden when the pad arrived and shown again when it left, so exactly
    // two changes are recorded.
    EXPECT_EQ(listener.noDeviceLink, (std::vector<bool>{false, true}));
    // With no product left, the current device is -1.
    EXPECT_EQ(manager.CurrentDevice(), -1);
    EXPECT_EQ(log.Count("删除一个鼠标垫设备"), 2);  // command and event interface
    EXPECT_FALSE(page.Readers().Link(DeviceKind::MousePad)->IsOpen());
}

TEST_F(DeviceManagerTest, RemovingTheSelectedProductSelectsAnother)
{
    sim.Plug(SimProductKind::MousePad);
    sim.Plug(SimProductKind::Headset);
    // No discovery thread runs here; each ScanNow does one pass on the test's thread, so the
    // selection can be read right after it.
    ASSERT_TRUE(manager.ScanNow());
    EXPECT_EQ(manager.CurrentDevice(), kMousePadDevice);
    sim.Unplug(SimProductKind::MousePad);
    manager.ScanNow();
    // The headset, the only product left, becomes current, so the no-device link stays hidden.
    EXPECT_EQ(manager.CurrentDevice(), kHeadsetDevice);
    EXPECT_FALSE(manager.NoDeviceLinkShown());
}

TEST_F(DeviceManagerTest, SecondIdenticalKeyboardInterfaceFillsTheReceiverSlot)
{
    sim.Plug(SimProductKind::Keyboard);
    sim.Plug(SimProductKind::KeyboardReceiver);
    manager.PreCreatePages();
    ASSERT_TRUE(manager.ScanNow());
    for (size_t slot : {kKeyboardCommand, kKeyboardEvent, kKeyboardReceiverCommand, kKeyboardReceiverEvent})
        EXPECT_TRUE(Connected(slot)) << slot;
    EXPECT_EQ(listener.instances, 1);
    DeviceSession& page = *manager.Page(kKeyboardDevice);
    Settle(kKeyboardDevice);
    EXPECT_TRUE(page.Model().ChannelA().IsOpen());
    EXPECT_TRUE(page.Readers().Link(DeviceKind::Keyboard)->IsOpen());
    EXPECT_TRUE(page.Readers().Link(DeviceKind::KeyboardReceiver)->IsOpen());
    // The add message is logged once per interface: two products with two interfaces each give 4.
    EXPECT_EQ(log.Count("添加一个键盘设备"), 4);
}

TEST_F(DeviceManagerTest, OneCableKeyboardKeepsToItsOwnSlotsScanAfterScan)
{
    sim.Plug(SimProductKind::Keyboard);
    manager.PreCreatePages();
    for (int scan = 0; scan < 3; ++scan)
        ASSERT_TRUE(manager.ScanNow());
    // Three scans report the cable keyboard only once, event slot first, and never spill it into
    // the receiver slots.
    EXPECT_EQ(listener.arrived, (std::vector<size_t>{kKeyboardEvent, kKeyboardCommand}));
    EXPECT_FALSE(Connected(kKeyboardReceiverCommand));
    EXPECT_FALSE(Connected(kKeyboardReceiverEvent));
    EXPECT_EQ(log.Count("添加一个键盘设备"), 2);
    EXPECT_FALSE(manager.Page(kKeyboardDevice)->Model().ChannelA().IsWireless());
}

TEST_F(DeviceManagerTest, HeadsetArrivalCreatesItsPageWithThePadText)
{
    sim.Plug(SimProductKind::Headset);
    manager.PreCreatePages();
    // PreCreatePages does not make the headset page; the first scan that sees the headset does.
    EXPECT_EQ(manager.Page(kHeadsetDevice), nullptr);
    ASSERT_TRUE(manager.ScanNow());
    ASSERT_NE(manager.Page(kHeadsetDevice), nullptr);
    // A headset arrival logs the same message as a mouse pad arrival, counted once here.
    EXPECT_EQ(log.Count("添加一个鼠标垫设备"), 1);
    EXPECT_EQ(manager.Page(kHeadsetDevice)->Model().ModelFolder(), "HD");
    Settle(kHeadsetDevice);
    EXPECT_TRUE(manager.Page(kHeadsetDevice)->Model().ChannelA().IsOpen());
    // The headset page has no reader links, unlike the other pages checked in these tests.
    EXPECT_TRUE(manager.Page(kHeadsetDevice)->Readers().Empty());
    EXPECT_TRUE(Connected(kHeadsetCommand));
}

TEST_F(DeviceManagerTest, PagesFollowTheWindowOnScreenAlsoWhenMadeLater)
{
    manager.PreCreatePages();
    // Hiding the window reaches the pre-created pages at once, and a page made later by an arrival
    // starts hidden too.
    manager.SetWindowShown(false);
    EXPECT_FALSE(manager.Page(kMouseDevice)->Model().WindowShown());
    sim.Plug(SimProductKind::Headset);
    ASSERT_TRUE(manager.ScanNow());
    ASSERT_NE(manager.Page(kHeadsetDevice), nullptr);
    EXPECT_FALSE(manager.Page(kHeadsetDevice)->Model().WindowShown());
    manager.SetWindowShown(true);
    EXPECT_TRUE(manager.Page(kMouseDevice)->Model().WindowShown());
    EXPECT_TRUE(manager.Page(kHeadsetDevice)->Model().WindowShown());
}

TEST_F(DeviceManagerTest, SlotIndicesOutOfRangeAreIgnored)
{
    manager.PreCreatePages();
    // kRowCount is one past the last row of the device table. None of these calls reaches the
    // listener, and the no-device link stays shown.
    manager.OnArrival(SupportedDeviceTable::kRowCount);
    manager.OnRemoval(999);
    manager.OnReachable(7, true);
    EXPECT_TRUE(listener.arrived.empty());
    EXPECT_TRUE(listener.removed.empty());
    EXPECT_TRUE(listener.reach.empty());
    EXPECT_TRUE(manager.NoDeviceLinkShown());
}

TEST_F(DeviceManagerTest, ReaderCodesReachTheScheduleTheModelAndTheListener)
{
    Start();
    sim.Plug(SimProductKind::Mouse);
    ASSERT_TRUE(WaitConnected(kMouseEvent));
    ASSERT_TRUE(WaitConnected(kMouseCommand));
    ASSERT_TRUE(PumpUntil([&] { return manager.Page(kMouseDevice)->Readers().Link(DeviceKind::Mouse)->Running(); }));
    RecordingModel& model = ModelOf(manager, kMouseDevice);
    // The first code triggers a model refresh, and lastReaderCode already holds it when the
    // refresh runs.
    sim.InjectEvent(SimProductKind::Mouse, 0x0401);
    ASSERT_TRUE(PumpUntil([&] { return model.refreshes == 1; }));
    EXPECT_EQ(model.lastReaderCode.load(), 0x0401);  // noted before the refresh runs
    sim.InjectEvent(SimProductKind::Mouse, 0x1123);
    ASSERT_TRUE(PumpUntil([&] { return listener.codes.size() == 2; }));
    // The listener gets every code in order with the page index, so the second entry is the mouse
    // page with 0x1123.
    EXPECT_EQ(listener.codes[1], std::make_pair(kMouseDevice, uint16_t{0x1123}));
    // The model takes the code on the reader's thread, not in step with the listener.
    ASSERT_TRUE(PumpUntil([&] {
        std::lock_guard lock(model.codesMutex);
        return !model.codes.empty();
    }));
    std::lock_guard lock(model.codesMutex);
    // Only 0x1123 is in the model's list. The earlier 0x0401, which led to a refresh, is not among
    // them. The lock is held because the reader's thread writes this list.
    EXPECT_EQ(model.codes, (std::vector<int>{0x1123}));
    EXPECT_EQ(model.lastReaderCode.load(), 0x1123);
}

TEST_F(DeviceManagerTest, StopDoesNotWaitForAnOwnerThatIsNotListening)
{
    sim.Plug(SimProductKind::Mouse);
    // Nothing pumps after the start, so the owner never handles what the discovery thread
    // delivers.
    manager.StartDiscovery();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the thread waits for its first delivery
    const auto start = std::chrono::steady_clock::now();
    manager.StopDiscovery();
    // Stopping still returns within 3 s and logs the signalled-exit message once.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_FALSE(manager.DiscoveryRunning());
    EXPECT_EQ(log.Count("线程退出：：对象处于激发状态"), 1);
}

// The emulator's nodes, with the listings counted and hot-plug notices given
// or withheld.
class CountedBackend : public HidBackend {
public:
    // Every call is forwarded to the embedded emulator. Only the listing count and whether notices
    // are given differ.
    explicit CountedBackend(bool notices) : m_notices(notices) {}

    std::vector<HidNode> ListNodes() override
    {
        // The counter is atomic because the discovery thread lists while the test reads it.
        ++listings;
        return sim.ListNodes();
    }
    std::optional<HidNode> QueryNode(const std::string& path) override { return sim.QueryNode(path); }
    UniqueFd OpenNode(const std::string& path, bool read, bool write) override
    {
        return sim.OpenNode(path, read, write);
    }
    bool SetOutputReport(int fd, const uint8_t* report, size_t length) override
    {
        return sim.SetOutputReport(fd, report, length);
    }
    // Without notices no monitor is given, and the second wake test shows that the manager then
    // keeps listing.
    std::unique_ptr<HidNodeMonitor> WatchNodes() override { return m_notices ? sim.WatchNodes() : nullptr; }

    SimHidBackend sim;
    std::atomic<int> listings{0};

private:
    const bool m_notices;
};

TEST(DiscoveryWakeTest, WithNoticesTheThreadSleepsUntilANodeComesOrGoes)
{
    TestApp();
    CountedBackend backend(true);
    RecordingListener listener;
    CDeviceManager manager(backend, RecordingFactory(), &listener);
    manager.PreCreatePages();
    manager.StartDiscovery();
    // The start settles, then nothing is listed any more.
    ASSERT_TRUE(PumpUntil([&] { return backend.listings == DiscoveryPacer::kSettlePasses; }));
    // After settling, three whole scan intervals pass with no further listing, since the thread
    // now sleeps until a notice.
    PumpFor(static_cast<int>(3 * DiscoveryPacer::kInterval.count()));
    EXPECT_EQ(backend.listings, DiscoveryPacer::kSettlePasses);
    EXPECT_EQ(listener.instances, 1);

    backend.sim.Plug(SimProductKind::MousePad);
    // Two arrivals are the pad's command and event slots, and the removals below are the same two.
    ASSERT_TRUE(PumpUntil([&] { return listener.arrived.size() == 2; }));
    backend.sim.Unplug(SimProductKind::MousePad);
    ASSERT_TRUE(PumpUntil([&] { return listener.removed.size() == 2; }));
    EXPECT_TRUE(manager.NoDeviceLinkShown());

    const auto start = std::chrono::steady_clock::now();
    manager.StopDiscovery();
    // With nothing connected the thread has no timed wake-up, yet stopping returns within 500 ms.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_FALSE(manager.DiscoveryRunning());
}

TEST(DiscoveryWakeTest, WithoutNoticesTheThreadKeepsListing)
{
    TestApp();
    CountedBackend backend(false);
    RecordingListener listener;
    CDeviceManager manager(backend, RecordingFactory(), &listener);
    manager.PreCreatePages();
    manager.StartDiscovery();
    // Listings keep growing past twice the settle count, so the thread never settles into sleep.
    ASSERT_TRUE(PumpUntil([&] { return backend.listings > 2 * DiscoveryPacer::kSettlePasses; }));
    backend.sim.Plug(SimProductKind::MousePad);
    ASSERT_TRUE(PumpUntil([&] { return listener.arrived.size() == 2; }));
    backend.sim.Unplug(SimProductKind::MousePad);
    ASSERT_TRUE(PumpUntil([&] { return listener.removed.size() == 2; }));
}

} // namespace
