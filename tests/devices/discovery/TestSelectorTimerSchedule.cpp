/*
 * Tests SelectorTimerSchedule by driving it through hand-run fakes of the timer driver, the device
 * and the selector item. A test fires a timer only when the schedule has it armed, then reads the
 * fake's map of armed timers and intervals to see what the schedule rearmed. The fake device
 * records its probes and actions in order, so each test checks both what ran and what comes next.
 * The fixture shares one trio of fakes and one schedule, while table-driven cases build their own.
 * The last test runs the Qt-backed driver on a real event loop.
 */
#include "devices/DiscoveryTestSupport.h"
#include "devices/discovery/QtTimerDriver.h"
#include "devices/discovery/SelectorTimerSchedule.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// Fire leaves the entry in the map, so a timer reads as stopped only when the schedule itself
// calls Kill on it from the handler.
struct FakeTimers : TimerDriver {
    Handler handler;
    std::map<int, int> armed;  // id -> interval
    void SetHandler(Handler h) override { handler = std::move(h); }
    void Arm(int id, int ms) override { armed[id] = ms; }
    void Kill(int id) override { armed.erase(id); }
    bool Armed(int id) const override { return armed.count(id) != 0; }
    void Fire(int id)
    {
        // ASSERT_TRUE in a void helper returns only from Fire, not from the test, but the failure
        // is still recorded and the handler is not called.
        ASSERT_TRUE(Armed(id)) << "timer " << id << " is not armed";
        handler(id);
    }
};

// The flags set the answers the schedule reads, and calls records only the probes and actions that
// have effects, in call order.
struct FakeDevice : ScheduledDevice {
    bool open = true, wireless = false, power = false, linkUp = true, feeds = false;
    std::vector<std::string> calls;
    bool ChannelOpen() const override { return open; }
    bool Wireless() const override { return wireless; }
    bool HasPowerIndicator() const override { return power; }
    // The link probe is recorded too, so the wireless tests can see it happen before any connect.
    bool IsLinkUp() override { calls.push_back("link"); return linkUp; }
    void Connect() override { calls.push_back("connect"); }
    void PaintLights() override { calls.push_back("paint"); }
    bool LightsFeedDevice() const override { return feeds; }
    void RefreshFromDevice() override { calls.push_back("refresh"); }
    void QueryPower() override { calls.push_back("power"); }
};

// presence keeps every SetPresent value in order, so a test can check each change and not just the
// last one.
struct FakeItem : SelectorItemState {
    bool shown = true;
    std::vector<bool> presence;
    bool Shown() const override { return shown; }
    void SetShown(bool s) override { shown = s; }
    void SetPresent(bool p) override { presence.push_back(p); }
};

// schedule is declared after the fakes it is given, so they are built before it and destroyed
// after it.
struct ScheduleFixture : ::testing::Test {
    FakeTimers timers;
    FakeDevice device;
    FakeItem item;
    SelectorTimerSchedule schedule{timers, device, item};
};

using T = SelectorTimerSchedule;

} // namespace

// A wired connect with a power indicator calls Connect once, then arms paint at 5 ms and power at
// 50 ms. Once each has fired, they settle at kShownPaintMs and 5000 ms. With the channel closed,
// the next paint firing arms nothing.
TEST_F(ScheduleFixture, WiredConnectStartsPaintingAndPower)
{
    device.power = true;
    schedule.Arm(T::kConnect, 10);
    timers.Fire(T::kConnect);
    EXPECT_EQ(device.calls, (std::vector<std::string>{"connect"}));
    // kConnect is not in the map, so the schedule kills the connect timer after it fires.
    EXPECT_EQ(timers.armed, (std::map<int, int>{{T::kPaint, 5}, {T::kPower, 50}}));

    timers.Fire(T::kPaint);
    timers.Fire(T::kPower);
    EXPECT_EQ(timers.armed, (std::map<int, int>{{T::kPaint, T::kShownPaintMs}, {T::kPower, 5000}}));
    device.open = false;
    timers.Fire(T::kPaint);
    EXPECT_FALSE(timers.Armed(T::kPaint));
}

