/*
 * Renders the keyboard lighting preview one step per call. StepEffect picks a routine by effect
 * number; each routine advances its phase and writes colours and levels into m_leds through
 * SetKey, SetGroup and SetAllKeys, which address keys by KeyboardLayout columns, rows and rings.
 * Phase, colour index and the per-key and per-group fades persist between steps. PrepareKeyState
 * resets the fades and randomises per-key state when the selected effect changes. The audio
 * routines read the look and targets that SetMusic and FireCentre write under Mutex().
 */
#include "devices/lighting/KeyboardLightingPreview.h"

#include <algorithm>

using namespace PreviewTables;

namespace {
using KL = KeyboardLayout;
// Per-key breathing phases wrap at 192 steps; StepKeyPhases scales a phase onto the breathing
// curve.
constexpr unsigned kKeyPhaseModulus = 192;
} // namespace

// The fallback of 0 covers a Group value outside the enumerators, so loops over such a group draw
// nothing.
size_t KeyboardLightingPreview::GroupCount(Group group)
{
    switch (group) {
    case Group::Column: return KL::kColumns;
    case Group::Row: return KL::kRows;
    case Group::Ring: return KL::kRings;
    }
    return 0;
}

// Dropping kNoKey and indices past the LED buffer lets callers pass table places straight through
// without checking them.
void KeyboardLightingPreview::SetKey(uint8_t key, Rgb colour, uint8_t level)
{
    if (key != KL::kNoKey && key < m_leds.Size())
        m_leds.Set(key, colour, level);
}

// The index must be below GroupCount(group); it is not checked here. Row r takes place r of every
// column, so a row spans all 23 columns, with kNoKey gaps skipped by SetKey.
void KeyboardLightingPreview::SetGroup(Group group, size_t index, Rgb colour, uint8_t level)
{
    switch (group) {
    case Group::Column:
        for (uint8_t key : KL::Columns()[index])
            SetKey(key, colour, level);
        break;
    case Group::Row:
        for (const auto& column : KL::Columns())
            SetKey(column[index], colour, level);
        break;
    case Group::Ring:
        for (uint8_t key : KL::Rings()[index])
            SetKey(key, colour, level);
        break;
    }
}

void KeyboardLightingPreview::SetAllKeys(Rgb colour, uint8_t level) { m_leds.SetAll(colour, level); }

// Runs its body only on the first step after the selected effect changes. Phases and colours are
// drawn uniformly over the wheel so keys start out of step.
void KeyboardLightingPreview::PrepareKeyState()
{
    if (m_keyStateEffect == m_light.selectItem)
        return;
    m_keyStateEffect = m_light.selectItem;
    m_ringFades.fill(0);
    m_groupFades.fill(0);
    std::uniform_int_distribution<unsigned> wheel(0, kWheelColours - 1);
    for (size_t k = 0; k < m_keyPhase.size(); ++k) {
        m_keyPhase[k] = static_cast<uint8_t>(wheel(Random()));
        m_keyColour[k] = static_cast<uint8_t>(wheel(Random()));
    }
}

// StepWave draws the same column wave as effect 1.
void KeyboardLightingPreview::StepWave() { StepCurve(Group::Column, 7, 7); }

void KeyboardLightingPreview::StepMarquee() { StepEffect(m_light.selectItem); }

// Effect numbers with no case, such as 0 and 19, leave the LEDs as they are. PrepareKeyState
// always compares against the selected effect, not the effect argument.
void KeyboardLightingPreview::StepEffect(unsigned effect)
{
    PrepareKeyState();
    switch (effect) {
    case 1: StepCurve(Group::Column, 7, 7); break;
    case 2: StepCurve(Group::Ring, 16, 8); break;
    case 3: StepDiagonal(); break;
    case 4: StepSpectrum(); break;
    case 5: StepBreathingKeys(); break;
    case 6: StepStaticRings(); break;
    case 7:
    case 25: StepRunner(Group::Column); break;
    case 8: StepRunner(Group::Row); break;
    case 9: StepRunner(Group::Ring); break;
    case 10: StepRandomKeys(6, true); break;
    case 11: StepRandomKeys(3, false); break;
    case 12: StepCurve(Group::Row, 24, 24); break;
    case 13: StepGroupBreathing(Group::Column, 4); break;
    case 14: StepRain(); break;
    case 15: StepCurve(Group::Row, 32, 16); break;
    case 16: StepBounce(); break;
    case 17: StepFill(); break;
    case 18: StepColumnFlash(); break;
    case 20: StepCustomColours(); break;
    case 21: StepGroupBreathing(Group::Ring, 10); break;
    case 22: StepKeyPhases(); break;
    case 23: StepFlash(); break;
    case 24: StepAlternate(); break;
    case 26: StepBreathingFixed(); break;
    case 27: StepFlashFixed(); break;
    case 28: StepOff(); break;
    case kAudioEffect: StepAudio(); break;
    case kStreamEffect: StepStreamFlow(); break;
    default: break;
    }
}

