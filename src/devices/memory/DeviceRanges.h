#pragma once

#include <algorithm>
#include <cstdint>

// The values the products take in their profile blocks. A profile may hold
// anything (imported, edited by hand): what is built for a product is
// limited to these, never cut to its byte.
namespace DeviceRanges {

inline constexpr uint8_t kMaxLight = 4;

inline uint8_t Light(unsigned level) { return static_cast<uint8_t>(std::min<unsigned>(level, kMaxLight)); }
inline uint8_t Flag(unsigned value) { return value != 0 ? 1 : 0; }
// At most `top`; above it: `fallback`.
inline uint8_t AtMost(unsigned value, unsigned top, unsigned fallback)
{
    return static_cast<uint8_t>(value <= top ? value : fallback);
}

} // namespace DeviceRanges
