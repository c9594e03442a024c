/*
 * Runs one pass of each present per-LED record against that LED's own state; the optional clock
 * gives milliseconds for the flash mode, and without one the time reads 0.
 */
#include "devices/lighting/LedRegionSteps.h"

#include "devices/lighting/PreviewTables.h"

using namespace PreviewTables;

void LedRegionSteps::Reset() { m_state.fill({}); }

bool LedRegionSteps::Step(std::span<const LightInfoRecord> records, LedColourList& leds)
{
    bool any = false;
    const uint64_t now = m_clock ? m_clock() : 0;
    // The pass stops at the shortest of the records, the state array and the LED list; an absent
    // record leaves its LED as it was last set.
    for (size_t i = 0; i < records.size() && i < kMaxLeds && i < leds.Size(); ++i) {
        const LightInfoRecord& r = records[i];
        if (!r.present)
            continue;
        any = true;
        LedState& s = m_state[i];
        // The lambda is called after the mode has updated the colour index, so it shows the new
        // colour.
        const auto colour = [&] { return r.multiColor ? ColourWheel()[s.colourIndex] : Rgb{r.red, r.green, r.blue}; };
        switch (r.selectItem) {
        case 0:
            // The phase moves speed + 4 entries a pass, modulo 256, and restarts at 0 with the
            // next wheel colour once it passes the breathing curve.
            s.phase = static_cast<uint8_t>(s.phase + r.speed + 4);
            if (s.phase >= kBreathingEntries) {
                s.phase = 0;
                ++s.colourIndex;
                if (s.colourIndex > kWheelColours)
                    s.colourIndex = kWheelColours - 1;
            }
            leds.Set(i, colour(), ScaledLevel(r.light, BreathingCurve()[s.phase]));
            break;
        case 1: leds.Set(i, {r.red, r.green, r.blue}, Level(r.light)); break;
        case 2:
            // A fresh state toggles on its first pass whatever the clock says; after that it
            // toggles every BlinkPeriod(speed) × 200 ms, and each toggle moves the colour 14 wheel
            // steps.
            if (!s.toggled || now - s.lastToggle >= static_cast<uint64_t>(BlinkPeriod(r.speed)) * 200) {
                s.toggled = true;
                s.on = !s.on;
                s.lastToggle = now;
                s.colourIndex = static_cast<uint8_t>(s.colourIndex + 14);
                if (s.colourIndex > kWheelColours - 1)
                    s.colourIndex = 0;
            }
            if (s.on)
                leds.Set(i, colour(), Level(r.light));
            else
                leds.Set(i, {}, 0);
            break;
        case 3:
            // Here the speed counts passes, not milliseconds: every BlinkPeriod(speed) passes the
            // colour moves one wheel step.
            if (++s.counter >= BlinkPeriod(r.speed)) {
                s.counter = 0;
                ++s.colourIndex;
                if (s.colourIndex > kWheelColours - 1)
                    s.colourIndex = 0;
            }
            leds.Set(i, ColourWheel()[s.colourIndex], Level(r.light));
            break;
        // Mode 4 and any unknown mode turn the LED off.
        default: leds.Set(i, {}, 0); break;
        }
    }
    return any;
}
