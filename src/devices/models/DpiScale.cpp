/*
 * Decodes a mouse's DPI scale from its 34-byte information block and converts between step
 * indices, DPI values and typed text, keeping every index within 0..MaxIndex().
 */
#include "devices/models/DpiScale.h"

#include <algorithm>

DpiScale DpiScale::FromInfo(const std::array<uint8_t, 34>& info)
{
    // The fields are little-endian: the step comes from byte 11, the minimum from bytes 14-15 and
    // the sensor code from bytes 9-10.
    return DpiScale{info[11], info[14] | (info[15] << 8), info[9] | (info[10] << 8)};
}

int DpiScale::MaxIndex() const
{
    if (sensor != kExtendedSensor || step <= 0)
        return kBaseSteps;
    // Example: minimum 100 and step 50 give a base of 2500 at index 48. Then (10000 - 2500) / 200
    // adds 37 more steps, so MaxIndex is 85.
    const int base = minimum + step * kBaseSteps;
    return kBaseSteps + std::max(0, (kExtendedTopDpi - base) / kExtendedStep);
}

int DpiScale::ToDpi(int index) const
{
    index = std::clamp(index, 0, MaxIndex());
    // With that same scale, index 50 is 2500 + 200 x 2 = 2900.
    if (sensor == kExtendedSensor && index > kBaseSteps)
        return minimum + step * kBaseSteps + kExtendedStep * (index - kBaseSteps);
    return minimum + step * index;
}

int DpiScale::DpiToIndex(long long dpi) const
{
    if (step <= 0)
        return 0;
    dpi = std::max<long long>(dpi, minimum);
    long long index = 0;
    // DPI above the base top maps back through the 200 steps, rounding down. For example, 2950
    // gives (2950 - 2500) / 200 + 48 = 50.
    if (sensor == kExtendedSensor && dpi > minimum + static_cast<long long>(step) * kBaseSteps)
        index = (dpi - minimum - static_cast<long long>(step) * kBaseSteps) / kExtendedStep + kBaseSteps;
    else
        index = (dpi - minimum) / step;
    return static_cast<int>(std::clamp<long long>(index, 0, MaxIndex()));
}

int DpiScale::TextToIndex(std::string_view text) const
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<long long>(value * 10 + (text[i] - '0'), 1'000'000'000);
    return DpiToIndex(value);
}
