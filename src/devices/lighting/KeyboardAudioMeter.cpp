/*
 * Counts audio deliveries towards beats. m_level only records the clamped level and does not
 * affect the beat.
 */
#include "devices/lighting/KeyboardAudioMeter.h"

#include <algorithm>

bool KeyboardAudioMeter::Feed(std::span<const int32_t> bands, int level)
{
    if (bands.size() < kBands)
        return false;
    m_level = std::clamp(level, 0, kMaxLevel);
    int64_t sum = 0;
    for (size_t i = 0; i < kBands; ++i) {
        const int64_t x = std::max<int64_t>(bands[i], 0) * 600 / 2000;  // a negative value is silence
        sum += x > 600 ? 500 : 600 - x;
    }
    // Example: 25 bands of 1000 each give x = 300, so a = 300 and each delivery adds 25 − 12 = 13;
    // the sixth delivery reaches 78 and is a beat. Silence, with all bands 0, adds nothing.
    const int64_t a = sum / static_cast<int64_t>(kBands);
    m_total += static_cast<int>(25 - a * 25 / 600);
    if (m_total < kBeatTotal)
        return false;
    m_total = 0;
    return true;
}
