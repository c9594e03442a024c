#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// Turns packets of 500 audio samples into the keyboard's 25 audio bands: the
// absolute difference of each sample to the same place of the packet before,
// in 25 groups of 20; per group a running mean m := (m + sum) / 20 and a
// spread s := √((s + Σ(d − m)²) / 19). Every third packet hands out the 25 means.
class AudioBandStatistics {
public:
    static constexpr size_t kSamples = 500;
    static constexpr size_t kGroups = 25;
    static constexpr size_t kGroupSize = kSamples / kGroups;
    static constexpr int kDeliveryEvery = 3;
    // The level the bands are delivered with.
    static constexpr int kLevel = 500;
    using Bands = std::array<int32_t, kGroups>;

    // One packet: the means when this one is the third; nothing otherwise,
    // and nothing for a packet of another length (it is not counted).
    std::optional<Bands> Feed(std::span<const int32_t> samples);

    const std::array<double, kGroups>& Means() const { return m_means; }
    const std::array<double, kGroups>& Spreads() const { return m_spreads; }
    // Starts again as before the first packet.
    void Reset();

private:
    std::array<int32_t, kSamples> m_previous{};
    std::array<double, kGroups> m_means{};
    std::array<double, kGroups> m_spreads{};
    int m_packets = 0;
};
