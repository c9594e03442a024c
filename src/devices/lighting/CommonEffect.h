#pragma once

#include "hid/DeviceKind.h"

#include <cstdint>
#include <optional>

// The five effects every device kind has, which the same-mode action copies
// from one product to all the others.
enum class CommonEffect : uint8_t { Breathing = 0, Static = 1, Flash = 2, Spectrum = 3, Off = 4 };

namespace CommonEffects {

constexpr int kCount = 5;

// The common effect of a kind's effect position; nothing for an effect the
// other kinds do not have, or for a kind without lighting.
std::optional<CommonEffect> Of(DeviceKind kind, uint8_t effect);
// The kind's effect position of a common effect; nothing for a kind without lighting.
std::optional<uint8_t> EffectFor(DeviceKind kind, CommonEffect common);

} // namespace CommonEffects
