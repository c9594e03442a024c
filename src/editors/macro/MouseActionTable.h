#pragma once

#include <cstdint>

// The mouse events of a macro: rows 0-9 the buttons (left, right, middle
// down and up, then the X buttons forward and back down and up), 10-13 the
// moves left, right, up and down, 14 the wheel (which nothing records).
namespace MouseActionTable {

struct Row {
    int message;        // the button message of a recorded event (0x0201 left down ...)
    uint8_t function;   // function type of the key table (0x10 mouse key, 0x15 move, 0x12 wheel)
    uint8_t button;     // button bit
    uint8_t eventByte;  // event type, bit 7 set for "down"
    const char* labelKey;
};

inline constexpr int kRows = 15;
inline constexpr int kFirstMove = 10;
inline constexpr int kForwardDown = 6;
inline constexpr int kBackDown = 8;

const Row& At(int row);
// The row of a button message (rows 0-5), -1 for another message.
int ButtonRow(int message);
// The first of rows 0-9 with that button bit, -1 when none.
int RowOfButton(int button);
// The move row (10-13) with that event byte, -1 when none.
int MoveRow(uint8_t eventByte);

} // namespace MouseActionTable
