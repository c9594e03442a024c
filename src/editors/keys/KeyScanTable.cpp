#include "editors/keys/KeyScanTable.h"

#include <array>
#include <cstddef>

namespace KeyScanTable {

namespace {

constexpr bool E = true;   // extended
constexpr bool N = false;  // not extended

// clang-format off
constexpr std::array<ScanCode, kRows> kTable = {{
    // modifiers: left Ctrl, Shift, Alt, Win, right Ctrl, Shift, Alt, Win
    {0x1D, N}, {0x2A, N}, {0x38, N}, {0x5B, E}, {0x1D, E}, {0x36, E}, {0x38, E}, {0x5C, E},
    // A-Z
    {0x1E, N}, {0x30, N}, {0x2E, N}, {0x20, N}, {0x12, N}, {0x21, N}, {0x22, N}, {0x23, N}, {0x17, N},
    {0x24, N}, {0x25, N}, {0x26, N}, {0x32, N}, {0x31, N}, {0x18, N}, {0x19, N}, {0x10, N}, {0x13, N},
    {0x1F, N}, {0x14, N}, {0x16, N}, {0x2F, N}, {0x11, N}, {0x2D, N}, {0x15, N}, {0x2C, N},
    // 1-9, 0
    {0x02, N}, {0x03, N}, {0x04, N}, {0x05, N}, {0x06, N}, {0x07, N}, {0x08, N}, {0x09, N}, {0x0A, N}, {0x0B, N},
    // Enter, Esc, Backspace, Tab, Space, - = [ ] \ ; ' ` , . /, Caps Lock
    {0x1C, N}, {0x01, N}, {0x0E, N}, {0x0F, N}, {0x39, N}, {0x0C, N}, {0x0D, N}, {0x1A, N}, {0x1B, N},
    {0x2B, N}, {0x27, N}, {0x28, N}, {0x29, N}, {0x33, N}, {0x34, N}, {0x35, N}, {0x3A, N},
    // F1-F12
    {0x3B, N}, {0x3C, N}, {0x3D, N}, {0x3E, N}, {0x3F, N}, {0x40, N}, {0x41, N}, {0x42, N}, {0x43, N},
    {0x44, N}, {0x57, N}, {0x58, N},
    // Print Screen, Scroll Lock, Pause, Insert, Home, Page Up, Delete, End, Page Down, Right, Left, Down, Up
    {0x37, E}, {0x46, N}, {0x45, N}, {0x52, E}, {0x47, E}, {0x49, E}, {0x53, E}, {0x4F, E}, {0x51, E},
    {0x4D, E}, {0x4B, E}, {0x50, E}, {0x48, E},
    // Num Lock, keypad / * - + Enter
    {0x45, E}, {0x35, E}, {0x37, N}, {0x4A, N}, {0x4E, N}, {0x1C, E},
    // keypad 1-9, 0, decimal
    {0x4F, N}, {0x50, N}, {0x51, N}, {0x4B, N}, {0x4C, N}, {0x4D, N}, {0x47, N}, {0x48, N}, {0x49, N},
    {0x52, N}, {0x53, N},
    // App
    {0x5D, E},
    // the keys of other national layouts (K45, K56, K14, K107, K131, K132, K133, K150, K151)
    {0x56, N}, {0x73, N}, {0x7D, N}, {0x7E, N}, {0x7B, N}, {0x79, N}, {0x70, N}, {0x71, N}, {0x72, N},
}};
// clang-format on

} // namespace

ScanCode Row(int row) { return row >= 0 && row < kRows ? kTable[static_cast<std::size_t>(row)] : ScanCode{}; }

int Find(ScanCode scan)
{
    for (int row = 0; row < kRows; ++row)
        if (kTable[static_cast<std::size_t>(row)] == scan)
            return row;
    return -1;
}

} // namespace KeyScanTable
