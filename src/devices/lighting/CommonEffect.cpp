/*
 * Maps between a device kind's own effect numbers and the five common effects through one position
 * table per kind, indexed by CommonEffect. Receivers share their product's table, and
 * DeviceKind::None has no table, so both lookups give nothing for it.
 */
#include "devices/lighting/CommonEffect.h"

#include <array>

namespace {

using Positions = std::array<uint8_t, CommonEffects::kCount>;

// By common effect: breathing, static, flash, spectrum, off.
constexpr Positions kKeyboard{5, 6, 23, 4, 28};
constexpr Positions kMouse{0, 2, 4, 1, 3};
constexpr Positions kPadAndHeadset{2, 3, 4, 1, 8};

const Positions* PositionsOf(DeviceKind kind)
{
    switch (kind) {
    case DeviceKind::Keyboard:
    case DeviceKind::KeyboardReceiver: return &kKeyboard;
    case DeviceKind::Mouse:
    case DeviceKind::MouseReceiver: return &kMouse;
    case DeviceKind::MousePad:
    case DeviceKind::Headset: return &kPadAndHeadset;
    case DeviceKind::None: break;
    }
    return nullptr;
}

} // namespace

namespace CommonEffects {

std::optional<CommonEffect> Of(DeviceKind kind, uint8_t effect)
{
    // A linear search where the first slot holding the effect names the common effect; for
    // example, a mouse's effect 1 sits in slot 3, which is Spectrum.
    if (const Positions* positions = PositionsOf(kind))
        for (size_t common = 0; common < positions->size(); ++common)
            if ((*positions)[common] == effect)
                return static_cast<CommonEffect>(common);
    return std::nullopt;
}

std::optional<uint8_t> EffectFor(DeviceKind kind, CommonEffect common)
{
    const Positions* positions = PositionsOf(kind);
    const auto index = static_cast<size_t>(common);
    // The bound check rejects a CommonEffect cast from a number above 4.
    if (!positions || index >= positions->size())
        return std::nullopt;
    return (*positions)[index];
}

} // namespace CommonEffects
