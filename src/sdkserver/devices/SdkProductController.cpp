/*
 * Builds an SDK controller from the facts of one connected product and moves lighting values
 * between the product's LightInfo record and that controller's modes. Build makes the fixed part
 * once: one mode per offered effect, with flags taken from the effect's editor layout, then zones
 * and LEDs by product kind. ShowLighting copies a record into every mode and picks the active one,
 * and ModeLighting goes the other way, writing a client's mode settings over a base record. Both
 * directions look up the layout and direction pair from the mode's value, so they agree only while
 * that value is the effect position Build gave it.
 */
#include "sdkserver/devices/SdkProductController.h"

#include "devices/lighting/CommonEffect.h"
#include "devices/lighting/EffectLayout.h"
#include "devices/lighting/KeyboardLayout.h"
#include "sdkserver/devices/SdkKeyNames.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// The keyboard effect position that MakeMode gives per-LED colours instead of a mode colour; on
// other kinds the same position is an ordinary effect.
constexpr uint8_t kKeyboardCustomEffect = 20;

bool IsKeyboard(DeviceKind kind) { return kind == DeviceKind::Keyboard || kind == DeviceKind::KeyboardReceiver; }

// Receivers map to the same SDK type as the product they serve; None and any value outside the
// switch end as Virtual.
SdkDeviceType TypeOf(DeviceKind kind)
{
    switch (kind) {
    case DeviceKind::Keyboard:
    case DeviceKind::KeyboardReceiver: return SdkDeviceType::Keyboard;
    case DeviceKind::Mouse:
    case DeviceKind::MouseReceiver: return SdkDeviceType::Mouse;
    case DeviceKind::MousePad: return SdkDeviceType::MouseMat;
    case DeviceKind::Headset: return SdkDeviceType::Headset;
    case DeviceKind::None: break;
    }
    return SdkDeviceType::Virtual;
}

const char* NameOf(DeviceKind kind)
{
    switch (kind) {
    case DeviceKind::Keyboard: return "Keyboard";
    case DeviceKind::KeyboardReceiver: return "Keyboard (2.4G)";
    case DeviceKind::Mouse: return "Mouse";
    case DeviceKind::MouseReceiver: return "Mouse (2.4G)";
    case DeviceKind::MousePad: return "Mouse pad";
    case DeviceKind::Headset: return "Headset";
    case DeviceKind::None: break;
    }
    return "Device";
}