// The paint timer runs only while someone takes the lights: the page on
// screen, or the device they are streamed to. Otherwise the worker sleeps.
TEST_F(ScheduleFixture, PaintingRunsOnlyWhileThePageIsOnScreenOrTheLightsGoToTheDevice)
{
    // paintMs is empty where painting must stop. Otherwise it holds the interval that paint must
    // settle at.
    struct Case { bool wireless; bool feeds; bool shown; std::optional<int> paintMs; };
    const Case cases[] = {
        {false, false, true, T::kShownPaintMs},
        {false, false, false, std::nullopt},
        {false, true, true, T::kFeedPaintMs},
        {false, true, false, T::kFeedPaintMs},  // the lights go to the device as well
        {true, false, true, T::kWirelessPaintMs},
        {true, false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "wireless " << c.wireless << " feeds " << c.feeds << " shown " << c.shown);
        FakeTimers t;
        FakeDevice d;
        FakeItem i;
        d.wireless = c.wireless;
        d.feeds = c.feeds;
        SelectorTimerSchedule s{t, d, i};
        s.Arm(T::kConnect, 10);
        t.Fire(T::kConnect);
        s.SetPageShown(c.shown);
        int paints = 0;
        // A few turns of the worker's loop: each fired timer is one wake-up.
        for (int turn = 0; turn < 5 && t.Armed(T::kPaint); ++turn) {
            t.Fire(T::kPaint);
            ++paints;
        }
        if (c.paintMs) {
            EXPECT_EQ(paints, 5);
            EXPECT_EQ(t.armed[T::kPaint], *c.paintMs);
        } else {
            // The paint armed by the connect may fire once or may already be stopped by
            // SetPageShown(false), so either count passes as long as paint ends up unarmed.
            EXPECT_LE(paints, 1);  // the paint the connect armed
            EXPECT_FALSE(t.Armed(T::kPaint));
        }
    }
}

// Once painting has stopped, it restarts only when Repace or SetPageShown(true) finds someone
// taking the lights. A schedule that was never connected, or whose channel is closed, arms
// nothing.
TEST_F(ScheduleFixture, PaintingStartsAgainWhenItIsDueAgain)
{
    schedule.Arm(T::kConnect, 10);
    timers.Fire(T::kConnect);
    schedule.SetPageShown(false);
    timers.Fire(T::kPaint);
    EXPECT_FALSE(timers.Armed(T::kPaint));

    // Work that made the lights go to the device (a streamed effect, light control).
    device.feeds = true;
    schedule.Repace();
    EXPECT_EQ(timers.armed[T::kPaint], T::kFeedPaintMs);
    device.feeds = false;
    timers.Fire(T::kPaint);
    EXPECT_FALSE(timers.Armed(T::kPaint));

    // The page on screen again: painted at once.
    schedule.SetPageShown(true);
    // The restart uses kWiredPaintMs, not the steady kShownPaintMs that the page-shown case
    // settles at.
    EXPECT_EQ(timers.armed[T::kPaint], T::kWiredPaintMs);

    // Not before the connect, nor with the channel closed.
    FakeTimers t;
    FakeDevice d;
    FakeItem i;
    SelectorTimerSchedule s{t, d, i};
    s.SetPageShown(false);
    s.SetPageShown(true);
    d.feeds = true;
    s.Repace();
    // The fresh schedule never saw a connect, so neither the page toggles nor Repace with feeds
    // set may arm paint.
    EXPECT_FALSE(t.Armed(T::kPaint));
    device.open = false;
    // Firing paint with the channel closed stops it, so the toggles below are checked against a
    // stopped timer.
    timers.Fire(T::kPaint);
    schedule.SetPageShown(false);
    schedule.SetPageShown(true);
    EXPECT_FALSE(timers.Armed(T::kPaint));
}

