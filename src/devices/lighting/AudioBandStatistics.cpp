/*
 * Feed compares each 500-sample packet with the stored previous packet, then updates each group's
 * running mean and spread. Every third accepted packet returns the means as bands. Reset zeroes
 * all of this state, including the packet count.
 */
#include "devices/lighting/AudioBandStatistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::optional<AudioBandStatistics::Bands> AudioBandStatistics::Feed(std::span<const int32_t> samples)
{
    if (samples.size() != kSamples)
        return std::nullopt;
    std::array<double, kSamples> differences{};
    for (size_t i = 0; i < kSamples; ++i) {
        // The first packet after construction or Reset is compared with zeros, so its differences
        // are the raw sample magnitudes.
        differences[i] = std::fabs(static_cast<double>(samples[i]) - static_cast<double>(m_previous[i]));
        m_previous[i] = samples[i];
    }
    for (size_t g = 0; g < kGroups; ++g) {
        const double* group = differences.data() + g * kGroupSize;
        double sum = 0;
        for (size_t i = 0; i < kGroupSize; ++i)
            sum += group[i];
        // Example: a previous mean of 20 and a group sum of 400 give (20 + 400) / 20 = 21.
        const double mean = (m_means[g] + sum) / static_cast<double>(kGroupSize);
        double squares = 0;
        for (size_t i = 0; i < kGroupSize; ++i)
            squares += (group[i] - mean) * (group[i] - mean);
        m_means[g] = mean;
        m_spreads[g] = std::sqrt((m_spreads[g] + squares) / static_cast<double>(kGroupSize - 1));
    }
    if (++m_packets < kDeliveryEvery)
        return std::nullopt;
    m_packets = 0;
    Bands bands{};
    // Means are clamped into the int32 range before truncation, so a huge running mean cannot
    // overflow the cast.
    constexpr double kMax = std::numeric_limits<int32_t>::max();
    for (size_t g = 0; g < kGroups; ++g)
        bands[g] = static_cast<int32_t>(std::clamp(m_means[g], 0.0, kMax));
    return bands;
}

void AudioBandStatistics::Reset()
{
    m_previous.fill(0);
    m_means.fill(0);
    m_spreads.fill(0);
    m_packets = 0;
}
