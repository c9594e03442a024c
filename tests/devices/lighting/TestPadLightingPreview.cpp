/*
 * Checks the pad and headset previews, which step wave, marquee and reactive effects over longer
 * LED lists. They differ from the mouse preview in how far one step moves and in which LEDs it
 * lights. Both run on a clock fixed at 0, so only the step calls move them.
 */
#include "devices/lighting/PadLightingPreview.h"

#include <gtest/gtest.h>

using namespace PreviewTables;

TEST(PadLightingPreview, WaveStepsSevenWheelPlacesPerLed)
{
    LedColourList leds(15);
    PadLightingPreview pad(leds, [] { return uint64_t{0}; });
    pad.SetLightState({0, 4, 0, 1, 1, 0, 0, 0});
    pad.StepWave();
    for (size_t i : {0u, 5u, 14u}) {
        // For LED i the wheel index is (phase 1 + 1 + 7 × i) mod 192, so LED 14 reads entry 100.
        const Rgb c = ColourWheel()[(1 + 1 + 7 * i) % 192];
        EXPECT_EQ(leds.Get(i), (LedColour{c.r, c.g, c.b, 255})) << "LED " << i;
    }
}

TEST(PadLightingPreview, HeadsetWaveMovesThreePlacesWithOneColour)
{
    LedColourList leds(13);
    HeadsetLightingPreview headset(leds, [] { return uint64_t{0}; });
    headset.SetLightState({0, 4, 0, 1, 0, 7, 8, 9});
    headset.StepWave();
    EXPECT_EQ(headset.Phase(), 3);
    // LED 12 reads curve point (3 + 120) mod 96 = 27, at the fixed colour {7, 8, 9}.
    EXPECT_EQ(leds.Get(12), (LedColour{7, 8, 9, static_cast<uint8_t>(255 * WaveCurve()[(3 + 120) % 96] / 256)}));
    // fx 0 counts down by 3 per step: 3 → 0 → 93 in a 96-place cycle.
    headset.SetLightState({0, 4, 0, 0, 0, 7, 8, 9});
    headset.StepWave();
    headset.StepWave();
    EXPECT_EQ(headset.Phase(), 93);
}

TEST(PadLightingPreview, MarqueeMovesTheRingEverySecondCall)
{
    LedColourList leds(15);
    PadLightingPreview pad(leds, [] { return uint64_t{0}; });
    pad.SetLightState({7, 4, 0, 1, 0, 1, 2, 3});
    pad.StepMarquee();
    EXPECT_TRUE(pad.RingLit(1));
    EXPECT_EQ(leds.Get(1), (LedColour{1, 2, 3, 215}));
    EXPECT_EQ(leds.Get(14), (LedColour{1, 2, 3, 215}));  // the pair of LED 1
    pad.StepMarquee();
    EXPECT_TRUE(pad.RingLit(1));
    pad.StepMarquee();
    EXPECT_TRUE(pad.RingLit(2));
    // Three calls reached place 2; twelve more add six places, and 8 mod 8 is 0.
    for (int i = 0; i < 2 * 6; ++i)
        pad.StepMarquee();
    EXPECT_TRUE(pad.RingLit(0));  // eight places, then round again
}

TEST(PadLightingPreview, ReactiveIsARunningLightOverSingleLeds)
{
    LedColourList leds(15);
    PadLightingPreview pad(leds, [] { return uint64_t{0}; });
    pad.SetLightState({6, 4, 0, 1, 0, 5, 5, 5});
    pad.RunStep(PreviewStep::Reactive);
    // Unlike marquee, reactive lights single LEDs: LED 1 shows 215 while LED 14, its marquee pair,
    // stays dark.
    EXPECT_EQ(leds.Get(1).level, 215);
    EXPECT_EQ(leds.Get(14).level, 0);
    // 44 more calls at two per place bring the running light back round to place 0.
    for (int i = 0; i < 2 * 22; ++i)
        pad.RunStep(PreviewStep::Reactive);
    EXPECT_TRUE(pad.RingLit(0));
}
