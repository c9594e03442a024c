/*
 * Checks the mouse lighting preview one step at a time. The fixture hands it a light state through
 * SetLightState, and each test then calls a single Step method directly. It reads back the two
 * LEDs of the shared LedColourList and the counters the preview exposes: phase, colour index,
 * blink state, ring position and reactive state. The clock lambda reads the fixture's `now`, so a
 * test moves time only by changing that field. Expected levels come from the PreviewTables curves
 * scaled by 255/256 with integer division.
 */
#include "devices/lighting/MouseLightingPreview.h"

#include <gtest/gtest.h>

using namespace PreviewTables;

namespace {

struct PreviewFixture : ::testing::Test {
    // Start time in ms; the clock lambda reads this field on every call, so adding to it advances
    // the preview's time.
    uint64_t now = 100000;
    LedColourList leds{2};
    // Declared after `leds` and `now` because members initialise in declaration order and the
    // preview is built from both.
    MouseLightingPreview preview{leds, [this] { return now; }, 1234};

    // Packs the settings and the colour into one state, in the field order SetLightState takes;
    // the colour defaults to {10, 20, 30}.
    void Use(uint8_t effect, uint8_t light, uint8_t speed, uint8_t fx, uint8_t multi, Rgb colour = {10, 20, 30})
    {
        preview.SetLightState({effect, light, speed, fx, multi, colour.r, colour.g, colour.b});
    }
};

} // namespace

TEST_F(PreviewFixture, BreathingCountsDownFromZeroWithoutDirection)
{
    // Brightness 4 is Level 255, and fx 0 counts down, so one step from phase 0 wraps to 127.
    Use(0, 4, 2, 0, 0);
    preview.StepBreathing();
    EXPECT_EQ(preview.Phase(), 127);
    EXPECT_EQ(preview.ColourIndex(), 0);
    // Curve entry 127 mirrors entry 0, which is 0, so the expected level works out to 255 * 0 /
    // 256 = 0.
    EXPECT_EQ(leds.Get(0), (LedColour{10, 20, 30, static_cast<uint8_t>(255 * BreathingCurve()[127] / 256)}));
}

TEST_F(PreviewFixture, BreathingAdvancesTheColourOnEveryWrap)
{
    // fx 1 counts up and multi 1 moves the colour index on each wrap, 16 places per wrap (12 × 16
    // = 192).
    Use(0, 4, 2, 1, 1);
    for (int breath = 1; breath <= 13; ++breath)
        for (int i = 0; i < 128; ++i)
            preview.StepBreathing();
    // 12 wraps take the index to 192, the 13th goes past it and starts over.
    EXPECT_EQ(preview.ColourIndex(), 0);
    EXPECT_EQ(preview.Phase(), 0);
    // Phase 0 reads curve point 0, so LED 1 shows wheel entry 0 at level 0.
    EXPECT_EQ(leds.Get(1), (LedColour{255, 1, 0, 0}));
}

TEST_F(PreviewFixture, FixedBreathingCyclesFourColours)
{
    // Four rounds of 128 steps pass through all four fixed colours and bring the index back to 0.
    Use(7, 4, 0, 1, 0);
    for (int i = 0; i < 128 * 4; ++i)
        preview.StepBreathingFixed();
    EXPECT_EQ(preview.FixedIndex(), 0);
    preview.StepBreathingFixed();
    const Rgb first = kFixedColours[0];
    // One more step reaches phase 1, and 255 * 1 / 256 truncates to 0.
    EXPECT_EQ(leds.Get(0), (LedColour{first.r, first.g, first.b, static_cast<uint8_t>(255 * 1 / 256)}));
}

TEST_F(PreviewFixture, StaticSpectrumAndOff)
{
    Use(2, 1, 0, 1, 0, {200, 100, 50});
    preview.StepStatic();
    EXPECT_EQ(leds.Get(1), (LedColour{200, 100, 50, 80}));
    // The spectrum step moves the phase from 0 to 1, so it paints wheel entry 1 over the static
    // colour at the same level of 80.
    preview.StepSpectrum();
    const Rgb wheel1 = ColourWheel()[1];
    EXPECT_EQ(leds.Get(0), (LedColour{wheel1.r, wheel1.g, wheel1.b, 80}));
    preview.StepOff();
    EXPECT_EQ(leds.Get(0), LedColour{});
}