// Group g gets wheel[phase + 1 + wheelStep·g] with multi-colour, else the
// state colour at the level of wave curve[phase + 1 + curveStep·g].
void KeyboardLightingPreview::StepCurve(Group group, unsigned wheelStep, unsigned curveStep)
{
    // StepPhase's modulus follows the mode, wheel length or wave length, so toggling multi-colour
    // changes the phase range. Example: with phase 10, column 3 reads index 10 + 1 + 7·3 = 32,
    // modulo the wheel length.
    const bool multi = m_light.multiColor != 0;
    m_phase = StepPhase(m_light.fx, multi ? kWheelColours : kWaveEntries, m_phase);
    for (size_t g = 0; g < GroupCount(group); ++g) {
        if (multi)
            SetGroup(group, g, ColourWheel()[(m_phase + 1 + wheelStep * g) % kWheelColours], Level(m_light.light));
        else
            SetGroup(group, g, StateColour(),
                     ScaledLevel(m_light.light, WaveCurve()[(m_phase + 1 + curveStep * g) % kWaveEntries]));
    }
}

void KeyboardLightingPreview::StepDiagonal()
{
    const bool multi = m_light.multiColor != 0;
    // The offset grows both to the right (by column) and downwards (by row), so the colour or
    // level bands run diagonally across the keys.
    m_phase = StepPhase(m_light.fx, multi ? kWheelColours : kWaveEntries, m_phase);
    for (size_t c = 0; c < KL::kColumns; ++c)
        for (size_t r = 0; r < KL::kRows; ++r) {
            const uint8_t key = KL::Columns()[c][r];
            if (multi)
                SetKey(key, ColourWheel()[(m_phase + 7 * c + 24 * r) % kWheelColours], Level(m_light.light));
            else
                SetKey(key, StateColour(),
                       ScaledLevel(m_light.light, WaveCurve()[(m_phase + 4 * c + 12 * r) % kWaveEntries]));
        }
}

void KeyboardLightingPreview::StepBreathingKeys()
{
    // One level drives the whole keyboard; in multi-colour mode only the hue differs, with column
    // c taking wheel entry 7c.
    m_phase = StepPhase(m_light.fx, kBreathingEntries, m_phase);
    const uint8_t level = ScaledLevel(m_light.light, BreathingCurve()[m_phase]);
    if (!m_light.multiColor) {
        SetAllKeys(StateColour(), level);
        return;
    }
    for (size_t c = 0; c < KL::kColumns; ++c)
        SetGroup(Group::Column, c, ColourWheel()[(7 * c) % kWheelColours], level);
}

void KeyboardLightingPreview::StepStaticRings()
{
    const uint8_t level = Level(m_light.light);
    if (!m_light.multiColor) {
        SetAllKeys(StateColour(), level);
        return;
    }
    // Keys outside the rings take the outermost ring's colour.
    SetAllKeys(ColourWheel()[150 - 12 * (KL::kRings - 1)], level);
    for (size_t r = 0; r < KL::kRings; ++r)
        SetGroup(Group::Ring, r, ColourWheel()[150 - 12 * r], level);
}

// A lit group runs across the keyboard leaving a fading trail.
void KeyboardLightingPreview::StepRunner(Group group)
{
    const size_t count = GroupCount(group);
    // m_phase is shared with effects of other ranges, so it is reduced first; for example, a phase
    // of 40 becomes 17 for 23 columns.
    m_phase = StepPhase(m_light.fx, static_cast<unsigned>(count), static_cast<uint8_t>(m_phase % count));
    m_colourIndex = static_cast<uint8_t>((m_colourIndex + 1u) % kWheelColours);
    for (size_t g = 0; g < count; ++g)
        m_groupFades[g] = DecayFade(m_groupFades[g], false);
    // The head is set after decaying every group, so it shows at full level while the groups it
    // left fade behind it.
    m_groupFades[m_phase] = 255;
    for (size_t g = 0; g < count; ++g)
        SetGroup(group, g, EffectColour(static_cast<unsigned>(m_colourIndex + 8 * g)), ScaledLevel(m_light.light, m_groupFades[g]));
}

