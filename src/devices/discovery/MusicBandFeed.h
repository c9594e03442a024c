#pragma once

#include "devices/lighting/AudioBandStatistics.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <span>

class DeviceSession;

// What the computer plays, as the keyboard's audio bands: every packet of
// the capture is analysed (AudioBandStatistics, every third one gives bands)
// and the bands go to the keyboard's worker, one delivery at a time; a busy
// worker misses the next ones. Packets come on the capture's thread.
class MusicBandFeed {
public:
    // The keyboard the bands go to; null: none. Not while packets arrive.
    void SetKeyboard(DeviceSession* keyboard) { m_keyboard = keyboard; }
    // The music group's red, green and blue levels, handed on with each delivery. Any thread.
    void SetMix(const std::array<uint8_t, 3>& levels);
    // Forgets the packets seen (a new capture).
    void Reset() { m_statistics.Reset(); }
    // The capture's thread.
    void Feed(std::span<const int32_t> packet);
    // Deliveries handed to the keyboard (tests, benchmarks).
    uint64_t Deliveries() const { return m_deliveries.load(); }

private:
    DeviceSession* m_keyboard = nullptr;
    AudioBandStatistics m_statistics;
    std::atomic<bool> m_delivering{false};
    std::atomic<uint64_t> m_deliveries{0};
    std::atomic<uint32_t> m_mix{0x090909};  // red, green, blue in bytes 2, 1, 0
};
