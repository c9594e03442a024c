/*
 * Holds a fixed table of the mouse actions a macro can hold, each row giving a button message, a
 * function type, a button bit, an event byte and a label key. The lookups search fixed ranges of
 * the table: by message among the left, right and middle rows, by button bit among the ten button
 * rows, and by event byte among the four move rows. At clamps its index, so it always returns a
 * row.
 */
#include "editors/macro/MouseActionTable.h"

#include <array>
#include <cstddef>

namespace MouseActionTable {

namespace {

// clang-format off
constexpr std::array<Row, kRows> kTable = {{
    {0x0201, 0x10, 0x01, 0x81, "mouse_key_left"},
    {0x0202, 0x10, 0x01, 0x01, "mouse_key_left"},
    {0x0204, 0x10, 0x02, 0x81, "mouse_key_right"},
    {0x0205, 0x10, 0x02, 0x01, "mouse_key_right"},
    {0x0207, 0x10, 0x04, 0x81, "mouse_key_middle"},
    {0x0208, 0x10, 0x04, 0x01, "mouse_key_middle"},
    {0x020B, 0x10, 0x10, 0x81, "mouse_key_forward"},
    {0x020C, 0x10, 0x10, 0x01, "mouse_key_forward"},
    {0x020B, 0x10, 0x08, 0x81, "mouse_key_back"},
    {0x020C, 0x10, 0x08, 0x01, "mouse_key_back"},
    {0x0004, 0x15, 0x00, 0x84, "mouse_move_to_left_text"},
    {0x0004, 0x15, 0x00, 0x04, "mouse_move_to_right_text"},
    {0x0005, 0x15, 0x00, 0x85, "mouse_move_to_up_text"},
    {0x0005, 0x15, 0x00, 0x05, "mouse_move_to_down_text"},
    {0x020A, 0x12, 0x00, 0x00, "mouse_cursor_text"},
}};
// clang-format on

} // namespace

// An index outside 0-14 gives the last row, so At(-1) and At(15) both return the wheel row.
const Row& At(int row) { return kTable[static_cast<std::size_t>(row >= 0 && row < kRows ? row : kRows - 1)]; }

int ButtonRow(int message)
{
    // The X buttons share message 0x020B or 0x020C across forward and back and differ only by
    // button bit, so this search stops before them.
    for (int row = 0; row < kForwardDown; ++row)
        if (kTable[static_cast<std::size_t>(row)].message == message)
            return row;
    return -1;
}

int RowOfButton(int button)
{
    // Each button bit is found first on its down row, so for example bit 0x08 gives row 8 and not
    // 9.
    for (int row = 0; row < kFirstMove; ++row)
        if (kTable[static_cast<std::size_t>(row)].button == button)
            return row;
    return -1;
}

int MoveRow(uint8_t eventByte)
{
    // Each move row has its own event byte, so 0x84 gives row 10 and 0x05 gives row 13.
    for (int row = kFirstMove; row < kFirstMove + 4; ++row)
        if (kTable[static_cast<std::size_t>(row)].eventByte == eventByte)
            return row;
    return -1;
}

} // namespace MouseActionTable
