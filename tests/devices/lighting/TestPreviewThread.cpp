#include "devices/lighting/LightingPreviewThread.h"
#include "devices/lighting/MouseLightingPreview.h"
#include "devices/lighting/PreviewTicker.h"
#include "platform/DebugLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<uint64_t> StepTimes(bool fine, unsigned threshold, uint64_t until, uint64_t passMs)
{
    PreviewTicker ticker(fine);
    ticker.Restart(0);
    std::vector<uint64_t> steps;
    for (uint64_t t = 0; t <= until; t += passMs)
        if (ticker.Pass(t, threshold))
            steps.push_back(t);
    return steps;
}

struct LogCapture {
    std::mutex mutex;
    std::vector<std::string> lines;
    LogCapture()
    {
        SetDebugSink([this](std::string_view text) {
            std::lock_guard lock(mutex);
            lines.emplace_back(text);
        });
    }
    ~LogCapture() { SetDebugSink({}); }
    bool Has(const std::string& text)
    {
        std::lock_guard lock(mutex);
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }
};

} // namespace

TEST(PreviewTicker, StepsEveryThresholdTicksOfTwoMilliseconds)
{
    struct Case { bool fine; unsigned speed; uint64_t passMs; std::vector<uint64_t> expected; };
    const Case cases[] = {
        {true, 4, 1, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20}},   // threshold 1: every tick
        {true, 0, 1, {20}},                                    // threshold 10: every tenth tick
        {true, 7, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
        {false, 4, 2, {14}},                                   // coarse threshold 7
        {false, 5, 2, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20}},
        {true, 2, 3, {12}},                                     // slow passes still count time
    };
    for (const auto& c : cases) {
        const unsigned threshold = c.fine ? PreviewTables::FineThreshold(c.speed) : PreviewTables::CoarseThreshold(c.speed);
        EXPECT_EQ(StepTimes(c.fine, threshold, 20, c.passMs), c.expected) << "fine " << c.fine << " speed " << c.speed;
    }
}

TEST(PreviewTicker, SleepsUntilTheNextStepIsDueButNoLessThanAWake)
{
    PreviewTicker ticker(true);
    ticker.Restart(100);
    EXPECT_EQ(ticker.WaitMs(100, 10), 20u);
    EXPECT_FALSE(ticker.Pass(100, 10));
    EXPECT_EQ(ticker.WaitMs(101, 10), 19u);
    EXPECT_EQ(ticker.WaitMs(110, 10), PreviewTicker::kWakeMs);  // due in 10 ms: batched
    EXPECT_TRUE(ticker.Pass(120, 10));
    EXPECT_EQ(ticker.WaitMs(120, 10), 20u);                            // the next step after this one
    EXPECT_EQ(ticker.WaitMs(120, 0), PreviewTicker::kWakeMs);   // a step on every pass
}

// A loop that wakes at random times and runs the due passes steps exactly as
// one that woke for every pass.
TEST(PreviewTicker, BatchedPassesStepLikeOnePassPerWake)
{
    for (const bool fine : {true, false})
        for (const unsigned threshold : {0u, 1u, 3u, 7u, 28u}) {
            const uint64_t passMs = fine ? 1 : 2;
            const std::vector<uint64_t> expected = StepTimes(fine, threshold, 1000, passMs);
            PreviewTicker ticker(fine);
            ticker.Restart(0);
            std::vector<uint64_t> steps;
            uint64_t now = 0;
            unsigned seed = 7;
            while (now < 1000) {
                seed = seed * 1103515245u + 12345u;
                now = std::min<uint64_t>(1000, now + 1 + (seed >> 16) % 40);
                const PreviewTicker::Passes due = ticker.DuePasses(now);
                for (unsigned k = 0; k < due.count; ++k)
                    if (ticker.Pass(due.At(k), threshold))
                        steps.push_back(due.At(k));
            }
            if (!expected.empty() && expected.front() == 0)
                steps.insert(steps.begin(), 0);  // the pass at the start runs before the first wake
            EXPECT_EQ(steps, expected) << "fine " << fine << " threshold " << threshold;
        }
}

