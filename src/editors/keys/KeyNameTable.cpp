/*
 * Looks up rows of the keyboard key table, which is built once from the keyboard list of
 * KeyFunctionNames, by row index, by HID usage or by modifier bit. An index outside the table
 * gives an empty triple or an empty string instead of failing.
 */
#include "editors/keys/KeyNameTable.h"

namespace KeyNameTable {

const std::vector<KeyFunctionNames::Row>& Rows()
{
    // A function-local static, built on the first call, so every later call returns the same
    // vector.
    static const std::vector<KeyFunctionNames::Row> rows = KeyFunctionNames::Rows(KeyFunctionNames::List::Keyboard);
    return rows;
}

KeyFunctionNames::Triple Function(int row)
{
    const auto& rows = Rows();
    return row >= 0 && static_cast<size_t>(row) < rows.size() ? rows[static_cast<size_t>(row)].function
                                                             : KeyFunctionNames::Triple{};
}

QString LabelKey(int row)
{
    const auto& rows = Rows();
    return row >= 0 && static_cast<size_t>(row) < rows.size()
               ? QString::fromLatin1(rows[static_cast<size_t>(row)].labelKey)
               : QString();
}

int UsageRow(uint8_t usage)
{
    const auto& rows = Rows();
    // Returns the first match, so a usage listed twice maps to its lower row.
    for (size_t r = kModifierRows; r < rows.size(); ++r) {
        const auto& f = rows[r].function;
        if (f[0] == kKeyboardKey && f[1] == 0 && f[2] == usage)
            return static_cast<int>(r);
    }
    return -1;
}

int ModifierRow(uint8_t bit)
{
    const auto& rows = Rows();
    // Stops at the shorter of the modifier rows and the table, so a short table is not read past
    // its end.
    for (size_t r = 0; r < kModifierRows && r < rows.size(); ++r)
        if (rows[r].function[1] == bit)
            return static_cast<int>(r);
    return -1;
}

} // namespace KeyNameTable
