#pragma once

#include "editors/KeyFunctionNames.h"

#include <QString>

#include <cstdint>
#include <vector>

// The keyboard key table of the key editor and the macro recorder, in its
// binding order: rows 0-7 the modifiers (type 0x20, the modifier bit,
// usage 0), 8-113 the keys (type 0x20, no modifier, the HID usage), then media,
// system keys, M1-M5, FN and GM.
namespace KeyNameTable {

inline constexpr int kRows = 142;
inline constexpr int kModifierRows = 8;
inline constexpr uint8_t kKeyboardKey = 0x20;

const std::vector<KeyFunctionNames::Row>& Rows();
KeyFunctionNames::Triple Function(int row);
QString LabelKey(int row);

// The first key row (8 on) of type 0x20 without modifier and with that usage; -1 when none.
int UsageRow(uint8_t usage);
// The modifier row (0-7) of exactly that bit; -1 when none.
int ModifierRow(uint8_t bit);
// The editor's modifier option of modifier row r: 1 Ctrl, 2 Shift, 3 Alt, 4 Win
// for the left and the right key alike.
inline int ModifierOption(int row) { return (row + 1) % 5 + (row + 1) / 5; }

} // namespace KeyNameTable
