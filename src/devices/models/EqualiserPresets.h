#pragma once

#include <array>
#include <cstdint>
#include <optional>

// The headset's twelve equaliser presets (choices 1..12), ten band values
// each; choice 13 is the user's own curve.
struct EqualiserPresets {
    static constexpr int kPresets = 12;
    static constexpr int kCustom = 13;
    static constexpr int kBands = 10;
    // The band sliders' range; values from files are limited to it.
    static constexpr int kMinBand = -20;
    static constexpr int kMaxBand = 20;
    using Curve = std::array<int32_t, kBands>;

    static std::optional<Curve> Preset(int choice);
};