void KeyboardLightingPreview::PaintKeyFades(bool ownColours)
{
    // With ownColours each key keeps its own wheel colour; otherwise every key shows the shared
    // colour index.
    for (size_t k = 0; k < KL::kLogicalKeys; ++k) {
        m_fades[k] = DecayFade(m_fades[k], false);
        const Rgb colour = ownColours ? ColourWheel()[m_keyColour[k]] : EffectColour(m_colourIndex);
        SetKey(static_cast<uint8_t>(k), colour, ScaledLevel(m_light.light, m_fades[k]));
    }
}

void KeyboardLightingPreview::StepRandomKeys(unsigned keys, bool ownColours)
{
    std::uniform_int_distribution<unsigned> key(0, KL::kLogicalKeys - 1);
    std::uniform_int_distribution<unsigned> wheel(0, kWheelColours - 1);
    for (size_t k = 0; k < KL::kLogicalKeys; ++k)
        m_fades[k] = DecayFade(m_fades[k], false);
    // A key drawn twice in one step is lit once, with the colour of its last draw, so fewer than
    // `keys` new keys may light.
    for (unsigned i = 0; i < keys; ++i) {
        const unsigned k = key(Random());
        m_fades[k] = 255;
        m_keyColour[k] = static_cast<uint8_t>(wheel(Random()));
    }
    for (size_t k = 0; k < KL::kLogicalKeys; ++k) {
        const Rgb colour = ownColours ? ColourWheel()[m_keyColour[k]] : EffectColour(m_keyColour[k]);
        SetKey(static_cast<uint8_t>(k), colour, ScaledLevel(m_light.light, m_fades[k]));
    }
}

void KeyboardLightingPreview::StepGroupBreathing(Group group, unsigned offset)
{
    m_phase = StepPhase(m_light.fx, kBreathingEntries, m_phase);
    // Group g reads the breathing curve offset·g steps ahead, giving a travelling breath; the
    // colour offset is 12g.
    for (size_t g = 0; g < GroupCount(group); ++g)
        SetGroup(group, g, EffectColour(static_cast<unsigned>(12 * g)),
                 ScaledLevel(m_light.light, BreathingCurve()[(m_phase + offset * g) % kBreathingEntries]));
}

// Each column drops one lit key down its rows.
void KeyboardLightingPreview::StepRain()
{
    m_phase = StepPhase(m_light.fx, KL::kRows, static_cast<uint8_t>(m_phase % KL::kRows));
    for (size_t c = 0; c < KL::kColumns; ++c) {
        // Column c's drop sits at row (phase + 2c) mod 6, so neighbouring columns are two rows
        // apart.
        const uint8_t key = KL::Columns()[c][(m_phase + 2 * c) % KL::kRows];
        if (key != KL::kNoKey)
            m_fades[key] = 255;
    }
    // The new drops are set to 255 and then decayed once by PaintKeyFades, so they first show at
    // DecayFade(255).
    PaintKeyFades(false);
}

// A bar of one column sweeps to the far side and back.
void KeyboardLightingPreview::StepBounce()
{
    constexpr unsigned kPath = 2 * (KL::kColumns - 1);
    m_phase = StepPhase(m_light.fx, kPath, static_cast<uint8_t>(m_phase % kPath));
    if (m_phase == 0)
        m_colourIndex = static_cast<uint8_t>((m_colourIndex + 16u) % kWheelColours);
    // The path is 44 steps: phases 0–22 light columns 0–22, and phases 23–43 light 44 − phase, so
    // phase 30 lights column 14. The colour moves on by 16 each time the phase returns to 0.
    const size_t lit = m_phase < KL::kColumns ? m_phase : kPath - m_phase;
    for (size_t c = 0; c < KL::kColumns; ++c)
        SetGroup(Group::Column, c, EffectColour(m_colourIndex), c == lit ? Level(m_light.light) : 0);
}

// Columns light one by one, then go dark one by one.
void KeyboardLightingPreview::StepFill()
{
    constexpr unsigned kPath = 2 * KL::kColumns;
    m_phase = StepPhase(m_light.fx, kPath, static_cast<uint8_t>(m_phase % kPath));
    for (size_t c = 0; c < KL::kColumns; ++c) {
        // Phase 10 lights columns 0–10. Phase 30 lights columns 8–22, those above 30 − 23 = 7.
        // Phase 45 lights none.
        const bool lit = m_phase < KL::kColumns ? c <= m_phase : c > m_phase - KL::kColumns;
        SetGroup(Group::Column, c, EffectColour(static_cast<unsigned>(7 * c)), lit ? Level(m_light.light) : 0);
    }
}