// "light_mode_breathing_fixed" -> "Breathing fixed".
std::string ModeName(const std::string& key)
{
    // Only the first byte is uppercased, and the cast to unsigned char keeps toupper defined for
    // bytes above 127; a key without the prefix keeps all its text.
    std::string name = key.starts_with("light_mode_") ? key.substr(std::strlen("light_mode_")) : key;
    std::replace(name.begin(), name.end(), '_', ' ');
    if (!name.empty())
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

// How the editor's two direction options (LightInfo byte 3: 1 the first
// option, 0 the second) read as SDK directions for an effect.
struct Directions {
    // A flag of 0 means the effect has no direction option; ShowLighting and ModeLighting then
    // leave the direction alone.
    uint32_t flag = 0;
    uint32_t first = SdkDirection::Left;
    uint32_t second = SdkDirection::Right;
};

// The axis comes from the text key of the layout's first option, so first is always the SDK
// direction that byte 3 value 1 stands for; any text other than the two vertical keys reads as
// left then right.
Directions DirectionsOf(const EffectLayout& layout)
{
    if (!layout.direction)
        return {};
    const std::string first = layout.leftText;
    if (first == "light_set_down_to_up_text")
        return {SdkModeFlag::HasDirectionUD, SdkDirection::Up, SdkDirection::Down};
    if (first == "light_set_up_to_down_text")
        return {SdkModeFlag::HasDirectionUD, SdkDirection::Down, SdkDirection::Up};
    return {SdkModeFlag::HasDirectionLR, SdkDirection::Left, SdkDirection::Right};
}

EffectLayout LayoutOf(DeviceKind kind, int32_t effect) { return EffectLayout::Of(EffectLayout::KindOf(kind), effect); }

SdkMode MakeMode(DeviceKind kind, const std::string& key, int32_t effect)
{
    const EffectLayout layout = LayoutOf(kind, effect);
    SdkMode mode;
    mode.name = ModeName(key);
    mode.value = effect;
    mode.flags = SdkModeFlag::ManualSave | DirectionsOf(layout).flag;
    // Speed must be both present and shown to be offered, while brightness needs only to be
    // present; both share the 0..4 range.
    if (layout.speed && layout.speedShown) {
        mode.flags |= SdkModeFlag::HasSpeed;
        mode.speedMax = SdkProductController::kLevelMax;
    }
    if (layout.brightness) {
        mode.flags |= SdkModeFlag::HasBrightness;
        mode.brightnessMax = SdkProductController::kLevelMax;
    }
    // The keyboard's custom effect takes per-LED colours and no mode colour, even when its layout
    // has a colour option, because the else branch is skipped; the multi-colour check below still
    // applies.
    if (IsKeyboard(kind) && effect == kKeyboardCustomEffect) {
        mode.flags |= SdkModeFlag::HasPerLedColor;
        mode.colorMode = SdkColorMode::PerLed;
    } else if (layout.colour) {
        // The headset shows the host's colours per LED over its static colour.
        if (kind == DeviceKind::Headset && CommonEffects::EffectFor(kind, CommonEffect::Static) == effect)
            mode.flags |= SdkModeFlag::HasPerLedColor;
        // A single mode colour, black until ShowLighting fills it from the record.
        mode.flags |= SdkModeFlag::HasModeSpecificColor;
        mode.colorsMin = mode.colorsMax = 1;
        mode.colorMode = SdkColorMode::ModeSpecific;
        mode.colors.assign(1, 0);
    }
    if (layout.multiColour)
        mode.flags |= SdkModeFlag::HasRandomColor;
    return mode;
}

void AddKeyboardZone(SdkController& controller)
{
    // ledOf maps a logical key to its LED index, and keys without an LED stay kSdkNoLed. Example:
    // keys {3, 7} give LED 0 for key 3 and LED 1 for key 7, so ledOf[7] = 1. Each LED's value is
    // its logical key, not its index.
    const auto& keys = SdkProductController::KeyboardLedKeys();
    std::vector<uint32_t> ledOf(KeyboardLayout::kLogicalKeys, kSdkNoLed);
    for (size_t i = 0; i < keys.size(); ++i) {
        ledOf[keys[i]] = static_cast<uint32_t>(i);
        controller.leds.push_back({SdkKeyName(keys[i]), static_cast<uint32_t>(keys[i])});
    }
    SdkMatrix matrix;
    matrix.height = KeyboardLayout::kRows;
    matrix.width = KeyboardLayout::kColumns;
    // Row-major: cell (row, column) sits at row * width + column. Keys at or past kLogicalKeys are
    // skipped, so their cells stay empty.
    matrix.map.assign(matrix.height * matrix.width, kSdkNoLed);
    const auto& columns = KeyboardLayout::Columns();
    for (size_t column = 0; column < columns.size(); ++column)
        for (size_t row = 0; row < KeyboardLayout::kRows; ++row) {
            const uint8_t key = columns[column][row];
            if (key < ledOf.size())
                matrix.map[row * matrix.width + column] = ledOf[key];
        }
    const auto count = static_cast<uint32_t>(keys.size());
    // The LED count serves as the zone's minimum, maximum and current size.
    controller.zones.push_back({"Keyboard", SdkZoneType::Matrix, count, count, count, std::move(matrix), {}, 0});
}

void AddLedZone(SdkController& controller, const char* zone, const char* led, SdkZoneType type, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        controller.leds.push_back({std::string(led) + " " + std::to_string(i + 1), static_cast<uint32_t>(i)});
    const auto n = static_cast<uint32_t>(count);
    controller.zones.push_back({zone, type, n, n, n, std::nullopt, {}, 0});
}

SdkColor ColourOf(const LightInfoRecord& record) { return SdkRgb(record.red, record.green, record.blue); }

} // namespace

