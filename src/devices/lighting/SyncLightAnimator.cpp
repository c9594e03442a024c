/*
 * Animates one colour and level from a common effect state, keeping its breathing, spectrum, flash
 * and colour phases between calls. Step picks the effect; Breathing and Flash hold their own
 * rules, and Flash is paced by the caller's clock.
 */
#include "devices/lighting/SyncLightAnimator.h"

namespace {

constexpr unsigned kFlashStep = 14;
constexpr unsigned kColourStep = 16;
constexpr uint64_t kBlinkUnitMs = 200;

Rgb ColourOf(const SyncState& state) { return {state.red, state.green, state.blue}; }

} // namespace

// Moves n places. Forward, an overshoot lands on 0 instead of wrapping; backward, a phase below n
// lands on modulus - n. With 192 and 16, 184 goes to 0 and 8 goes to 176.
unsigned SyncLightAnimator::StepPhase(unsigned direction, unsigned modulus, unsigned phase, unsigned n)
{
    if (modulus == 0)
        return 0;
    if (direction != 0) {
        const unsigned next = phase + n;
        return next >= modulus ? 0 : next;
    }
    return phase < n ? modulus - n : phase - n;
}

SyncLightAnimator::Output SyncLightAnimator::Step(const SyncState& state, uint64_t nowMs)
{
    using namespace PreviewTables;
    switch (state.effect) {
    case CommonEffect::Breathing: return Breathing(state);
    case CommonEffect::Static: return {ColourOf(state), Level(state.brightness)};
    case CommonEffect::Flash: return Flash(state, nowMs);
    case CommonEffect::Spectrum:
        // Always forwards, whatever the direction.
        m_spectrum = static_cast<uint8_t>(StepPhase(1, kWheelColours, m_spectrum, 1));
        return {ColourWheel()[m_spectrum], Level(state.brightness)};
    // Off and any effect not listed give a value-initialised Output.
    case CommonEffect::Off: break;
    }
    return {};
}

SyncLightAnimator::Output SyncLightAnimator::Breathing(const SyncState& state)
{
    using namespace PreviewTables;
    m_breathing = static_cast<uint8_t>(StepPhase(state.direction, kBreathingEntries, m_breathing, 1));
    Rgb colour = ColourOf(state);
    if (state.multiColor != 0) {
        // The colour moves 16 wheel places on each call whose phase is 0 or 1, where the curve is
        // darkest.
        if (m_breathing <= 1)
            m_colourIndex = StepPhase(1, kWheelColours, m_colourIndex, kColourStep);
        colour = ColourWheel()[m_colourIndex % kWheelColours];
    }
    return {colour, ScaledLevel(state.brightness, BreathingCurve()[m_breathing])};
}

SyncLightAnimator::Output SyncLightAnimator::Flash(const SyncState& state, uint64_t nowMs)
{
    using namespace PreviewTables;
    // Speed 0 toggles every 5600 ms and speed 4 every 1400 ms; each toggle, to on or to off, moves
    // the flash colour 14 wheel places.
    const uint64_t period = static_cast<uint64_t>(BlinkPeriod(state.speed)) * kBlinkUnitMs;
    if (nowMs - m_flashToggledMs >= period) {
        m_flashOn = !m_flashOn;
        m_flashToggledMs = nowMs;
        m_flashPosition = static_cast<uint8_t>(StepPhase(1, kWheelColours, m_flashPosition, kFlashStep));
    }
    if (!m_flashOn)
        return {};
    const Rgb colour = state.multiColor != 0 ? ColourWheel()[m_flashPosition] : ColourOf(state);
    return {colour, Level(state.brightness)};
}
