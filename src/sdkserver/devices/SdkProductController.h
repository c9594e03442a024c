#pragma once

#include "hid/DeviceKind.h"
#include "profiles/LightRecords.h"
#include "sdkserver/SdkController.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the program knows of one connected product, as a controller needs it.
struct SdkProductFacts {
    DeviceKind kind = DeviceKind::None;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint16_t firmware = 0;
    std::string location;
    // The product's effects by position: their "LightName" keys and whether each is offered.
    std::vector<std::string> effectNames;
    std::vector<uint8_t> effectVisible;
    size_t ledCount = 0;
};

// Product facts and lighting records to and from SDK controllers. The mode
// list holds the offered effects; each mode's value is its effect position.
namespace SdkProductController {

// Lighting values of the editors: brightness and speed 0..4.
constexpr uint32_t kLevelMax = 4;

// The controller's fixed part: identity, modes, zones and LEDs (colours black).
SdkController Build(const SdkProductFacts& facts, uint64_t sourceId);

// The active mode and its values from the LightInfo on view.
void ShowLighting(SdkController& controller, DeviceKind kind, const LightInfoRecord& record);

// The LightInfo that makes settings (the client's copy of controller.modes[mode]) active, over base.
LightInfoRecord ModeLighting(DeviceKind kind, const SdkMode& mode, const SdkMode& settings, LightInfoRecord base);

// The mode that takes the client's colours: the keyboard's per-key mode,
// for the others the static effect (the headset's per LED, the mouse's and
// the pad's one colour for the whole product).
std::optional<size_t> CustomMode(const SdkController& controller);

// Whether the product takes a colour per LED (the keyboard's keys, the
// headset's host-driven LEDs); the others show one colour for all.
bool TakesLedColours(DeviceKind kind);

// The keyboard's LEDs: logical key of each LED in order.
const std::vector<size_t>& KeyboardLedKeys();

} // namespace SdkProductController
