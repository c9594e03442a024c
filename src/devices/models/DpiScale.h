#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// A mouse's DPI steps as its information block describes them: a stage holds
// a step index v, shown as minimum + step x v; sensor 0x3325 counts in 200s
// above index 48. Indices are limited to 0..MaxIndex() (48, or up to
// kExtendedTopDpi for that sensor).
struct DpiScale {
    static constexpr int kExtendedSensor = 0x3325;
    static constexpr int kBaseSteps = 48;
    static constexpr int kExtendedStep = 200;
    static constexpr int kExtendedTopDpi = 10000;

    int step = 0;
    int minimum = 0;
    int sensor = 0;

    // Bytes 9-10 sensor code, byte 11 step, bytes 14-15 minimum.
    static DpiScale FromInfo(const std::array<uint8_t, 34>& info);

    int MaxIndex() const;
    int ToDpi(int index) const;
    // Whether the steps widen to kExtendedStep above index kBaseSteps.
    bool Extended() const { return sensor == kExtendedSensor && step > 0 && MaxIndex() > kBaseSteps; }
    // Leading digits of the text (blanks skipped; none, or a sign, give 0),
    // raised to the minimum, converted and limited to 0..MaxIndex().
    int TextToIndex(std::string_view text) const;
    int DpiToIndex(long long dpi) const;
    bool operator==(const DpiScale&) const = default;
};
