#pragma once

#include "editors/keys/KeyScanTable.h"

#include <cstdint>
#include <optional>

// The key position a key event names, whatever the keyboard layout: Qt's
// native scan code on X11 and Wayland is the kernel's evdev key code + 8; it
// is translated to the scan code of set 1 and the extended flag that
// KeyScanTable uses. Keys the table has no row for give nothing.
namespace NativeScanCode {

inline constexpr uint32_t kEvdevOffset = 8;

std::optional<KeyScanTable::ScanCode> FromEvdev(uint32_t evdevCode);
std::optional<KeyScanTable::ScanCode> FromNative(uint32_t nativeScanCode);
// The native scan code of a key table row (for synthetic key events); 0 for none.
uint32_t NativeOfRow(int row);

} // namespace NativeScanCode
