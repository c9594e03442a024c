/*
 * Holds each device kind's pacing: a dispatch table from effect index to step, the fine or coarse
 * tick choice and, for the keyboard, per-effect threshold rows. The preview thread asks StepFor
 * for the step and, when it is thresholded, Threshold for the ticks it waits.
 */
#include "devices/lighting/PreviewSchedule.h"

#include "devices/lighting/PreviewTables.h"

namespace {
using S = PreviewStep;
// Effect 6 maps to Reactive, the index LightingPreview names kReactiveEffect.
constexpr std::array<PreviewStep, 10> kMouseDispatch{S::Breathing, S::Spectrum, S::Static,          S::Off,
                                                     S::Flash,     S::Marquee,  S::Reactive,        S::BreathingFixed,
                                                     S::FlashFixed, S::Wave};
// Pad effects 5 and 9 play the light list, as does every index past 9.
constexpr std::array<PreviewStep, 10> kPadDispatch{S::Wave,      S::Spectrum, S::Breathing, S::Static,  S::Flash,
                                                   S::LightList, S::Reactive, S::Marquee,   S::Off,     S::LightList};
// The keyboard's own steps are reached through the layout slot StepMarquee,
// which picks the step by the effect index; effect 1 is its wave.
constexpr std::array<PreviewStep, 31> kKeyboardDispatch{
    S::LightList, S::Wave,      S::Marquee,  S::Marquee,     S::Spectrum, S::Marquee,    S::Marquee,
    S::Marquee,   S::Marquee,   S::Marquee,  S::Marquee,     S::Marquee,  S::Marquee,    S::Marquee,
    S::Marquee,   S::Marquee,   S::Marquee,  S::Marquee,     S::Marquee,  S::LightList,  S::Marquee,
    S::Marquee,   S::Marquee,   S::Flash,    S::Marquee,     S::Marquee,  S::BreathingFixed,
    S::FlashFixed, S::Off,      S::Marquee,  S::Marquee};
// Effects 16 and 18 wait 3 ticks at any speed; effect 30 waits 1 tick at speed 0 and steps on
// every pass at any other speed.
constexpr std::array<PreviewSchedule::ThresholdRow, 4> kKeyboardRows{{
    {16, {3, 3, 3, 3, 3}, 3},
    {18, {3, 3, 3, 3, 3}, 3},
    {29, {2, 2, 2, 2, 2}, 2},  // the audio-driven effect steps every 2 ticks
    {30, {1, 0, 0, 0, 0}, 0},
}};
} // namespace

uint8_t PreviewSchedule::Threshold(unsigned speed) const
{
    return fineTicks ? PreviewTables::FineThreshold(speed) : PreviewTables::CoarseThreshold(speed);
}

uint8_t PreviewSchedule::Threshold(unsigned effect, unsigned speed) const
{
    // The first row for the effect wins and a speed past its five entries takes beyond; with no
    // row the kind's speed table applies, so keyboard effect 2 at speed 1 waits 8 ticks.
    for (const ThresholdRow& row : thresholdRows)
        if (row.effect == effect)
            return speed < row.bySpeed.size() ? row.bySpeed[speed] : row.beyond;
    return Threshold(speed);
}

PreviewStep PreviewSchedule::StepFor(unsigned effect, bool& thresholded) const
{
    // An index past the table plays the light list unthresholded, so it steps on every pass; mouse
    // effect 12 does.
    thresholded = effect < dispatch.size();
    return thresholded ? dispatch[effect] : PreviewStep::LightList;
}

const PreviewSchedule& PreviewSchedule::Mouse()
{
    // Each schedule is a function-local static, built once on first call, and callers keep
    // references to it.
    static const PreviewSchedule schedule{"MS灯光线程设定退出", true, kMouseDispatch, {}};
    return schedule;
}

const PreviewSchedule& PreviewSchedule::MousePad()
{
    static const PreviewSchedule schedule{"MS灯光线程设定退出", false, kPadDispatch, {}};
    return schedule;
}

// The headset gets the pad's schedule object itself, exit line included.
const PreviewSchedule& PreviewSchedule::Headset() { return MousePad(); }

const PreviewSchedule& PreviewSchedule::Keyboard()
{
    static const PreviewSchedule schedule{"KB灯光线程设定退出", true, kKeyboardDispatch, kKeyboardRows};
    return schedule;
}
