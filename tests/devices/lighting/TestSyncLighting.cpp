/*
 * Tests the shared lighting sync. CommonEffects maps each device kind's effect numbers to five
 * common effects and back. SyncLightAnimator turns a SyncState into one colour and level per step.
 * SyncLightThread paces those steps by speed and paints them into each target that reports it is
 * held. StepTimes drives the thread by hand through Restart and RunDue, so pacing is checked
 * without sleeping; the last test starts the real thread against the steady clock.
 */
#include "devices/lighting/CommonEffect.h"
#include "devices/lighting/LedColourList.h"
#include "devices/lighting/SyncLightThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using Output = SyncLightAnimator::Output;

// A held product whose LED list the thread paints.
struct HeldProduct {
    // Atomic because the thread's held check reads it while the test thread changes it.
    std::atomic<bool> held{true};
    LedColourList leds{4};
    SyncLightThread::Target Target()
    {
        // The first callback reports whether the product is held; the second paints one colour and
        // level onto all four LEDs.
        return {[this] { return held.load(); }, [this](Rgb c, uint8_t level) { leds.SetAll(c, level); }};
    }
};

// The times (ms) of the steps a thread with this state runs from 0 to until, woken every millisecond.
std::vector<uint64_t> StepTimes(const SyncState& state, uint64_t until)
{
    HeldProduct product;
    SyncLightThread sync([] { return uint64_t{0}; });
    sync.AddTarget(product.Target());
    sync.SetState(state);
    // Counting starts at 0, so step times are measured from there.
    sync.Restart(0);
    std::vector<uint64_t> times;
    // A time is recorded when the wake at that millisecond runs at least one step.
    for (uint64_t t = 1; t <= until; ++t)
        if (sync.RunDue(t) > 0)
            times.push_back(t);
    return times;
}