TEST_F(PreviewFixture, FlashTogglesOnlyWhenThePeriodHasPassed)
{
    Use(4, 4, 4, 1, 0, {1, 2, 3});  // speed 4: 7 × 200 ms
    preview.StepFlash();
    EXPECT_TRUE(preview.BlinkOn());
    EXPECT_EQ(leds.Get(0), (LedColour{1, 2, 3, 255}));
    // 1399 ms is one short of the 1400 ms period, so the blink must not toggle yet.
    now += 1399;
    preview.StepFlash();
    EXPECT_TRUE(preview.BlinkOn());
    now += 1;
    preview.StepFlash();
    EXPECT_FALSE(preview.BlinkOn());
    EXPECT_EQ(leds.Get(1), LedColour{});
    EXPECT_EQ(preview.Phase(), 32);
}

TEST_F(PreviewFixture, ReactiveRisesHoldsAndFades)
{
    Use(6, 4, 0, 1, 0, {9, 9, 9});
    preview.TriggerReactive();
    EXPECT_EQ(preview.ReactiveState(0), 1);
    preview.StepReactive();  // at full level the LED starts to fall
    EXPECT_EQ(preview.ReactiveState(0), 2);
    EXPECT_EQ(leds.Get(0).level, 255);
    for (int i = 0; i < 16; ++i)
        preview.StepReactive();
    EXPECT_EQ(leds.Get(0).level, 15);
    preview.StepReactive();
    EXPECT_EQ(leds.Get(0).level, 0);
    preview.StepReactive();
    EXPECT_EQ(leds.Get(1), (LedColour{9, 9, 9, 0}));
}

TEST_F(PreviewFixture, FadeDecayBands)
{
    struct Case { uint8_t level; bool effectZero; uint8_t expected; };
    // The cases pin each band's edges: 128–255 lose 40, 64–127 lose 30, 32–63 lose 10 (15 when
    // effectZero, 63 → 48), 17–31 lose 8, 1–16 lose 1, and 0 stays 0.
    const Case cases[] = {{255, false, 215}, {128, false, 88}, {127, false, 97}, {64, false, 34},
                          {63, false, 53},   {63, true, 48},   {32, false, 22},  {31, false, 23},
                          {17, false, 9},    {16, false, 15},  {1, false, 0},    {0, false, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(LightingPreview::DecayFade(c.level, c.effectZero), c.expected) << int(c.level);
}

TEST_F(PreviewFixture, WaveGivesEachColumnItsOwnCurvePoint)
{
    Use(9, 4, 0, 1, 0, {100, 0, 0});
    // From phase 0 counting up, LED 0 reads curve point 2 and LED 1 reads point 9, seven places
    // further on.
    preview.StepWave();  // phase 1
    EXPECT_EQ(leds.Get(0).level, 255 * WaveCurve()[2] / 256);
    EXPECT_EQ(leds.Get(1).level, 255 * WaveCurve()[9] / 256);
    // With fx 0 and multi 1 the colour comes from the wheel at full level, LED 0 at entry 1 and
    // LED 1 at entry 8.
    Use(9, 4, 0, 0, 1);
    preview.StepWave();  // multi-colour, counting down from 1
    const Rgb c0 = ColourWheel()[1];
    const Rgb c1 = ColourWheel()[8];
    EXPECT_EQ(leds.Get(0), (LedColour{c0.r, c0.g, c0.b, 255}));
    EXPECT_EQ(leds.Get(1), (LedColour{c1.r, c1.g, c1.b, 255}));
}

TEST_F(PreviewFixture, MarqueeRunsTheRingAndResetsOnANewEffect)
{
    Use(5, 4, 0, 1, 0, {5, 6, 7});
    EXPECT_TRUE(preview.RingLit(0));
    preview.StepMarquee();
    // Ring position 0 lit column 1 (LED 1) and moved on to position 1.
    EXPECT_TRUE(preview.RingLit(1));
    EXPECT_FALSE(preview.RingLit(0));
    // 215 is what DecayFade gives for 255.
    EXPECT_EQ(leds.Get(1), (LedColour{5, 6, 7, 215}));
    EXPECT_EQ(leds.Get(0).level, 0);
    // kRingPositions − 1 more steps bring the ring back round to position 0.
    for (size_t i = 0; i < MouseLightingPreview::kRingPositions - 1; ++i)
        preview.StepMarquee();
    EXPECT_TRUE(preview.RingLit(0));

    preview.StepMarquee();
    // After one more step the ring stands at 1; a new effect resets it to 0 and clears the fades.
    Use(3, 4, 0, 1, 0);
    EXPECT_EQ(preview.Fade(1), 0);
    EXPECT_TRUE(preview.RingLit(0));
    EXPECT_FALSE(preview.RingLit(1));
}
