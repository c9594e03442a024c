/*
 * Checks ControlTimers, which starts timers keyed by an integer id and reports each expiry through
 * the callback given at construction. The fixture records fired ids in order, and ProcessUntil
 * pumps the event loop so the timers can fire. A later short timer serves as a marker: once it
 * fires, earlier timers have had their chance to repeat. Tests cover killing a timer, restarting
 * one, rearming from inside the handler, and destroying the owner.
 */
#include "ui/ControlTimers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Runs the event loop until done() holds or the limit passes.
bool ProcessUntil(const std::function<bool()>& done, int limitMs = 5000)
{
    // The deadline bounds the wait, so a timer that never fires fails the test instead of hanging
    // it.
    QDeadlineTimer deadline(limitMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // Each pass handles pending events for at most 10 ms before done() is checked again.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

struct TimerFixture : ::testing::Test {
    QObject owner;
    std::vector<int> fired;
    // owner is declared first so it exists when the timers are parented to it, and the QObject
    // tree deletes the timers with it. The lambda forwards to OnTimer.
    ControlTimers* timers = new ControlTimers([this](int id) { OnTimer(id); }, &owner);
    std::function<void(int)> onTimer;

    void OnTimer(int id)
    {
        fired.push_back(id);
        // onTimer stays empty unless a test sets it, so the plain recording path works on its own.
        if (onTimer)
            onTimer(id);
    }
};

TEST_F(TimerFixture, EachIdFiresOnceWithItsId)
{
    timers->Start(1011, 0);
    timers->Start(1032, 1);
    EXPECT_TRUE(timers->IsActive(1011));
    // Once each id has fired, it no longer counts as active.
    ASSERT_TRUE(ProcessUntil([&] { return fired.size() >= 2; }));
    EXPECT_FALSE(timers->IsActive(1011));
    EXPECT_FALSE(timers->IsActive(1032));
    // A later timer shows any repeat of the first two would have come by now.
    timers->Start(7, 20);
    ASSERT_TRUE(ProcessUntil([&] { return fired.size() >= 3; }));
    EXPECT_EQ(fired, (std::vector<int>{1011, 1032, 7}));
}

TEST_F(TimerFixture, KilledTimerDoesNotFire)
{
    timers->Start(5, 0);
    timers->Start(6, 0);
    timers->Kill(5);
    // Killing an id that was never started must be a no-op.
    timers->Kill(99); // never started
    EXPECT_FALSE(timers->IsActive(5));
    ASSERT_TRUE(ProcessUntil([&] { return !fired.empty(); }));
    timers->Start(8, 20);
    ASSERT_TRUE(ProcessUntil([&] { return fired.size() >= 2; }));
    EXPECT_EQ(fired, (std::vector<int>{6, 8}));
}

TEST_F(TimerFixture, StartingARunningIdRestartsItAndItFiresOnce)
{
    timers->Start(400, 60000);
    // Starting the same id again replaces the 60 s wait, so only one firing for 400 is expected.
    timers->Start(400, 0); // the restart replaces the long wait
    ASSERT_TRUE(ProcessUntil([&] { return !fired.empty(); }));
    EXPECT_FALSE(timers->IsActive(400));
    timers->Start(1, 20);
    ASSERT_TRUE(ProcessUntil([&] { return fired.size() >= 2; }));
    EXPECT_EQ(fired, (std::vector<int>{400, 1}));
}

TEST_F(TimerFixture, HandlerSeesItsTimerStoppedAndMayStartItAgain)
{
    int rounds = 0;
    onTimer = [&](int id) {
        EXPECT_FALSE(timers->IsActive(id));
        // Restarting from inside the handler works because the id is already inactive there. The
        // counter stops the cycle after three rounds.
        if (++rounds < 3)
            timers->Start(id, 0);
    };
    // A negative wait is expected to behave like zero.
    timers->Start(3, -5);
    ASSERT_TRUE(ProcessUntil([&] { return rounds >= 3; }));
    EXPECT_EQ(fired, (std::vector<int>{3, 3, 3}));
    EXPECT_FALSE(timers->IsActive(3));
}

TEST(ControlTimers, OwnerGoneTakesItsTimersAlong)
{
    int fired = 0;
    {
        QObject owner;
        // The owner leaves scope before the event loop runs, so the pending timer is destroyed
        // with it. The second timer, on another owner, shows that enough time has passed.
        auto* timers = new ControlTimers([&](int) { ++fired; }, &owner);
        timers->Start(1, 0);
    }
    QObject later;
    bool done = false;
    auto* marker = new ControlTimers([&](int) { done = true; }, &later);
    marker->Start(2, 10);
    ASSERT_TRUE(ProcessUntil([&] { return done; }));
    EXPECT_EQ(fired, 0);
}

} // namespace

namespace {

TEST(ControlTimers, HandlerMayDestroyTheOwner)
{
    auto* owner = new QObject;
    bool ran = false;
    auto* timers = new ControlTimers(
        [&](int) {
            // Deleting the owner also deletes the ControlTimers whose callback is running. The
            // test expects the callback to return without harm.
            delete owner;
            owner = nullptr;
            ran = true;
        },
        owner);
    timers->Start(1, 0);
    ASSERT_TRUE(ProcessUntil([&] { return ran; }));
    EXPECT_EQ(owner, nullptr);
}

} // namespace
