/*
 * Lays the shared wave and running-light steps over the mouse's seven LED columns, each column
 * taking one shared colour and level.
 */
#include "devices/lighting/MouseLightingPreview.h"

using namespace PreviewTables;

namespace {
constexpr uint8_t kNo = 0xFF;
constexpr std::array<std::array<uint8_t, 3>, 7> kColumns{
    {{0, 13, kNo}, {1, 12, kNo}, {2, 11, kNo}, {3, 10, kNo}, {4, 9, kNo}, {5, 8, kNo}, {6, 14, 7}}};
} // namespace

void MouseLightingPreview::StepWave()
{
    const bool multi = m_light.multiColor != 0;
    m_phase = StepPhase(m_light.fx, multi ? kWheelColours : kWaveEntries, m_phase);
    // Columns read entries 7 apart, offset by 1 and wrapped by the table's size: at phase 0,
    // column 6 reads entry 43.
    for (size_t c = 0; c < kColumns.size(); ++c) {
        if (multi)
            SetColumn(kColumns[c], ColourWheel()[(m_phase + 1 + 7 * c) % kWheelColours], Level(m_light.light));
        else
            SetColumn(kColumns[c], StateColour(),
                      ScaledLevel(m_light.light, WaveCurve()[(m_phase + 1 + 7 * c) % kWaveEntries]));
    }
}

void MouseLightingPreview::StepMarquee()
{
    m_phase = StepPhase(m_light.fx, kWheelColours, m_phase);
    // Fades are lit from the ring's places before it turns, so this call paints the old places and
    // the turned ring lights them on the next call.
    LightRing(kRingPositions);
    RotateRing(kRingPositions);
    PaintRunningColumns(kColumns);
}
