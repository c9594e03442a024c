/*
 * Lays the wave, marquee and reactive steps over the pad's fifteen LEDs and gives the headset its
 * own wave on the same base. The marquee and the reactive chase share one call toggle, m_oddCall,
 * so the ring moves on every second call of either, while the columns decay and paint on every
 * call.
 */
#include "devices/lighting/PadLightingPreview.h"

using namespace PreviewTables;

namespace {
constexpr uint8_t kNo = 0xFF;
constexpr std::array<std::array<uint8_t, 3>, 7> kPairs{
    {{1, 14, kNo}, {2, 13, kNo}, {3, 12, kNo}, {4, 11, kNo}, {5, 10, kNo}, {6, 9, kNo}, {7, 8, kNo}}};

// Builds fifteen one-LED columns, column i holding only LED i, for the chase.
constexpr std::array<std::array<uint8_t, 3>, 15> MakeSingles()
{
    std::array<std::array<uint8_t, 3>, 15> singles{};
    for (uint8_t i = 0; i < 15; ++i)
        singles[i] = {i, kNo, kNo};
    return singles;
}
constexpr auto kSingles = MakeSingles();
} // namespace

void PadLightingPreview::StepWave()
{
    const bool multi = m_light.multiColor != 0;
    m_phase = StepPhase(m_light.fx, multi ? kWheelColours : kWaveEntries, m_phase);
    // Each LED reads an entry 7 places past its neighbour's, wrapped by the table's size.
    for (size_t i = 0; i < m_leds.Size(); ++i) {
        if (multi)
            m_leds.Set(i, ColourWheel()[(m_phase + 1 + 7 * i) % kWheelColours], Level(m_light.light));
        else
            m_leds.Set(i, StateColour(), ScaledLevel(m_light.light, WaveCurve()[(m_phase + 1 + 7 * i) % kWaveEntries]));
    }
}

void PadLightingPreview::StepMarquee()
{
    m_oddCall = !m_oddCall;
    if (m_oddCall) {
        LightRing(kMarqueePositions);
        RotateRing(kMarqueePositions);
    }
    PaintRunningColumns(kPairs);
}

void PadLightingPreview::StepReactive()
{
    m_oddCall = !m_oddCall;
    if (m_oddCall) {
        LightRing(kChasePositions);
        RotateRing(kChasePositions);
    }
    // Only as many single columns as the list has LEDs are painted, so fades set past the LED
    // count stay unseen.
    PaintRunningColumns(std::span(kSingles).first(std::min(kSingles.size(), m_leds.Size())));
}

void HeadsetLightingPreview::StepWave()
{
    const bool multi = m_light.multiColor != 0;
    // With multi-colour the phase moves one wheel place; without, it moves three wave entries per
    // call: forwards, phase 94 becomes 1, and backwards, 1 becomes 94.
    if (multi)
        m_phase = StepPhase(m_light.fx, kWheelColours, m_phase);
    else
        m_phase = static_cast<uint8_t>(m_light.fx ? (m_phase + 3u) % kWaveEntries : (m_phase + kWaveEntries - 3u) % kWaveEntries);
    // Multi-colour LEDs sit 16 wheel places apart, offset by 1; single-colour ones sit 10 curve
    // entries apart, with no offset.
    for (size_t i = 0; i < m_leds.Size(); ++i) {
        if (multi)
            m_leds.Set(i, ColourWheel()[(m_phase + 1 + 16 * i) % kWheelColours], Level(m_light.light));
        else
            m_leds.Set(i, StateColour(), ScaledLevel(m_light.light, WaveCurve()[(m_phase + 10 * i) % kWaveEntries]));
    }
}
