/*
 * Builds the editor panel layout for a layout kind and effect number from hand-written per-kind
 * tables. KindOf turns a device kind into a layout kind, and Of dispatches to the per-kind
 * function. An effect a function does not list gets a default EffectLayout, with every panel
 * disabled but the keyboard extras at their defaults: speed shown, colour enabled,
 * right-to-left/left-to-right texts.
 */
#include "devices/lighting/EffectLayout.h"

#include <initializer_list>

namespace {

// Linear membership test used to group effect numbers that share one layout row.
bool In(int effect, std::initializer_list<int> effects)
{
    for (const int e : effects)
        if (e == effect)
            return true;
    return false;
}

// Multi-colour, colour, palette, brightness, speed, direction, same mode.
EffectLayout Row(bool multi, bool colour, bool palette, bool brightness, bool speed, bool direction, bool same)
{
    // Arguments follow the field order of the comment above, so each table line reads as a row of
    // seven switches.
    EffectLayout layout;
    layout.multiColour = multi;
    layout.colour = colour;
    layout.palette = palette;
    layout.brightness = brightness;
    layout.speed = speed;
    layout.direction = direction;
    layout.sameMode = same;
    return layout;
}

constexpr bool E = true;   // enabled
constexpr bool o = false;  // disabled

// Mouse effect 3, which CommonEffect maps to Off, enables only the same-mode action. Effects 5 and
// 9 are the only mouse effects with a direction and without same mode.
EffectLayout Mouse(int effect)
{
    if (In(effect, {0, 4, 6}))
        return Row(E, E, E, E, E, o, E);
    if (effect == 1)
        return Row(o, o, o, E, E, o, E);
    if (effect == 2)
        return Row(o, E, E, E, o, o, E);
    if (effect == 3)
        return Row(o, o, o, o, o, o, E);
    if (In(effect, {5, 9}))
        return Row(E, E, E, E, E, E, o);
    if (In(effect, {7, 8}))
        return Row(o, o, o, E, E, o, o);
    return {};
}

// Mouse pads and both headset kinds share these rows. Effect 8, their Off in CommonEffect, offers
// only same mode.
EffectLayout PadOrHeadset(int effect)
{
    if (effect == 0)
        return Row(E, E, E, E, E, E, o);
    if (effect == 1)
        return Row(o, o, o, E, E, o, E);
    if (In(effect, {2, 4}))
        return Row(E, E, E, E, E, o, E);
    if (effect == 3)
        return Row(o, E, E, E, o, o, E);
    if (effect == 8)
        return Row(o, o, o, o, o, o, E);
    return {};
}

// Layout kind 5 has no same-mode action on any effect.
EffectLayout Plain(int effect)
{
    if (In(effect, {0, 2, 3}))
        return Row(E, E, E, E, E, o, o);
    if (effect == 1)
        return Row(o, E, E, E, o, o, o);
    if (effect == 4)
        return Row(o, o, o, E, E, o, o);
    return {};
}

// Keyboard effects may also change the keyboard-only fields. Effect 28 (Off) enables only same
// mode. Effects 3/24, 12, 18 and 21 replace the direction texts; 21 swaps the texts 12 uses.
// Effect 19 and any number not listed fall through to the default layout.
EffectLayout Keyboard(int effect)
{
    EffectLayout layout;
    if (In(effect, {1, 2})) {
        layout = Row(E, E, E, E, E, E, o);
    } else if (In(effect, {3, 24})) {
        layout = Row(E, E, E, E, E, E, o);
        layout.leftText = "light_set_clockwise_text";
        layout.rightText = "light_set_anticlockwise_text";
    } else if (effect == 4) {
        layout = Row(o, o, o, E, E, o, E);
        layout.colourEnabled = false;
    } else if (In(effect, {5, 23})) {
        layout = Row(E, E, E, E, E, o, E);
    } else if (effect == 6) {
        layout = Row(E, E, E, E, o, o, E);
    } else if (In(effect, {7, 8, 9, 10, 13, 14, 15, 22, 25})) {
        layout = Row(E, E, E, E, E, o, o);
    } else if (In(effect, {11, 26})) {
        layout = Row(o, o, o, E, E, o, o);
        layout.colourEnabled = false;
    } else if (effect == 12) {
        layout = Row(o, o, o, E, E, E, o);
        layout.leftText = "light_set_down_to_up_text";
        layout.rightText = "light_set_up_to_down_text";
    } else if (effect == 16) {
        layout = Row(E, E, E, E, o, o, o);
    } else if (effect == 17) {
        layout = Row(o, o, o, E, E, o, o);
        layout.speedShown = false;
        layout.zzccShown = true;
        layout.colourEnabled = false;
    } else if (effect == 18) {
        layout = Row(o, o, o, E, o, E, o);
        layout.colourEnabled = false;
        layout.leftText = "light_set_outside_to_inside_text";
        layout.rightText = "light_set_inside_to_outside_text";
    } else if (effect == 20) {
        layout = Row(o, E, E, E, o, o, o);
        layout.customShown = true;
        layout.speedShown = false;
    } else if (effect == 21) {
        layout = Row(E, E, E, E, E, E, o);
        layout.leftText = "light_set_up_to_down_text";
        layout.rightText = "light_set_down_to_up_text";
    } else if (effect == 27) {
        layout = Row(o, o, o, E, E, o, o);
    } else if (effect == 28) {
        layout = Row(o, o, o, o, o, o, E);
    } else if (effect == 29) {
        layout = Row(E, E, E, E, o, E, o);
        layout.speedShown = false;
        layout.audioShown = true;
        layout.colourPage = 1;
    } else if (effect == 30) {
        layout = Row(o, o, o, E, o, o, o);
        layout.colourEnabled = false;
    }
    return layout;
}

} // namespace

// DeviceKind::None yields 0, which Of treats as unknown and answers with the default layout.
// KindOf never yields 4 or 5.
int EffectLayout::KindOf(DeviceKind kind)
{
    switch (kind) {
    case DeviceKind::Keyboard:
    case DeviceKind::KeyboardReceiver: return kKeyboard;
    case DeviceKind::Mouse:
    case DeviceKind::MouseReceiver: return kMouse;
    case DeviceKind::MousePad: return kMousePad;
    case DeviceKind::Headset: return kHeadset;
    case DeviceKind::None: break;
    }
    return 0;
}

// Kinds 4 and 7 both route to the pad/headset table, so either headset layout number gives the
// same panels.
EffectLayout EffectLayout::Of(int layoutKind, int effect)
{
    switch (layoutKind) {
    case kKeyboard: return Keyboard(effect);
    case kMouse: return Mouse(effect);
    case kMousePad:
    case kHeadsetOld:
    case kHeadset: return PadOrHeadset(effect);
    case kPlain: return Plain(effect);
    default: return {};
    }
}