namespace SdkProductController {

// Only keys that both appear in the column table and have a name are kept, in ascending order. A
// key placed twice counts once. The list is built on the first call and shared afterwards.
const std::vector<size_t>& KeyboardLedKeys()
{
    // The keys of the picture's geometry, in logical key order.
    static const std::vector<size_t> keys = [] {
        std::vector<bool> placed(KeyboardLayout::kLogicalKeys, false);
        for (const auto& column : KeyboardLayout::Columns())
            for (const uint8_t key : column)
                if (key < placed.size() && !SdkKeyName(key).empty())
                    placed[key] = true;
        std::vector<size_t> list;
        for (size_t key = 0; key < placed.size(); ++key)
            if (placed[key])
                list.push_back(key);
        return list;
    }();
    return keys;
}

SdkController Build(const SdkProductFacts& facts, uint64_t sourceId)
{
    SdkController controller;
    controller.sourceId = sourceId;
    controller.type = TypeOf(facts.kind);
    controller.name = NameOf(facts.kind);
    controller.vendor = "Gaming device";
    char ids[64];
    // snprintf cuts the text at 63 characters rather than overflowing ids.
    std::snprintf(ids, sizeof ids, "%s, USB %04x:%04x", NameOf(facts.kind), facts.vendorId, facts.productId);
    controller.description = ids;
    char version[16];
    // High byte in hex, then low byte as two hex digits: firmware 0x1A05 gives "1a.05".
    std::snprintf(version, sizeof version, "%x.%02x", facts.firmware >> 8, facts.firmware & 0xFF);
    controller.version = version;
    controller.location = facts.location;
    controller.flags = SdkControllerFlag::Local;

    for (size_t effect = 0; effect < facts.effectNames.size(); ++effect) {
        // Effects past the end of the visibility list count as offered. A mode keeps its effect
        // position as its value even when earlier effects are skipped, so a mode's index and value
        // can differ.
        const bool offered = effect >= facts.effectVisible.size() || facts.effectVisible[effect] != 0;
        if (offered)
            controller.modes.push_back(MakeMode(facts.kind, facts.effectNames[effect], static_cast<int32_t>(effect)));
    }

    switch (facts.kind) {
    case DeviceKind::Keyboard:
    case DeviceKind::KeyboardReceiver: AddKeyboardZone(controller); break;
    case DeviceKind::Mouse:
    case DeviceKind::MouseReceiver: AddLedZone(controller, "Mouse", "Mouse LED", SdkZoneType::Linear, facts.ledCount); break;
    case DeviceKind::MousePad: AddLedZone(controller, "Edge", "Edge LED", SdkZoneType::LinearLoop, facts.ledCount); break;
    case DeviceKind::Headset: AddLedZone(controller, "Headset", "Headset LED", SdkZoneType::Linear, facts.ledCount); break;
    case DeviceKind::None: break;
    }
    // One black colour per LED; kind None has no zone, so it gets no LEDs and no colours.
    controller.colors.assign(controller.leds.size(), 0);
    return controller;
}

void ShowLighting(SdkController& controller, DeviceKind kind, const LightInfoRecord& record)
{
    // Mode 0 stays active when no mode's value equals selectItem.
    controller.activeMode = 0;
    // Every mode is refreshed from the record, not only the active one, so a client that switches
    // mode starts from the record's current values.
    for (size_t m = 0; m < controller.modes.size(); ++m) {
        SdkMode& mode = controller.modes[m];
        const EffectLayout layout = LayoutOf(kind, mode.value);
        const Directions directions = DirectionsOf(layout);
        if (mode.flags & SdkModeFlag::HasSpeed)
            mode.speed = std::min<uint32_t>(record.speed, kLevelMax);
        if (mode.flags & SdkModeFlag::HasBrightness)
            mode.brightness = std::min<uint32_t>(record.light, kLevelMax);
        if (directions.flag)
            mode.direction = record.fx ? directions.first : directions.second;
        if (mode.flags & SdkModeFlag::HasModeSpecificColor) {
            mode.colors.assign(1, ColourOf(record));
            // Random needs both the mode's permission and the record's multiColor; the colour is
            // still copied, so switching back to ModeSpecific shows it.
            mode.colorMode = (mode.flags & SdkModeFlag::HasRandomColor) && record.multiColor
                                 ? SdkColorMode::Random
                                 : SdkColorMode::ModeSpecific;
        }
        if (mode.value == record.selectItem)
            controller.activeMode = static_cast<int32_t>(m);
    }
}

// mode supplies the flags and the value; settings supplies the values to apply. Fields that the
// mode's flags do not cover keep base's values.
LightInfoRecord ModeLighting(DeviceKind kind, const SdkMode& mode, const SdkMode& settings, LightInfoRecord base)
{
    const EffectLayout layout = LayoutOf(kind, mode.value);
    const Directions directions = DirectionsOf(layout);
    base.selectItem = static_cast<uint8_t>(mode.value);
    if (mode.flags & SdkModeFlag::HasSpeed)
        base.speed = static_cast<uint8_t>(std::min(settings.speed, kLevelMax));
    if (mode.flags & SdkModeFlag::HasBrightness)
        base.light = static_cast<uint8_t>(std::min(settings.brightness, kLevelMax));
    // A direction outside the effect's pair leaves base.fx unchanged.
    if (directions.flag) {
        if (settings.direction == directions.first)
            base.fx = 1;
        else if (settings.direction == directions.second)
            base.fx = 0;
    }
    // Random takes precedence and leaves base's colour as it is. A mode colour with an empty
    // colours list changes neither the colour nor multiColor.
    if ((mode.flags & SdkModeFlag::HasRandomColor) && settings.colorMode == SdkColorMode::Random) {
        base.multiColor = 1;
    } else if ((mode.flags & SdkModeFlag::HasModeSpecificColor) && !settings.colors.empty()) {
        const SdkColor colour = settings.colors.front();
        // Red is the low byte, green the next and blue the third: 0x00FF8000 gives red 0x00, green
        // 0x80 and blue 0xFF.
        base.red = static_cast<uint8_t>(colour);
        base.green = static_cast<uint8_t>(colour >> 8);
        base.blue = static_cast<uint8_t>(colour >> 16);
        base.multiColor = 0;
    }
    return base;
}

bool TakesLedColours(DeviceKind kind) { return IsKeyboard(kind) || kind == DeviceKind::Headset; }

// The first mode with per-LED colours wins: the keyboard's custom effect or the headset's static
// effect. Otherwise the kind is recovered from the SDK type, so a mouse receiver searches as a
// mouse, and the static effect's mode is looked up. A keyboard without its per-key mode returns
// nullopt.
std::optional<size_t> CustomMode(const SdkController& controller)
{
    std::optional<int32_t> effect;
    for (size_t m = 0; m < controller.modes.size(); ++m)
        if (controller.modes[m].flags & SdkModeFlag::HasPerLedColor)
            return m;
    DeviceKind kind = DeviceKind::None;
    switch (controller.type) {
    case SdkDeviceType::Mouse: kind = DeviceKind::Mouse; break;
    case SdkDeviceType::MouseMat: kind = DeviceKind::MousePad; break;
    case SdkDeviceType::Headset: kind = DeviceKind::Headset; break;
    default: return std::nullopt;
    }
    // With no static effect for the kind, effect stays empty and the search below does not run.
    if (const auto statics = CommonEffects::EffectFor(kind, CommonEffect::Static))
        effect = *statics;
    for (size_t m = 0; effect && m < controller.modes.size(); ++m)
        if (controller.modes[m].value == *effect)
            return m;
    return std::nullopt;
}

} // namespace SdkProductController
