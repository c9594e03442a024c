#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What the SDK server tells its clients about one product: a "controller" with
// modes, zones and LEDs. The device side fills these; the server only reads
// them and serialises them at the version a client speaks.

// A colour as the protocol carries it: red in the low byte, then green and blue, the top byte 0.
using SdkColor = uint32_t;

constexpr SdkColor SdkRgb(uint8_t red, uint8_t green, uint8_t blue)
{
    return static_cast<SdkColor>(red) | static_cast<SdkColor>(green) << 8 | static_cast<SdkColor>(blue) << 16;
}

enum class SdkDeviceType : int32_t {
    Motherboard = 0,
    Dram = 1,
    Gpu = 2,
    Cooler = 3,
    LedStrip = 4,
    Keyboard = 5,
    Mouse = 6,
    MouseMat = 7,
    Headset = 8,
    HeadsetStand = 9,
    Gamepad = 10,
    Light = 11,
    Speaker = 12,
    Virtual = 13,
};

namespace SdkModeFlag {
constexpr uint32_t HasSpeed = 1u << 0;
constexpr uint32_t HasDirectionLR = 1u << 1;
constexpr uint32_t HasDirectionUD = 1u << 2;
constexpr uint32_t HasDirectionHV = 1u << 3;
constexpr uint32_t HasBrightness = 1u << 4;
constexpr uint32_t HasPerLedColor = 1u << 5;
constexpr uint32_t HasModeSpecificColor = 1u << 6;
constexpr uint32_t HasRandomColor = 1u << 7;
constexpr uint32_t ManualSave = 1u << 8;
constexpr uint32_t AutomaticSave = 1u << 9;
} // namespace SdkModeFlag

// Directions and colour modes stay plain numbers: clients send them back and
// may send any value (SdkRequestCheck refuses the ones beyond these).
namespace SdkDirection {
constexpr uint32_t Left = 0;
constexpr uint32_t Right = 1;
constexpr uint32_t Up = 2;
constexpr uint32_t Down = 3;
constexpr uint32_t Horizontal = 4;
constexpr uint32_t Vertical = 5;
} // namespace SdkDirection

namespace SdkColorMode {
constexpr uint32_t None = 0;
constexpr uint32_t PerLed = 1;
constexpr uint32_t ModeSpecific = 2;
constexpr uint32_t Random = 3;
} // namespace SdkColorMode

namespace SdkControllerFlag {
constexpr uint32_t Local = 1u << 0;
constexpr uint32_t Remote = 1u << 1;
constexpr uint32_t Virtual = 1u << 2;
constexpr uint32_t Hidden = 1u << 3;
} // namespace SdkControllerFlag

struct SdkMode {
    std::string name;
    int32_t value = 0;  // the device's own code for the mode
    uint32_t flags = 0;
    // Speed min may be greater than max: a device whose fastest is the smallest number.
    uint32_t speedMin = 0;
    uint32_t speedMax = 0;
    uint32_t brightnessMin = 0;
    uint32_t brightnessMax = 0;
    uint32_t colorsMin = 0;
    uint32_t colorsMax = 0;
    uint32_t speed = 0;
    uint32_t brightness = 0;
    uint32_t direction = SdkDirection::Left;
    uint32_t colorMode = SdkColorMode::None;
    std::vector<SdkColor> colors;

    bool operator==(const SdkMode&) const = default;
};

enum class SdkZoneType : int32_t { Single = 0, Linear = 1, Matrix = 2, LinearLoop = 3 };

// Where no LED sits in a matrix.
constexpr uint32_t kSdkNoLed = 0xFFFFFFFF;

// The zone's LEDs on a grid: map holds height × width LED indexes row by row.
struct SdkMatrix {
    uint32_t height = 0;
    uint32_t width = 0;
    std::vector<uint32_t> map;
};

struct SdkSegment {
    std::string name;
    int32_t type = 0;
    uint32_t start = 0;
    uint32_t count = 0;
};

struct SdkZone {
    std::string name;
    SdkZoneType type = SdkZoneType::Single;
    uint32_t ledsMin = 0;
    uint32_t ledsMax = 0;
    uint32_t ledsCount = 0;
    std::optional<SdkMatrix> matrix;
    std::vector<SdkSegment> segments;
    uint32_t flags = 0;
};

struct SdkLed {
    std::string name;
    uint32_t value = 0;
};

// The zones' LEDs follow one another in the LED list: zone z owns ledsCount
// LEDs from ZoneStart(z). colors holds the current colour of each LED.
struct SdkController {
    // The source's own identity of the product; never sent to clients. The
    // server hands the controller back with every change it passes on.
    uint64_t sourceId = 0;

    SdkDeviceType type = SdkDeviceType::Virtual;
    std::string name;
    std::string vendor;
    std::string description;
    std::string version;
    std::string serial;
    std::string location;
    std::vector<SdkMode> modes;
    int32_t activeMode = 0;
    std::vector<SdkZone> zones;
    std::vector<SdkLed> leds;
    std::vector<SdkColor> colors;
    std::vector<std::string> ledAlternateNames;
    uint32_t flags = 0;

    // The position of zone's first LED in leds (zones past the end: the sum of all).
    size_t ZoneStart(size_t zone) const
    {
        size_t start = 0;
        for (size_t z = 0; z < zone && z < zones.size(); ++z)
            start += zones[z].ledsCount;
        return start;
    }
};

using SdkControllerList = std::vector<SdkController>;
using SdkControllerSnapshot = std::shared_ptr<const SdkControllerList>;
