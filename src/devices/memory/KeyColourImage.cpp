/*
 * Puts each logical key's colour at the 3-byte slot of its LED number in a zeroed 512-byte table;
 * unused slots stay 0.
 */
#include "devices/memory/KeyColourImage.h"

KeyColourImage::Bytes KeyColourImage::Build(const LedColourList& leds, std::span<const uint8_t> ledNumbers, bool scaled)
{
    Bytes image{};
    for (size_t key = 0; key < ledNumbers.size() && key < leds.Size(); ++key) {
        const size_t at = static_cast<size_t>(ledNumbers[key]) * 3;
        // LED 170 gives 510 + 3 > 512 and is skipped, so only LEDs 0..169 fit.
        if (ledNumbers[key] == 0xFF || at + 3 > kSize)
            continue;
        const LedColour c = leds.Get(key);
        // Scaling with level 128 turns 200 into 100.
        const auto channel = [&](uint8_t v) { return scaled ? static_cast<uint8_t>(v * c.level / 256) : v; };
        image[at] = channel(c.r);
        image[at + 1] = channel(c.g);
        image[at + 2] = channel(c.b);
    }
    return image;
}