void KeyboardLightingPreview::StepColumnFlash()
{
    std::uniform_int_distribution<unsigned> column(0, KL::kColumns - 1);
    // Places of kNoKey are skipped before indexing m_fades, which holds only real keys.
    for (uint8_t key : KL::Columns()[column(Random())])
        if (key != KL::kNoKey)
            m_fades[key] = 255;
    m_colourIndex = static_cast<uint8_t>((m_colourIndex + 3u) % kWheelColours);
    PaintKeyFades(false);
}

// The custom colours stay as set; only the level follows the brightness.
void KeyboardLightingPreview::StepCustomColours()
{
    // Each LED's stored colour is written back unchanged with the current level, so only
    // brightness follows the settings.
    const uint8_t level = Level(m_light.light);
    for (size_t k = 0; k < m_leds.Size(); ++k) {
        const LedColour c = m_leds.Get(k);
        m_leds.Set(k, {c.r, c.g, c.b}, level);
    }
}

void KeyboardLightingPreview::StepKeyPhases()
{
    std::uniform_int_distribution<unsigned> wheel(0, kWheelColours - 1);
    for (size_t k = 0; k < KL::kLogicalKeys; ++k) {
        // Each key advances one step regardless of the speed setting. Reaching 0 after a wrap
        // gives the key a new random colour for its next breath.
        m_keyPhase[k] = StepPhase(1, kKeyPhaseModulus, m_keyPhase[k]);
        if (m_keyPhase[k] == 0)
            m_keyColour[k] = static_cast<uint8_t>(wheel(Random()));
        // Phase 96 of 192 reads the curve's middle entry.
        const uint8_t curve = BreathingCurve()[m_keyPhase[k] * kBreathingEntries / kKeyPhaseModulus];
        SetKey(static_cast<uint8_t>(k), EffectColour(m_keyColour[k]), ScaledLevel(m_light.light, curve));
    }
}

// A checkerboard swaps its two colours at the blink period.
void KeyboardLightingPreview::StepAlternate()
{
    // The (c + r) parity picks the checkerboard square, and m_blinkOn decides which parity shows
    // the first colour. Without multi-colour the second colour is black; with it, the second
    // colour is 96 wheel entries ahead.
    if (BlinkDue())
        m_colourIndex = static_cast<uint8_t>((m_colourIndex + 16u) % kWheelColours);
    const Rgb first = EffectColour(m_colourIndex);
    const Rgb second = m_light.multiColor ? ColourWheel()[(m_colourIndex + 96u) % kWheelColours] : Rgb{};
    const uint8_t level = Level(m_light.light);
    for (size_t c = 0; c < KL::kColumns; ++c)
        for (size_t r = 0; r < KL::kRows; ++r)
            SetKey(KL::Columns()[c][r], ((c + r) % 2 == 0) == m_blinkOn ? first : second, level);
}

// Bright fades fall fastest: 24 a step at 128 and above, 16 from 64, 8 from 8, and anything below
// 8 drops to 0 without wrapping.
uint8_t KeyboardLightingPreview::DecayAudioFade(uint8_t level)
{
    if (level >= 128)
        return static_cast<uint8_t>(level - 24);
    if (level >= 64)
        return static_cast<uint8_t>(level - 16);
    return static_cast<uint8_t>(level >= 8 ? level - 8 : 0);
}

void KeyboardLightingPreview::FireCentre()
{
    // Ring 0 is lit at full level and the hue moves on by 16; StepAudioRipple then carries the
    // light outward ring by ring.
    std::lock_guard lock(Mutex());
    m_ringFades[0] = 255;
    m_colourIndex = static_cast<uint8_t>((m_colourIndex + 16u) % kWheelColours);
}

void KeyboardLightingPreview::SetMusic(const MusicLook& look, std::span<const int32_t> bands)
{
    // height maps a band clamped to [0, kLoudBand] onto 0–255, so a band of kLoudBand / 2 gives
    // 127.
    const auto height = [](int64_t band) {
        return static_cast<uint8_t>(std::clamp<int64_t>(band, 0, kLoudBand) * 255 / kLoudBand);
    };
    std::lock_guard lock(Mutex());
    m_music = look;
    // The look is replaced even when no bands came, and the previous targets stay.
    if (bands.empty())
        return;
    int64_t sum = 0;
    for (const int32_t band : bands)
        sum += band;
    m_loudTarget = height(sum / static_cast<int64_t>(bands.size()));
    for (size_t c = 0; c < m_barTargets.size(); ++c)
        m_barTargets[c] = height(bands[c * bands.size() / m_barTargets.size()]);
}

