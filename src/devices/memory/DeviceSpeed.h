#pragma once

#include <algorithm>
#include <cstdint>

// The products keep a light speed (0..4) reversed: 4 - speed. A byte above 4
// does not name a speed and reads as the slowest.
inline uint8_t SpeedToDevice(uint8_t speed) { return static_cast<uint8_t>(4 - std::min<uint8_t>(speed, 4)); }

inline uint8_t SpeedFromDevice(uint8_t stored) { return static_cast<uint8_t>(stored <= 4 ? 4 - stored : 0); }
