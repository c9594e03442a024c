#pragma once

#include <cstdint>

// What a supported HID interface belongs to. Device objects carry Keyboard,
// Mouse, MousePad or Headset; the receiver kinds name the 2.4G link.
enum class DeviceKind : uint16_t {
    None = 0,
    Keyboard = 1,
    Mouse = 2,
    MousePad = 3,
    MouseReceiver = 6,
    Headset = 7,
    KeyboardReceiver = 9,
};

// A mouse, or a keyboard, by cable or by its receiver.
constexpr bool IsMouseKind(DeviceKind kind) { return kind == DeviceKind::Mouse || kind == DeviceKind::MouseReceiver; }
constexpr bool IsKeyboardKind(DeviceKind kind)
{
    return kind == DeviceKind::Keyboard || kind == DeviceKind::KeyboardReceiver;
}
