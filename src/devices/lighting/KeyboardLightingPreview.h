#pragma once

#include "devices/lighting/KeyboardLayout.h"
#include "devices/lighting/LightingPreview.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// The keyboard's preview: one LED per logical key, animated over the columns,
// rows and rings of the keyboard picture. The keyboard's own steps (one per
// effect index) come through the layout slot StepMarquee, which picks the
// step of the current effect; StepWave is its effect 1.
class KeyboardLightingPreview : public LightingPreview {
public:
    using LightingPreview::LightingPreview;

    static constexpr uint8_t kAudioEffect = 29;
    static constexpr uint8_t kStreamEffect = 30;

    void StepWave() override;
    void StepMarquee() override;

    // The keyboard step of effect `effect` (1..30; others leave the LEDs alone).
    void StepEffect(unsigned effect);

    // The audio-driven ripple starts again at the centre key.
    void FireCentre();

    // How the audio effect shows the music (the keyboard's audio lighting):
    // ripples on the beat; bars of the 25 bands over the columns, rising from
    // the bottom row in the foreground colour over the background colour
    // (rainbow colours in the mode without colours); or every key pulsing
    // with the loudness. The music group's levels weight the red, green and
    // blue of the light the music puts on the keys (kMaxMix shows a channel
    // as it is, 0 leaves it out); the background stays as chosen.
    static constexpr uint8_t kMaxMix = 9;
    struct MusicLook {
        uint8_t mode = 0;
        Rgb foreground{};
        Rgb background{};
        bool colourCycle = false;  // the foreground follows the colour wheel
        std::array<uint8_t, 3> mix{kMaxMix, kMaxMix, kMaxMix};
    };
    static constexpr uint8_t kPulseMode = 1;
    static constexpr uint8_t kRippleMode = 2;
    static constexpr uint8_t kRainbowMode = 3;
    // A band this loud fills its column.
    static constexpr int32_t kLoudBand = 2000;
    // The look and the bands of one delivery.
    void SetMusic(const MusicLook& look, std::span<const int32_t> bands);
    // The height of column c's bar, 0 to 255.
    uint8_t Bar(size_t column) const { return column < m_bars.size() ? m_bars[column] : 0; }

    // Fade of one effect-29 ring.
    uint8_t RingFade(size_t ring) const { return ring < m_ringFades.size() ? m_ringFades[ring] : 0; }
    uint8_t KeyPhase(size_t key) const { return key < m_keyPhase.size() ? m_keyPhase[key] : 0; }
    uint8_t KeyColourIndex(size_t key) const { return key < m_keyColour.size() ? m_keyColour[key] : 0; }

    // One decay step of an effect-29 ring.
    static uint8_t DecayAudioFade(uint8_t level);

private:
    enum class Group { Column, Row, Ring };
    static size_t GroupCount(Group group);

    void SetKey(uint8_t key, Rgb colour, uint8_t level);
    void SetGroup(Group group, size_t index, Rgb colour, uint8_t level);
    void SetAllKeys(Rgb colour, uint8_t level);
    void PrepareKeyState();

    void StepBreathingKeys();
    void StepStaticRings();
    void StepCurve(Group group, unsigned wheelStep, unsigned curveStep);
    void StepRunner(Group group);
    void StepDiagonal();
    void StepRandomKeys(unsigned keys, bool ownColours);
    void StepGroupBreathing(Group group, unsigned offset);
    void StepRain();
    void StepBounce();
    void StepFill();
    void StepColumnFlash();
    void StepCustomColours();
    void StepKeyPhases();
    void StepAlternate();
    void StepAudio();
    void StepAudioRipple();
    void StepAudioBars();
    void StepAudioPulse();
    // The music's foreground colour at a wheel position.
    Rgb MusicColour(unsigned wheelIndex) const;
    // `colour` weighted by the music group's levels.
    Rgb Mixed(Rgb colour) const;
    void StepStreamFlow();
    // Fades of single keys decay; every key shows its fade level.
    void PaintKeyFades(bool ownColours);

    std::array<uint8_t, KeyboardLayout::kLogicalKeys> m_keyPhase{};
    std::array<uint8_t, KeyboardLayout::kLogicalKeys> m_keyColour{};
    std::array<uint8_t, KeyboardLayout::kRings> m_ringFades{};
    std::array<uint8_t, KeyboardLayout::kColumns> m_groupFades{};
    int m_keyStateEffect = -1;
    MusicLook m_music{kRippleMode, {}, {}, false};  // until a delivery tells the look
    std::array<uint8_t, KeyboardLayout::kColumns> m_barTargets{};
    std::array<uint8_t, KeyboardLayout::kColumns> m_bars{};
    uint8_t m_loudTarget = 0;
    uint8_t m_loud = 0;
};