void KeyboardLightingPreview::StepAudio()
{
    // Every mode other than ripple and pulse, including rainbow, draws bars.
    switch (m_music.mode) {
    case kRippleMode: StepAudioRipple(); break;
    case kPulseMode: StepAudioPulse(); break;
    default: StepAudioBars(); break;
    }
}

Rgb KeyboardLightingPreview::MusicColour(unsigned wheelIndex) const
{
    // Rainbow mode or colour cycling takes the wheel entry; otherwise the foreground is used. Both
    // pass through the mix weights.
    if (m_music.mode == kRainbowMode || m_music.colourCycle)
        return Mixed(ColourWheel()[wheelIndex % kWheelColours]);
    return Mixed(m_music.foreground);
}

Rgb KeyboardLightingPreview::Mixed(Rgb colour) const
{
    const auto weigh = [](uint8_t channel, uint8_t level) {
        // A mix level at or above kMaxMix keeps the channel, and 0 blacks it out.
        return static_cast<uint8_t>(channel * std::min(level, kMaxMix) / kMaxMix);
    };
    return {weigh(colour.r, m_music.mix[0]), weigh(colour.g, m_music.mix[1]), weigh(colour.b, m_music.mix[2])};
}

namespace {
// A bar or the pulse jumps up with the music and falls back by this much a step.
constexpr uint8_t kMusicFall = 6;
// Example: shown 200 with target 0 gives 194; shown 4 gives 0; any higher target is taken at once.
uint8_t Follow(uint8_t shown, uint8_t target) { return std::max<uint8_t>(target, shown > kMusicFall ? shown - kMusicFall : 0); }
} // namespace

// Column c shows the band of its place; its keys from the bottom row up to
// the bar's height take the foreground colour, the others the background.
void KeyboardLightingPreview::StepAudioBars()
{
    const uint8_t full = Level(m_light.light);
    for (size_t c = 0; c < KL::kColumns; ++c) {
        m_bars[c] = Follow(m_bars[c], m_barTargets[c]);
        // The number of lit rows rounds up, so a bar of 1 lights one row, 128 lights four and 255
        // lights all six.
        const size_t lit = (static_cast<size_t>(m_bars[c]) * KL::kRows + 254) / 255;
        const KL::Column& column = KL::Columns()[c];
        for (size_t r = 0; r < KL::kRows; ++r) {
            // Rows count from the top, so the lit rows are the bottom `lit` ones. In rainbow mode
            // unlit keys go dark instead of showing the background.
            const bool on = KL::kRows - r <= lit;
            SetKey(column[r], on ? MusicColour(static_cast<unsigned>(8 * c)) : m_music.background,
                   on || m_music.mode != kRainbowMode ? full : 0);
        }
    }
}

// Every key takes the foreground colour at the loudness.
void KeyboardLightingPreview::StepAudioPulse()
{
    m_loud = Follow(m_loud, m_loudTarget);
    // When the followed loudness reaches 0 the background shows at full level, and the colour
    // phase does not advance.
    if (m_loud == 0) {
        SetAllKeys(m_music.background, Level(m_light.light));
        return;
    }
    m_phase = StepPhase(1, kWheelColours, m_phase);
    SetAllKeys(MusicColour(m_phase), ScaledLevel(m_light.light, m_loud));
}

// Each step the ripple moves one ring outwards and fades; between audio
// deliveries the keyboard goes dark.
void KeyboardLightingPreview::StepAudioRipple()
{
    // Walking outward from the last ring lets each ring read its inner neighbour before that
    // neighbour decays in this step, so a 255 in ring 0 reaches ring 1 undimmed on the next step.
    for (size_t r = m_ringFades.size() - 1; r > 0; --r)
        m_ringFades[r] = std::max(DecayAudioFade(m_ringFades[r]), m_ringFades[r - 1]);
    m_ringFades[0] = DecayAudioFade(m_ringFades[0]);
    // Clearing first keeps keys that belong to no ring dark.
    SetAllKeys({}, 0);
    for (size_t r = 0; r < KL::kRings; ++r)
        SetGroup(Group::Ring, r, Mixed(EffectColour(static_cast<unsigned>(m_colourIndex + 16 * r))),
                 ScaledLevel(m_light.light, m_ringFades[r]));
}

// The colours of the wheel flow across the columns.
void KeyboardLightingPreview::StepStreamFlow()
{
    // Column c reads the wheel 8c entries ahead of the phase, so the colours move across the
    // columns as the phase advances.
    m_phase = StepPhase(m_light.fx, kWheelColours, m_phase);
    for (size_t c = 0; c < KL::kColumns; ++c)
        SetGroup(Group::Column, c, ColourWheel()[(m_phase + 8 * c) % kWheelColours], Level(m_light.light));
}
