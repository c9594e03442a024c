/*
 * Keeps one colour and level per LED in a single 32-bit atomic word, so one thread can write
 * entries while another reads them without a lock. Pack puts red in the low byte, then green, blue
 * and the level in the top byte, and Get unpacks in the same order. Relaxed ordering keeps each
 * entry whole but sets no order between entries, so a reader may see some LEDs from one frame and
 * others from the next.
 */
#pragma once

#include "devices/lighting/PreviewTables.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

struct LedColour {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t level = 0;
    bool operator==(const LedColour&) const = default;
};

// One colour and level per LED. The preview thread writes it while the UI
// thread paints it; every entry is stored and loaded whole.
class LedColourList {
public:
    explicit LedColourList(size_t count)
        : m_count(count), m_entries(std::make_unique<std::atomic<uint32_t>[]>(count))
    {
        // Every LED starts black at level 0.
        for (size_t i = 0; i < count; ++i)
            m_entries[i].store(0, std::memory_order_relaxed);
    }

    size_t Size() const { return m_count; }

    void Set(size_t index, Rgb colour, uint8_t level)
    {
        // An index past the list is ignored, as it is in Get, which returns an all-zero colour for
        // it.
        if (index < m_count)
            m_entries[index].store(Pack(colour, level), std::memory_order_relaxed);
    }

    void SetAll(Rgb colour, uint8_t level)
    {
        const uint32_t packed = Pack(colour, level);
        for (size_t i = 0; i < m_count; ++i)
            m_entries[i].store(packed, std::memory_order_relaxed);
    }

    LedColour Get(size_t index) const
    {
        if (index >= m_count)
            return {};
        const uint32_t v = m_entries[index].load(std::memory_order_relaxed);
        return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                static_cast<uint8_t>(v >> 24)};
    }

private:
    static uint32_t Pack(Rgb c, uint8_t level)
    {
        // For example r 0x10, g 0x20, b 0x30 at level 255 packs to 0xFF302010.
        return c.r | (c.g << 8) | (c.b << 16) | (static_cast<uint32_t>(level) << 24);
    }

    size_t m_count;
    std::unique_ptr<std::atomic<uint32_t>[]> m_entries;
};