TEST(PreviewTicker, AStalledLoopDoesNotCatchUpInABurst)
{
    PreviewTicker ticker(false);
    ticker.Restart(0);
    const PreviewTicker::Passes due = ticker.DuePasses(10'000);
    EXPECT_EQ(due.count, PreviewTicker::kMaxPassesPerWake);
    EXPECT_EQ(due.At(due.count - 1), 10'000u);
    EXPECT_EQ(ticker.DuePasses(10'001).count, 0u);
    EXPECT_EQ(ticker.DuePasses(10'002).count, 1u);
}

TEST(PreviewThread, AnimatesWhileOpenAndWritesItsExitLine)
{
    LogCapture log;
    LedColourList leds(2);
    MouseLightingPreview preview(leds, [] { return uint64_t{0}; });
    preview.SetLightState({2, 4, 4, 1, 0, 40, 50, 60});  // static
    std::atomic<bool> open{true};
    LightingPreviewThread thread(preview, PreviewSchedule::Mouse(), {[&] { return open.load(); }, {}, {}, {}});
    thread.Start();
    for (int i = 0; i < 300 && leds.Get(1).level == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(leds.Get(1), (LedColour{40, 50, 60, 255}));
    thread.Stop();
    EXPECT_FALSE(thread.Running());
    EXPECT_TRUE(log.Has("MS灯光线程设定退出"));
    EXPECT_TRUE(log.Has("线程退出：：对象处于激发状态"));
}

TEST(PreviewThread, ClosedChannelOrIdleNeitherStepsNorDelaysTheStop)
{
    for (const bool idle : {false, true}) {
        LedColourList leds(2);
        MouseLightingPreview preview(leds, [] { return uint64_t{0}; });
        preview.SetLightState({2, 4, 4, 1, 0, 40, 50, 60});
        std::atomic<int> polls{0};
        const auto poll = [&] { ++polls; return true; };
        LightingPreviewThread::Hooks hooks;
        if (idle) {
            hooks.channelOpen = [] { return true; };
            hooks.idle = poll;
        } else {
            hooks.channelOpen = [&] { return !poll(); };
        }
        LightingPreviewThread thread(preview, PreviewSchedule::Mouse(), hooks);
        thread.Start();
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        const auto start = std::chrono::steady_clock::now();
        thread.Stop();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
        EXPECT_EQ(leds.Get(0), LedColour{}) << "idle " << idle;
        EXPECT_LE(polls.load(), 10) << "idle " << idle;  // 100 ms sleeps, not a busy loop
    }
}

// With a wake event a standing preview sleeps until it is signalled: it does
// not look at its hooks again however long it stands (the loop's turns stay put).
TEST(PreviewThread, AStandingPreviewSleepsUntilWoken)
{
    enum class Why { ChannelClosed, Held, Idle };
    for (const Why why : {Why::ChannelClosed, Why::Held, Why::Idle}) {
        SCOPED_TRACE(static_cast<int>(why));
        LedColourList leds(2);
        MouseLightingPreview preview(leds, [] { return uint64_t{0}; });
        preview.SetLightState({2, 4, 4, 1, 0, 40, 50, 60});  // static
        std::atomic<bool> standing{true};
        WakeEvent wake;
        LightingPreviewThread::Hooks hooks;
        hooks.channelOpen = [&] { return why != Why::ChannelClosed || !standing.load(); };
        hooks.previewHold = [&] { return why == Why::Held && standing.load(); };
        hooks.idle = [&] { return why == Why::Idle && standing.load(); };
        hooks.wake = &wake;
        LightingPreviewThread thread(preview, PreviewSchedule::Mouse(), hooks);
        thread.Start();
        for (int i = 0; i < 300 && thread.Turns() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(thread.Turns(), 1u);
        EXPECT_EQ(leds.Get(1), LedColour{});

        standing = false;
        wake.Signal();
        for (int i = 0; i < 300 && leds.Get(1).level == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(leds.Get(1), (LedColour{40, 50, 60, 255}));

        // Standing again: at most the turn that sees it, then none.
        standing = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const uint64_t turns = thread.Turns();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(thread.Turns(), turns);
        const auto start = std::chrono::steady_clock::now();
        thread.Stop();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
    }
}

// The per-LED region steps move a fixed amount per call: they keep their own
// pace instead of following the 1 or 2 ms passes.
TEST(PreviewThread, RegionStepsRunAtTheirOwnPace)
{
    LedColourList leds(2);
    MouseLightingPreview preview(leds, [] { return uint64_t{0}; });
    preview.SetLightState({12, 4, 7, 1, 0, 40, 50, 60});  // the light list: a step on every pass
    std::atomic<int> calls{0};
    LightingPreviewThread::Hooks hooks;
    hooks.afterPass = [&] { ++calls; return true; };
    LightingPreviewThread thread(preview, PreviewSchedule::Mouse(), hooks);
    const auto start = std::chrono::steady_clock::now();
    thread.Start();
    for (int i = 0; i < 300 && calls.load() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    thread.Stop();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_GE(calls.load(), 3);
    EXPECT_LE(calls.load(), elapsed.count() / 32 + 2) << "over " << elapsed.count() << " ms";
}

// An effect of the kind's own is what the product shows; the per-LED records
// paint only over the light list.
TEST(PreviewThread, RegionStepsPaintOverTheLightListOnly)
{
    LedColourList leds(2);
    MouseLightingPreview preview(leds, [] { return uint64_t{0}; });
    preview.SetLightState({2, 4, 7, 1, 0, 40, 50, 60});  // static
    std::atomic<int> calls{0};
    LightingPreviewThread::Hooks hooks;
    hooks.afterPass = [&] { ++calls; return true; };
    LightingPreviewThread thread(preview, PreviewSchedule::Mouse(), hooks);
    thread.Start();
    for (int i = 0; i < 300 && leds.Get(0).r != 40; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(leds.Get(0), (LedColour{40, 50, 60, PreviewTables::Level(4)}));
    EXPECT_EQ(calls.load(), 0) << "nothing paints over the static colour";

    preview.SetLightState({12, 4, 7, 1, 0, 40, 50, 60});
    for (int i = 0; i < 300 && calls.load() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    thread.Stop();
    EXPECT_GT(calls.load(), 0);
}

// The paint that shows the colours runs the due passes itself, and the thread
// sleeps meanwhile; when the paints stop the thread steps again on its own.
TEST(PreviewThread, APaintThatAdvancesThePreviewPacesItAlone)
{
    LedColourList leds(2);
    MouseLightingPreview preview(leds, [] { return uint64_t{0}; });
    preview.SetLightState({0, 4, 4, 1, 0, 40, 50, 60});  // breathing: a step every tick
    LightingPreviewThread thread(preview, PreviewSchedule::Mouse(), {[] { return true; }, {}, {}, {}});
    thread.Start();
    for (int i = 0; i < 300 && leds.Get(0).level == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));

    thread.Advance();
    const uint64_t turns = thread.Turns();
    int changed = 0;
    LedColour last = leds.Get(0);
    for (int frame = 0; frame < 15; ++frame) {
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        thread.Advance();
        changed += leds.Get(0) == last ? 0 : 1;
        last = leds.Get(0);
    }
    EXPECT_GE(changed, 12);  // every paint shows the colours of its time
    EXPECT_LE(thread.Turns() - turns, 600 / LightingPreviewThread::kPacedMs + 2);

    // No paint any more: the thread takes the passes up again.
    std::this_thread::sleep_for(std::chrono::milliseconds(LightingPreviewThread::kPacedMs + 50));
    const LedColour before = leds.Get(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_NE(leds.Get(0), before);
    thread.Stop();
}
