#pragma once

#include <cstdint>

// Where each key of the keyboard key table's rows 0-112 sits on a PC
// keyboard: its scan code of scan-code set 1 and whether it is an E0-prefixed
// (extended) key. Row r here is row r of the key table (KeyNameTable).
namespace KeyScanTable {

inline constexpr int kRows = 113;

struct ScanCode {
    uint8_t code = 0;
    bool extended = false;
    bool operator==(const ScanCode&) const = default;
};

ScanCode Row(int row);
// The first row with that scan code and flag; -1 when none.
int Find(ScanCode scan);

} // namespace KeyScanTable
