#pragma once

#include "devices/lighting/CommonEffect.h"
#include "devices/lighting/PreviewTables.h"

#include <cstdint>

// The effect the same-mode action copied to every product: a common effect
// with the source product's brightness, speed, direction, multi-colour flag
// and colour.
struct SyncState {
    CommonEffect effect = CommonEffect::Breathing;
    uint8_t brightness = 0;
    uint8_t speed = 0;
    uint8_t direction = 0;
    uint8_t multiColor = 0;
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    bool operator==(const SyncState&) const = default;
};

// The shared rhythm of the held products: one step of the common effect
// gives the colour and level every held LED shows. The phases start at 0 and
// carry on across changes of the state.
class SyncLightAnimator {
public:
    struct Output {
        Rgb colour;
        uint8_t level = 0;
        bool operator==(const Output&) const = default;
    };

    // Counted ticks between two steps: 28, 23, 18, 13, 7 for speed 0 to 4
    // (a speed past 4 steps as 4).
    static unsigned Threshold(unsigned speed) { return PreviewTables::BlinkPeriod(speed); }
    // phase + n forwards (direction non-zero), 0 once that reaches modulus;
    // phase − n backwards, modulus − n when that would fall below 0.
    static unsigned StepPhase(unsigned direction, unsigned modulus, unsigned phase, unsigned n);

    // One step of state's effect at nowMs (the flash toggles by time).
    Output Step(const SyncState& state, uint64_t nowMs);

    uint8_t BreathingPhase() const { return m_breathing; }
    uint32_t ColourIndex() const { return m_colourIndex; }
    uint8_t SpectrumPhase() const { return m_spectrum; }
    bool FlashOn() const { return m_flashOn; }
    uint8_t FlashPosition() const { return m_flashPosition; }

private:
    Output Breathing(const SyncState& state);
    Output Flash(const SyncState& state, uint64_t nowMs);

    uint8_t m_breathing = 0;
    uint32_t m_colourIndex = 0;
    uint8_t m_spectrum = 0;
    bool m_flashOn = false;
    uint8_t m_flashPosition = 0;
    uint64_t m_flashToggledMs = 0;
};