// A wireless connect with the link down probes the link, hides the item, marks it absent, counts
// one failure and retries the connect after 3000 ms. When a later try finds the link up, it marks
// the item present, connects, and arms paint at 5 ms and the link watch at 2000 ms. The first
// paint then rearms at 500 ms.
TEST_F(ScheduleFixture, WirelessConnectWaitsForTheLink)
{
    device.wireless = true;
    device.linkUp = false;
    schedule.Arm(T::kConnect, 10);
    timers.Fire(T::kConnect);
    EXPECT_EQ(device.calls, (std::vector<std::string>{"link"}));
    EXPECT_FALSE(item.shown);
    EXPECT_EQ(item.presence, (std::vector<bool>{false}));
    // Only the connect retry is armed, so nothing paints or watches the link while it is down.
    EXPECT_EQ(timers.armed, (std::map<int, int>{{T::kConnect, 3000}}));
    EXPECT_EQ(schedule.LinkFailures(), 1);

    device.linkUp = true;
    timers.Fire(T::kConnect);
    EXPECT_EQ(item.presence, (std::vector<bool>{false, true}));
    EXPECT_EQ(device.calls.back(), "connect");
    EXPECT_EQ(timers.armed, (std::map<int, int>{{T::kPaint, 5}, {T::kLinkWatch, 2000}}));
    timers.Fire(T::kPaint);
    EXPECT_EQ(timers.armed[T::kPaint], 500);
}

// The failure count wraps at twenty: 21 failed tries leave 21 mod 20 = 1. Each round arms connect
// again with interval 0, and the failure path then rearms it itself.
TEST_F(ScheduleFixture, LinkFailuresWrapAtTwenty)
{
    device.wireless = true;
    device.linkUp = false;
    for (int i = 0; i < 21; ++i) {
        schedule.Arm(T::kConnect, 0);
        timers.Fire(T::kConnect);
    }
    EXPECT_EQ(schedule.LinkFailures(), 1);
}

// The link watch hides the item while the link is down. When the link is back, it shows the item,
// marks it present and queries power. It rearms at 3000 ms whatever interval it was started with.
TEST_F(ScheduleFixture, LinkWatchFollowsReachability)
{
    device.wireless = true;
    schedule.StartLinkWatch(2000);
    device.linkUp = false;
    timers.Fire(T::kLinkWatch);
    EXPECT_FALSE(item.shown);
    device.linkUp = true;
    timers.Fire(T::kLinkWatch);
    EXPECT_TRUE(item.shown);
    EXPECT_EQ(item.presence, (std::vector<bool>{false, true}));
    EXPECT_EQ(device.calls.back(), "power");
    EXPECT_EQ(timers.armed[T::kLinkWatch], 3000);

    device.open = false;
    // Killing the watch first means the check below sees only what StartLinkWatch does with the
    // channel closed.
    timers.Kill(T::kLinkWatch);
    schedule.StartLinkWatch(2000);
    EXPECT_FALSE(timers.Armed(T::kLinkWatch));
}

// The refresh timer calls RefreshFromDevice once, and the two hook timers call nothing on the
// device. None of the three stays armed after firing.
TEST_F(ScheduleFixture, RefreshAndHooksDoNotRearm)
{
    for (int id : {T::kRefresh, T::kHookA, T::kHookB}) {
        schedule.Arm(id, 50);
        timers.Fire(id);
        EXPECT_FALSE(timers.Armed(id));
    }
    EXPECT_EQ(device.calls, (std::vector<std::string>{"refresh"}));
}

// The Qt-backed driver fires a timer on the event loop once and then reports it unarmed. A timer
// killed before it fires never fires.
TEST(QtTimerDriver, FiresOnceOnTheEventLoop)
{
    TestApp();  // the suite's one application: later tests need it still
    QtTimerDriver driver;
    std::vector<int> fired;
    driver.SetHandler([&](int id) { fired.push_back(id); });
    driver.Arm(1002, 1);
    driver.Arm(1005, 5);
    driver.Kill(1005);
    EXPECT_TRUE(driver.Armed(1002));
    QElapsedTimer clock;
    clock.start();
    // WaitForMoreEvents blocks for up to 50 ms per call. The 3000 ms bound makes a driver that
    // never fires fail rather than hang.
    while (fired.empty() && clock.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // One more short pass lets a second firing of 1002, or a late 1005, show up in fired.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(fired, (std::vector<int>{1002}));
    EXPECT_FALSE(driver.Armed(1002));
}
