#include "editors/capture/NativeScanCode.h"

#include <linux/input-event-codes.h>

#include <array>

namespace NativeScanCode {

namespace {

struct Pair {
    uint32_t evdev;
    KeyScanTable::ScanCode scan;
};

// The keys whose evdev code is not their set-1 scan code, or which the table
// marks as extended. Every other code from KEY_ESC to KEY_F12 is its own scan
// code (the kernel numbered those keys after set 1).
// clang-format off
constexpr std::array<Pair, 30> kMoved = {{
    {KEY_RIGHTSHIFT, {0x36, true}},   // the table keeps the right Shift as extended
    {KEY_NUMLOCK, {0x45, true}},      // Num Lock is extended, Pause is not
    {KEY_PAUSE, {0x45, false}},
    {KEY_KPENTER, {0x1C, true}},
    {KEY_RIGHTCTRL, {0x1D, true}},
    {KEY_KPSLASH, {0x35, true}},
    {KEY_SYSRQ, {0x37, true}},
    {KEY_RIGHTALT, {0x38, true}},
    {KEY_HOME, {0x47, true}},
    {KEY_UP, {0x48, true}},
    {KEY_PAGEUP, {0x49, true}},
    {KEY_LEFT, {0x4B, true}},
    {KEY_RIGHT, {0x4D, true}},
    {KEY_END, {0x4F, true}},
    {KEY_DOWN, {0x50, true}},
    {KEY_PAGEDOWN, {0x51, true}},
    {KEY_INSERT, {0x52, true}},
    {KEY_DELETE, {0x53, true}},
    {KEY_LEFTMETA, {0x5B, true}},
    {KEY_RIGHTMETA, {0x5C, true}},
    {KEY_COMPOSE, {0x5D, true}},
    {KEY_RO, {0x73, false}},
    {KEY_KATAKANAHIRAGANA, {0x70, false}},
    {KEY_HENKAN, {0x79, false}},
    {KEY_MUHENKAN, {0x7B, false}},
    {KEY_KPCOMMA, {0x7E, false}},
    {KEY_HANGEUL, {0x72, false}},
    {KEY_HANJA, {0x71, false}},
    {KEY_YEN, {0x7D, false}},
    {KEY_102ND, {0x56, false}},
}};
// clang-format on

} // namespace

std::optional<KeyScanTable::ScanCode> FromEvdev(uint32_t evdevCode)
{
    for (const Pair& pair : kMoved)
        if (pair.evdev == evdevCode)
            return pair.scan;
    if (evdevCode < KEY_ESC || evdevCode > KEY_F12)
        return std::nullopt;
    const KeyScanTable::ScanCode scan{static_cast<uint8_t>(evdevCode), false};
    // Codes in the range that the table has no row for (KEY_ZENKAKUHANKAKU ...).
    if (KeyScanTable::Find(scan) < 0)
        return std::nullopt;
    return scan;
}

std::optional<KeyScanTable::ScanCode> FromNative(uint32_t nativeScanCode)
{
    if (nativeScanCode < kEvdevOffset)
        return std::nullopt;
    return FromEvdev(nativeScanCode - kEvdevOffset);
}

uint32_t NativeOfRow(int row)
{
    if (row < 0 || row >= KeyScanTable::kRows)
        return 0;
    for (uint32_t code = KEY_ESC; code <= KEY_MICMUTE; ++code) {
        const auto scan = FromEvdev(code);
        if (scan && KeyScanTable::Find(*scan) == row)
            return code + kEvdevOffset;
    }
    return 0;
}

} // namespace NativeScanCode