template <class Pred>
bool Eventually(Pred pred)
{
    // The ten-second limit keeps a stuck thread from hanging the test, which polls once a
    // millisecond meanwhile.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace

TEST(CommonEffects, EachKindHasTheFiveAndNothingElseMapsToThem)
{
    struct Case { DeviceKind kind; std::vector<uint8_t> positions; };
    // Positions follow CommonEffect order; keyboards and their receivers share one set, mice and
    // theirs another, pads and headsets a third.
    const Case cases[] = {
        {DeviceKind::Keyboard, {5, 6, 23, 4, 28}},
        {DeviceKind::KeyboardReceiver, {5, 6, 23, 4, 28}},
        {DeviceKind::Mouse, {0, 2, 4, 1, 3}},
        {DeviceKind::MouseReceiver, {0, 2, 4, 1, 3}},
        {DeviceKind::MousePad, {2, 3, 4, 1, 8}},
        {DeviceKind::Headset, {2, 3, 4, 1, 8}},
    };
    for (const Case& c : cases) {
        for (int common = 0; common < CommonEffects::kCount; ++common) {
            const auto effect = CommonEffects::EffectFor(c.kind, static_cast<CommonEffect>(common));
            ASSERT_TRUE(effect);
            EXPECT_EQ(*effect, c.positions[static_cast<size_t>(common)]);
            EXPECT_EQ(CommonEffects::Of(c.kind, *effect), static_cast<CommonEffect>(common));
        }
        // Counting all 256 effect numbers shows that no number outside the five maps to a common
        // effect.
        int mapped = 0;
        for (int effect = 0; effect < 256; ++effect)
            mapped += CommonEffects::Of(c.kind, static_cast<uint8_t>(effect)).has_value();
        EXPECT_EQ(mapped, CommonEffects::kCount) << static_cast<int>(c.kind);
    }
    // DeviceKind::None maps in neither direction.
    EXPECT_FALSE(CommonEffects::Of(DeviceKind::None, 0));
    EXPECT_FALSE(CommonEffects::EffectFor(DeviceKind::None, CommonEffect::Off));
}

TEST(SyncLightThread, StepsEveryThresholdOfTwoMillisecondTicksBySpeed)
{
    struct Case { uint8_t speed; uint64_t everyMs; };
    // 28, 23, 18, 13 and 7 counted ticks; a speed past 4 steps as 4.
    const Case cases[] = {{0, 56}, {1, 46}, {2, 36}, {3, 26}, {4, 14}, {9, 14}};
    for (const Case& c : cases) {
        SyncState state;
        state.effect = CommonEffect::Static;
        state.speed = c.speed;
        // Running to four periods must give exactly four steps, at one to four times the period.
        const std::vector<uint64_t> times = StepTimes(state, 4 * c.everyMs);
        ASSERT_EQ(times.size(), 4u) << int(c.speed);
        for (size_t i = 0; i < times.size(); ++i)
            EXPECT_EQ(times[i], (i + 1) * c.everyMs) << int(c.speed);
    }
}

TEST(SyncLightAnimator, EffectsStepAsTheSharedRhythm)
{
    SyncState spectrum{CommonEffect::Spectrum, 4, 0, /*direction*/ 0, 0, 0, 0, 0};
    SyncLightAnimator animator;
    // The 192nd step wraps to 0, so the spectrum cycles over 192 places.
    for (int i = 1; i <= 191; ++i)
        animator.Step(spectrum, 0);
    EXPECT_EQ(animator.SpectrumPhase(), 191) << "forwards whatever the direction";
    animator.Step(spectrum, 0);
    EXPECT_EQ(animator.SpectrumPhase(), 0);

    // Breathing with multi-colour: the colour index moves by 16 at phases 0 and 1.
    SyncLightAnimator breathing;
    SyncState multi{CommonEffect::Breathing, 4, 0, 1, 1, 0, 0, 0};
    std::vector<uint32_t> indices;
    for (int i = 0; i < 128; ++i) {
        breathing.Step(multi, 0);
        indices.push_back(breathing.ColourIndex());
    }
    EXPECT_EQ(breathing.ColourIndex(), 32u) << "twice in one cycle";
    EXPECT_EQ(indices.front(), 16u) << "phase 1 after the first step";
    EXPECT_EQ(indices.back(), 32u) << "phase 0 after 128 steps";

    // Static: the colour at the brightness's level; off: black at level 0.
    SyncLightAnimator plain;
    // Static returns the state's colour at Level of the brightness, here 255.
    const Output lit = plain.Step(SyncState{CommonEffect::Static, 4, 0, 0, 0, 10, 20, 30}, 0);
    EXPECT_EQ(lit.colour, (Rgb{10, 20, 30}));
    EXPECT_EQ(lit.level, PreviewTables::Level(4));
    // Off compares equal to a default Output: black at level 0.
    EXPECT_EQ(plain.Step(SyncState{CommonEffect::Off, 4, 0, 0, 0, 10, 20, 30}, 0), Output{});
}

TEST(SyncLightAnimator, FlashTogglesAfterItsBlinkPeriodAndMovesAlongTheWheel)
{
    const SyncState flash{CommonEffect::Flash, 4, /*speed*/ 4, 0, 0, 200, 0, 0};
    SyncLightAnimator animator;
    // BlinkPeriod(4) is 7, times 200 ms, which gives 1400 ms.
    const uint64_t period = 7 * 200;
    EXPECT_EQ(animator.Step(flash, period).colour, (Rgb{200, 0, 0}));  // on at the first due toggle
    EXPECT_EQ(animator.FlashPosition(), 14);
    EXPECT_TRUE(animator.Step(flash, 2 * period - 1).level > 0) << "not yet";
    EXPECT_EQ(animator.Step(flash, 2 * period), Output{}) << "off";
    EXPECT_EQ(animator.FlashPosition(), 28);
    // These make 14 toggles. 13 × 14 = 182, and adding 14 would pass 192; the expected 0 shows the
    // position restarts rather than keeping the remainder of 4.
    for (int i = 3; i <= 14; ++i)
        animator.Step(flash, i * period);
    EXPECT_EQ(animator.FlashPosition(), 0) << "182 + 14 passes 192";
}

TEST(SyncLightThread, PaintsHeldProductsOnlyAndSleepsUntilWokenWhileNoneIs)
{
    HeldProduct held, released;
    released.held = false;
    std::atomic<int> clockReads{0};
    // Counts its reads so the test can show that a thread with nothing held never reads the time.
    SyncLightThread sync([&clockReads] {
        ++clockReads;
        return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now().time_since_epoch())
                                         .count());
    });
    // Both products start released, so the thread begins with nothing to paint.
    held.held = false;
    sync.AddTarget(held.Target());
    sync.AddTarget(released.Target());
    sync.SetState(SyncState{CommonEffect::Static, 4, 4, 0, 0, 1, 2, 3});
    sync.Start();
    // Nothing held: the thread waits for its wake event and reads no clock.
    EXPECT_EQ(clockReads.load(), 0);
    held.held = true;
    // Holding alone does not rouse the sleeping thread; Wake makes it look at its targets again.
    sync.Wake();
    // Polled, because the paint lands on the thread's own schedule.
    ASSERT_TRUE(Eventually([&] { return held.leds.Get(0).r == 1; }));
    // LED 3 carrying the colour shows SetAll painted the whole list.
    EXPECT_EQ(held.leds.Get(3), (LedColour{1, 2, 3, PreviewTables::Level(4)}));
    EXPECT_EQ(released.leds.Get(0), LedColour{}) << "a product not held keeps its own preview";
    sync.Stop();
    EXPECT_FALSE(sync.Running());
}
