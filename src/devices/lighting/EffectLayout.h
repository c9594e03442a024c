#pragma once

#include "hid/DeviceKind.h"

// Which panels of the lighting editor an effect enables or shows, by layout
// kind: 1 keyboard, 2 mouse, 3 mouse pad, 4 and 7 headset, 5 a layout of its
// own. The effect panel is always enabled.
struct EffectLayout {
    bool multiColour = false;  // "deng_7color_check"
    bool colour = false;       // "deng_color_layout"
    bool palette = false;      // "colorpallet_layout"
    bool brightness = false;   // "deng_light_layout"
    bool speed = false;        // "deng_speed_layout"
    bool direction = false;    // "deng_fx_layout"
    bool sameMode = false;     // "deng_same_mode" offered

    // The keyboard's further panels.
    bool speedShown = true;         // "deng_speed_layout" visible
    bool customShown = false;       // "lightcustom_layout"
    bool zzccShown = false;         // "light_combo_ZZCCmodeSelectLayout"
    bool audioShown = false;        // "light_combo_AudiomodeSelectLayout"
    bool colourEnabled = true;      // "light_color_layout"
    int colourPage = 0;             // "light_color_tablayout"
    // The language keys of "deng_FXL_check" and "deng_FXR_check".
    const char* leftText = "light_set_right_to_left_text";
    const char* rightText = "light_set_left_to_right_text";

    bool operator==(const EffectLayout&) const = default;

    static constexpr int kKeyboard = 1;
    static constexpr int kMouse = 2;
    static constexpr int kMousePad = 3;
    static constexpr int kHeadsetOld = 4;
    static constexpr int kPlain = 5;
    static constexpr int kHeadset = 7;

    // The layout kind of a device kind (a receiver's is its product's).
    static int KindOf(DeviceKind kind);
    // The layout of an effect; an effect the kind does not know enables nothing.
    static EffectLayout Of(int layoutKind, int effect);
};
