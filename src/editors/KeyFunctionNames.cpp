/*
 * Turns a key's function triple into readable text and lists the language keys the key assignment
 * editor uses. One ordered table, kRows, drives everything: Rows filters it by list, and Find
 * returns the first row with a label that matches a triple. FunctionText uses that row's text;
 * failing that, it composes a text from the triple's bytes (modifiers and key, macro, swing or
 * wheel count, fire), and failing that, it shows the triple as six hex digits. KeyLabelKey maps a
 * device key number to a language key, either through the mouse key list or through the keyboard
 * factory keys and then the same table. LanguageKeys gathers every key the lookups here can ask
 * the language table for.
 */
#include "editors/KeyFunctionNames.h"

#include "hid/KeyboardFactoryKeys.h"
#include "ui/LanguageTextTable.h"

#include <QSet>

#include <algorithm>

namespace {

using List = KeyFunctionNames::List;
using Row = KeyFunctionNames::Row;
using Triple = KeyFunctionNames::Triple;

// Type bytes (the triple's first byte) that Composed and IsMacro dispatch on; kDirectionBit is bit
// 7 of the third byte, which Repeat reads as the direction.
constexpr uint8_t kMouseSwing = 0x11;
constexpr uint8_t kMouseWheel = 0x12;
constexpr uint8_t kMouseFire = 0x14;
constexpr uint8_t kKeyboardKey = 0x20;
constexpr uint8_t kMacro = 0x70;
constexpr uint8_t kMacroCycle = 0x71;
constexpr uint8_t kDirectionBit = 0x80;

// Every named function, the editor's lists in list order. A function found in
// two lists is named by its first row.
// clang-format off
const Row kRows[] = {
    {List::MouseButtons, {0x10, 0x01, 0x00}, "mouse_key_left"},
    {List::MouseButtons, {0x10, 0x04, 0x00}, "mouse_key_middle"},
    {List::MouseButtons, {0x10, 0x02, 0x00}, "mouse_key_right"},
    {List::MouseButtons, {0x10, 0x10, 0x00}, "mouse_key_forward"},
    {List::MouseButtons, {0x10, 0x08, 0x00}, "mouse_key_back"},
    {List::Dpi, {0x13, 0x01, 0x00}, "mouse_key_DPI_add"},
    {List::Dpi, {0x13, 0x02, 0x00}, "mouse_key_DPI_sub"},
    {List::Dpi, {0x13, 0x03, 0x00}, "mouse_key_DPI_loop"},
    {List::Media, {0x30, 0x83, 0x01}, "media_text"},
    {List::Media, {0x30, 0xCD, 0x00}, "media_play"},
    {List::Media, {0x30, 0xB7, 0x00}, "media_stop"},
    {List::Media, {0x30, 0xB6, 0x00}, "media_prev"},
    {List::Media, {0x30, 0xB5, 0x00}, "media_next"},
    {List::Media, {0x30, 0xEA, 0x00}, "media_vol_sub"},
    {List::Media, {0x30, 0xE9, 0x00}, "media_vol_add"},
    {List::Media, {0x30, 0xE2, 0x00}, "media_mute"},
    {List::Media, {0x30, 0x23, 0x02}, "web_text"},
    {List::Media, {0x30, 0x27, 0x02}, "web_refresh"},
    {List::Media, {0x30, 0x26, 0x02}, "wed_stop"},
    {List::Media, {0x30, 0x24, 0x02}, "wed_back"},
    {List::Media, {0x30, 0x25, 0x02}, "wed_forward"},
    {List::Media, {0x30, 0x2A, 0x02}, "wed_favorite"},
    {List::Media, {0x30, 0x21, 0x02}, "web_search"},
    {List::Media, {0x30, 0x94, 0x01}, "media_mypc"},
    {List::Media, {0x30, 0x92, 0x01}, "media_calc"},
    {List::Media, {0x30, 0x8A, 0x01}, "media_mail"},
    {List::System, {0x40, 0x01, 0x00}, "system_power"},
    {List::System, {0x40, 0x02, 0x00}, "system_sleep"},
    {List::System, {0x40, 0x04, 0x00}, "system_wake_up"},
    {List::GunKeys, {0x72, 0x00, 0x00}, "gun_1_txt"},
    {List::GunKeys, {0x72, 0x01, 0x00}, "gun_2_txt"},
    {List::GunKeys, {0x72, 0x02, 0x00}, "gun_3_txt"},
    {List::GunKeys, {0x72, 0x03, 0x00}, "gun_4_txt"},
    // Editor shortcuts: left Ctrl with a key; their texts are composed.
    {List::Shortcuts, {0x20, 0x01, 0x12}, ""},
    {List::Shortcuts, {0x20, 0x01, 0x11}, ""},
    {List::Shortcuts, {0x20, 0x01, 0x1D}, ""},
    {List::Shortcuts, {0x20, 0x01, 0x16}, ""},
    {List::Shortcuts, {0x20, 0x01, 0x06}, ""},
    {List::Shortcuts, {0x20, 0x01, 0x1B}, ""},
    {List::Shortcuts, {0x20, 0x01, 0x19}, ""},
    {List::Shortcuts, {0x20, 0x01, 0x09}, ""},
    {List::Shortcuts, {0x20, 0x01, 0x04}, ""},
    {List::Shortcuts, {0x20, 0x01, 0x2D}, ""},
    {List::Shortcuts, {0x20, 0x01, 0x2E}, ""},
    // The keyboard key table: modifiers (rows 0-7), keys, media, system, M1-M5, FN, GM.
    {List::Keyboard, {0x20, 0x01, 0x00}, "keyboard_key_LCtrl"},
    {List::Keyboard, {0x20, 0x02, 0x00}, "keyboard_key_LShift"},
    {List::Keyboard, {0x20, 0x04, 0x00}, "keyboard_key_LAlt"},
    {List::Keyboard, {0x20, 0x08, 0x00}, "keyboard_key_LWin"},
    {List::Keyboard, {0x20, 0x10, 0x00}, "keyboard_key_RCtrl"},
    {List::Keyboard, {0x20, 0x20, 0x00}, "keyboard_key_RShift"},
    {List::Keyboard, {0x20, 0x40, 0x00}, "keyboard_key_RAlt"},
    {List::Keyboard, {0x20, 0x80, 0x00}, "keyboard_key_RWin"},
    {List::Keyboard, {0x20, 0x00, 0x04}, "keyboard_key_A"},
    {List::Keyboard, {0x20, 0x00, 0x05}, "keyboard_key_B"},
    {List::Keyboard, {0x20, 0x00, 0x06}, "keyboard_key_C"},
    {List::Keyboard, {0x20, 0x00, 0x07}, "keyboard_key_D"},
    {List::Keyboard, {0x20, 0x00, 0x08}, "keyboard_key_E"},
    {List::Keyboard, {0x20, 0x00, 0x09}, "keyboard_key_F"},
    {List::Keyboard, {0x20, 0x00, 0x0A}, "keyboard_key_G"},
    {List::Keyboard, {0x20, 0x00, 0x0B}, "keyboard_key_H"},
    {List::Keyboard, {0x20, 0x00, 0x0C}, "keyboard_key_I"},
    {List::Keyboard, {0x20, 0x00, 0x0D}, "keyboard_key_J"},
    {List::Keyboard, {0x20, 0x00, 0x0E}, "keyboard_key_K"},
    {List::Keyboard, {0x20, 0x00, 0x0F}, "keyboard_key_L"},
    {List::Keyboard, {0x20, 0x00, 0x10}, "keyboard_key_M"},
    {List::Keyboard, {0x20, 0x00, 0x11}, "keyboard_key_N"},
    {List::Keyboard, {0x20, 0x00, 0x12}, "keyboard_key_O"},
    {List::Keyboard, {0x20, 0x00, 0x13}, "keyboard_key_P"},
    {List::Keyboard, {0x20, 0x00, 0x14}, "keyboard_key_Q"},
    {List::Keyboard, {0x20, 0x00, 0x15}, "keyboard_key_R"},
    {List::Keyboard, {0x20, 0x00, 0x16}, "keyboard_key_S"},
    {List::Keyboard, {0x20, 0x00, 0x17}, "keyboard_key_T"},
    {List::Keyboard, {0x20, 0x00, 0x18}, "keyboard_key_U"},
    {List::Keyboard, {0x20, 0x00, 0x19}, "keyboard_key_V"},
    {List::Keyboard, {0x20, 0x00, 0x1A}, "keyboard_key_W"},
    {List::Keyboard, {0x20, 0x00, 0x1B}, "keyboard_key_X"},
    {List::Keyboard, {0x20, 0x00, 0x1C}, "keyboard_key_Y"},
    {List::Keyboard, {0x20, 0x00, 0x1D}, "keyboard_key_Z"},
    {List::Keyboard, {0x20, 0x00, 0x1E}, "keyboard_key_1"},
    {List::Keyboard, {0x20, 0x00, 0x1F}, "keyboard_key_2"},
    {List::Keyboard, {0x20, 0x00, 0x20}, "keyboard_key_3"},
    {List::Keyboard, {0x20, 0x00, 0x21}, "keyboard_key_4"},
    {List::Keyboard, {0x20, 0x00, 0x22}, "keyboard_key_5"},
    {List::Keyboard, {0x20, 0x00, 0x23}, "keyboard_key_6"},
    {List::Keyboard, {0x20, 0x00, 0x24}, "keyboard_key_7"},
    {List::Keyboard, {0x20, 0x00, 0x25}, "keyboard_key_8"},
    {List::Keyboard, {0x20, 0x00, 0x26}, "keyboard_key_9"},
    {List::Keyboard, {0x20, 0x00, 0x27}, "keyboard_key_0"},
    {List::Keyboard, {0x20, 0x00, 0x28}, "keyboard_key_Enter"},
    {List::Keyboard, {0x20, 0x00, 0x29}, "keyboard_key_Esc"},
    {List::Keyboard, {0x20, 0x00, 0x2A}, "keyboard_key_BackSpace"},
    {List::Keyboard, {0x20, 0x00, 0x2B}, "keyboard_key_Tab"},
    {List::Keyboard, {0x20, 0x00, 0x2C}, "keyboard_key_Space"},
    {List::Keyboard, {0x20, 0x00, 0x2D}, "keyboard_key_-"},
    {List::Keyboard, {0x20, 0x00, 0x2E}, "keyboard_key_="},
    {List::Keyboard, {0x20, 0x00, 0x2F}, "keyboard_key_["},
    {List::Keyboard, {0x20, 0x00, 0x30}, "keyboard_key_]"},
    {List::Keyboard, {0x20, 0x00, 0x31}, "keyboard_key_xiegang"},
    {List::Keyboard, {0x20, 0x00, 0x33}, "keyboard_key_;"},
    {List::Keyboard, {0x20, 0x00, 0x34}, "keyboard_key_'"},
    {List::Keyboard, {0x20, 0x00, 0x35}, "keyboard_key_`"},
    {List::Keyboard, {0x20, 0x00, 0x36}, "keyboard_key_<"},
    {List::Keyboard, {0x20, 0x00, 0x37}, "keyboard_key_."},
    {List::Keyboard, {0x20, 0x00, 0x38}, "keyboard_key_/"},
    {List::Keyboard, {0x20, 0x00, 0x39}, "keyboard_key_Caplk"},
    {List::Keyboard, {0x20, 0x00, 0x3A}, "keyboard_key_F1"},
    {List::Keyboard, {0x20, 0x00, 0x3B}, "keyboard_key_F2"},
    {List::Keyboard, {0x20, 0x00, 0x3C}, "keyboard_key_F3"},
    {List::Keyboard, {0x20, 0x00, 0x3D}, "keyboard_key_F4"},
    {List::Keyboard, {0x20, 0x00, 0x3E}, "keyboard_key_F5"},
    {List::Keyboard, {0x20, 0x00, 0x3F}, "keyboard_key_F6"},
    {List::Keyboard, {0x20, 0x00, 0x40}, "keyboard_key_F7"},
    {List::Keyboard, {0x20, 0x00, 0x41}, "keyboard_key_F8"},
    {List::Keyboard, {0x20, 0x00, 0x42}, "keyboard_key_F9"},
    {List::Keyboard, {0x20, 0x00, 0x43}, "keyboard_key_F10"},
    {List::Keyboard, {0x20, 0x00, 0x44}, "keyboard_key_F11"},
    {List::Keyboard, {0x20, 0x00, 0x45}, "keyboard_key_F12"},
    {List::Keyboard, {0x20, 0x00, 0x46}, "keyboard_key_Print Scr"},
    {List::Keyboard, {0x20, 0x00, 0x47}, "keyboard_key_Scroll Lock"},
    {List::Keyboard, {0x20, 0x00, 0x48}, "keyboard_key_Pause"},
    {List::Keyboard, {0x20, 0x00, 0x49}, "keyboard_key_Insert"},
    {List::Keyboard, {0x20, 0x00, 0x4A}, "keyboard_key_Home"},
    {List::Keyboard, {0x20, 0x00, 0x4B}, "keyboard_key_Page Up"},
    {List::Keyboard, {0x20, 0x00, 0x4C}, "keyboard_key_Delete"},
    {List::Keyboard, {0x20, 0x00, 0x4D}, "keyboard_key_End"},
    {List::Keyboard, {0x20, 0x00, 0x4E}, "keyboard_key_Page Down"},
    {List::Keyboard, {0x20, 0x00, 0x4F}, "keyboard_key_Right"},
    {List::Keyboard, {0x20, 0x00, 0x50}, "keyboard_key_Left"},
    {List::Keyboard, {0x20, 0x00, 0x51}, "keyboard_key_Down"},
    {List::Keyboard, {0x20, 0x00, 0x52}, "keyboard_key_Up"},
    {List::Keyboard, {0x20, 0x00, 0x53}, "keyboard_key_Num Lock"},
    {List::Keyboard, {0x20, 0x00, 0x54}, "keyboard_key_Num /"},
    {List::Keyboard, {0x20, 0x00, 0x55}, "keyboard_key_Num *"},
    {List::Keyboard, {0x20, 0x00, 0x56}, "keyboard_key_Num -"},
    {List::Keyboard, {0x20, 0x00, 0x57}, "keyboard_key_Num +"},
    {List::Keyboard, {0x20, 0x00, 0x58}, "keyboard_key_Num Enter"},
    {List::Keyboard, {0x20, 0x00, 0x59}, "keyboard_key_Num 1"},
    {List::Keyboard, {0x20, 0x00, 0x5A}, "keyboard_key_Num 2"},
    {List::Keyboard, {0x20, 0x00, 0x5B}, "keyboard_key_Num 3"},
    {List::Keyboard, {0x20, 0x00, 0x5C}, "keyboard_key_Num 4"},
    {List::Keyboard, {0x20, 0x00, 0x5D}, "keyboard_key_Num 5"},
    {List::Keyboard, {0x20, 0x00, 0x5E}, "keyboard_key_Num 6"},
    {List::Keyboard, {0x20, 0x00, 0x5F}, "keyboard_key_Num 7"},
    {List::Keyboard, {0x20, 0x00, 0x60}, "keyboard_key_Num 8"},
    {List::Keyboard, {0x20, 0x00, 0x61}, "keyboard_key_Num 9"},
    {List::Keyboard, {0x20, 0x00, 0x62}, "keyboard_key_Num 0"},
    {List::Keyboard, {0x20, 0x00, 0x63}, "keyboard_key_Decimal"},
    {List::Keyboard, {0x20, 0x00, 0x65}, "keyboard_key_App"},
    {List::Keyboard, {0x20, 0x00, 0x64}, "keyboard_key_K45"},
    {List::Keyboard, {0x20, 0x00, 0x87}, "keyboard_key_K56"},
    {List::Keyboard, {0x20, 0x00, 0x89}, "keyboard_key_K14"},
    {List::Keyboard, {0x20, 0x00, 0x85}, "keyboard_key_K107"},
    {List::Keyboard, {0x20, 0x00, 0x8B}, "keyboard_key_K131"},
    {List::Keyboard, {0x20, 0x00, 0x8A}, "keyboard_key_K132"},
    {List::Keyboard, {0x20, 0x00, 0x88}, "keyboard_key_K133"},
    {List::Keyboard, {0x20, 0x00, 0x91}, "keyboard_key_K150"},
    {List::Keyboard, {0x20, 0x00, 0x90}, "keyboard_key_K151"},
    {List::Keyboard, {0x20, 0x00, 0x32}, "keyboard_key_K42"},
    {List::Keyboard, {0x30, 0x92, 0x01}, "keyboard_key_Launch App2"},
    {List::Keyboard, {0x30, 0x23, 0x02}, "keyboard_key_Browaer Home"},
    {List::Keyboard, {0x30, 0xCD, 0x00}, "keyboard_key_Media Play Pause"},
    {List::Keyboard, {0x30, 0x21, 0x02}, "keyboard_key_Browser Search"},
    {List::Keyboard, {0x30, 0x8A, 0x01}, "keyboard_key_Launch Mail"},
    {List::Keyboard, {0x30, 0xE9, 0x00}, "keyboard_key_Volume Up"},
    {List::Keyboard, {0x30, 0xE2, 0x00}, "keyboard_key_Volume Mute"},
    {List::Keyboard, {0x30, 0xB7, 0x00}, "keyboard_key_Media Stop"},
    {List::Keyboard, {0x30, 0xEA, 0x00}, "keyboard_key_Volume Down"},
    {List::Keyboard, {0x30, 0x2A, 0x02}, "keyboard_key_Browser Favorites"},
    {List::Keyboard, {0x30, 0x25, 0x02}, "keyboard_key_Browser ForWard"},
    {List::Keyboard, {0x30, 0x24, 0x02}, "keyboard_key_Browser Back"},
    {List::Keyboard, {0x30, 0xB6, 0x00}, "keyboard_key_Media Prev Track"},
    {List::Keyboard, {0x30, 0xB5, 0x00}, "keyboard_key_Media Next Track"},
    {List::Keyboard, {0x30, 0x94, 0x01}, "keyboard_key_Computer"},
    {List::Keyboard, {0x30, 0x27, 0x02}, "keyboard_key_Browser Refresh"},
    {List::Keyboard, {0x30, 0x26, 0x02}, "wed_stop"},
    {List::Keyboard, {0x30, 0x83, 0x01}, "keyboard_key_Launch Media Select"},
    {List::Keyboard, {0x40, 0x01, 0x00}, "keyboard_key_Power"},
    {List::Keyboard, {0x40, 0x02, 0x00}, "keyboard_key_Sleep"},
    {List::Keyboard, {0x40, 0x04, 0x00}, "keyboard_key_Wakeup"},
    {List::Keyboard, {0xD0, 0xA2, 0x01}, "keyboard_key_M1"},
    {List::Keyboard, {0xD0, 0xA2, 0x02}, "keyboard_key_M2"},
    {List::Keyboard, {0xD0, 0xA2, 0x03}, "keyboard_key_M3"},
    {List::Keyboard, {0xD0, 0xA2, 0x04}, "keyboard_key_M4"},
    {List::Keyboard, {0xD0, 0xA2, 0x05}, "keyboard_key_M5"},
    {List::Keyboard, {0xA0, 0x01, 0x00}, "keyboard_key_FN"},
    {List::Keyboard, {0xA0, 0x1B, 0x00}, "keyboard_key_GM"},
    {List::Device, {0x00, 0x00, 0x00}, "keyfunction_none_text"},
    // A keyboard key with neither key nor modifier does nothing.
    {List::Device, {0x20, 0x00, 0x00}, "keyfunction_none_text"},
    {List::Device, {0xA0, 0x00, 0x00}, "keyfunction_key_off_text"},
    {List::Device, {0xA0, 0x02, 0x00}, "keyfunction_smart_key_text"},
    {List::Device, {0xA0, 0x24, 0x00}, "keyfunction_light_key_text"},
    {List::Device, {0x16, 0x00, 0x00}, "keyfunction_dpi_shift_text", true},
    {List::Device, {0x22, 0x00, 0x00}, "keyfunction_custom_shortcut_text", true},
    {List::Device, {0x23, 0x00, 0x00}, "keyfunction_show_window_text", true},
    {List::Device, {0xB0, 0x00, 0x00}, "keyfunction_combo_text", true},
};
// clang-format on

// The mouse's logical keys, named after their factory functions.
const char* const kMouseKeys[] = {
    "mouse_key_left",    "mouse_key_right",   "mouse_key_middle", "mouse_key_forward",
    "mouse_key_back",    "mouse_key_DPI_add", "mouse_key_DPI_sub", "keyfunction_smart_key_text",
    "keyboard_key_GM",   "keyfunction_dpi_shift_text", "mouse_key_fire_key",
};

// Texts with arguments, and the labels the composed texts use.
const char* const kFormatKeys[] = {
    "keyfunction_unknown_text", "keyfunction_macro_text", "keyfunction_macro_cycle_text",
    "keyfunction_macro_missing_text", "keyfunction_count_text", "keyfunction_fire_text",
    "mouse_key_left_Swing", "mouse_key_right_Swing", "mouse_key_up_Swing", "mouse_key_down_Swing",
    "mouse_key_fire_key",
};

// A typeOnly row matches every triple of its type, whatever its two parameters; any other row
// needs all three bytes equal. Example: the combo row {0xB0,0,0} matches {0xB0,0x05,0x02}, while
// the A row {0x20,0x00,0x04} does not match {0x20,0x02,0x04}.
bool Matches(const Row& row, const Triple& function)
{
    return row.typeOnly ? row.function[0] == function[0] : row.function == function;
}

// Linear scan in table order, so the first matching row wins: a media code such as
// {0x30,0xCD,0x00} is named by its Media row, never by its later Keyboard row.
const Row* Find(const Triple& function)
{
    const auto* found = std::find_if(std::begin(kRows), std::end(kRows), [&](const Row& row) {
        // Rows with an empty label key (the editor shortcuts) are skipped, so those triples fall
        // through to a composed text.
        return *row.labelKey != '\0' && Matches(row, function);
    });
    // Null when no labelled row matches.
    return found == std::end(kRows) ? nullptr : found;
}

// Looks a label key up in the language table after widening it from Latin-1.
QString Text(const LanguageTextTable& texts, const char* key) { return texts.Text(QString::fromLatin1(key)); }

// Modifiers by bit (the keyboard table's rows 0-7), then the key by usage.
QString KeyWithModifiers(const Triple& function, const LanguageTextTable& texts)
{
    QStringList parts;
    // Only the eight modifier rows pass this filter (keyboard list, keyboard-key type, third byte
    // zero), each holding one bit of the second byte. Every bit set in function[1] adds its label,
    // in table order. Example: a second byte of 0x03 adds LCtrl, then LShift.
    for (const Row& row : kRows) {
        if (row.list == List::Keyboard && row.function[0] == kKeyboardKey && row.function[2] == 0
            && (row.function[1] & function[1]) != 0)
            parts << Text(texts, row.labelKey);
    }
    // A zero third byte means modifiers only; otherwise the key is named by its plain keyboard
    // row, looked up with no modifier bits.
    if (function[2] != 0) {
        const Row* key = Find({kKeyboardKey, 0, function[2]});
        // A key with no named row empties the whole text, so FunctionText falls back to the hex
        // code instead of showing the modifiers alone.
        if (!key)
            return {};
        parts << Text(texts, key->labelKey);
    }
    // Example: {0x20,0x03,0x04} reads as the LCtrl, LShift and A texts joined by " + ". The
    // shortcut {0x20,0x01,0x12} reads as LCtrl + O, because Find skipped its unlabelled row.
    return parts.join(QStringLiteral(" + "));
}

QString Macro(const Triple& function, const LanguageTextTable& texts, const QStringList& macroNames)
{
    // The second byte is a zero-based index into macroNames.
    const int index = function[1];
    // Past the end, which includes every index when macroNames is empty, the text shows the
    // one-based number. Example: index 2 gives 3.
    if (index >= macroNames.size())
        return Text(texts, "keyfunction_macro_missing_text").arg(index + 1);
    // The cycle variant also passes the third byte, unchanged, as its second argument.
    if (function[0] == kMacroCycle)
        return Text(texts, "keyfunction_macro_cycle_text").arg(macroNames[index], QString::number(function[2]));
    return Text(texts, "keyfunction_macro_text").arg(macroNames[index]);
}

// Swing: bit 7 right, the count in bits 0-6. Wheel: bit 7 down, the count as
// a negative byte.
QString Repeat(const Triple& function, const LanguageTextTable& texts)
{
    // Bit 7 picks the second label of each pair: right for a swing, down for a wheel.
    const bool second = (function[2] & kDirectionBit) != 0;
    const int magnitude = function[2] & 0x7F;
    const bool swing = function[0] == kMouseSwing;
    const char* label = swing ? (second ? "mouse_key_right_Swing" : "mouse_key_left_Swing")
                              : (second ? "mouse_key_down_Swing" : "mouse_key_up_Swing");
    // Example: a third byte of 0x85 sets the direction bit and leaves 5 in bits 0-6. A swing reads
    // as right with count 5. A wheel reads as down with count 128 - 5 = 123, which is 0x85 read as
    // a signed byte (-123) with its sign dropped.
    const int count = !swing && second ? 128 - magnitude : magnitude;
    // The count text takes the direction label first, then the count.
    return Text(texts, "keyfunction_count_text").arg(Text(texts, label), QString::number(count));
}

QString Composed(const Triple& function, const LanguageTextTable& texts, const QStringList& macroNames)
{
    // Dispatches on the type byte. Any other type gives an empty text, which FunctionText treats
    // as not understood.
    switch (function[0]) {
    case kMouseSwing:
    case kMouseWheel: return Repeat(function, texts);
    case kMouseFire:
        // The third byte fills the second argument and the second byte the third, after the fire
        // key label.
        return Text(texts, "keyfunction_fire_text")
            .arg(Text(texts, "mouse_key_fire_key"), QString::number(function[2]), QString::number(function[1]));
    case kKeyboardKey: return KeyWithModifiers(function, texts);
    case kMacro:
    case kMacroCycle: return Macro(function, texts, macroNames);
    default: return {};
    }
}

} // namespace

// Rows keep their table order. A function listed in two lists appears in both results, each with
// its own label key, although Find names it only by the first.
std::vector<KeyFunctionNames::Row> KeyFunctionNames::Rows(List list)
{
    std::vector<Row> rows;
    std::copy_if(std::begin(kRows), std::end(kRows), std::back_inserter(rows),
                 [list](const Row& row) { return row.list == list; });
    return rows;
}

// Empty when no labelled row matches, which covers the editor shortcuts and every composed
// function.
QString KeyFunctionNames::LabelKey(const Triple& function)
{
    const Row* row = Find(function);
    return row ? QString::fromLatin1(row->labelKey) : QString();
}

QString KeyFunctionNames::KeyLabelKey(DeviceKind kind, int key)
{
    // Negative key numbers name nothing.
    if (key < 0)
        return {};
    // Mouse kinds index the fixed list of eleven logical keys; a number past its end gives empty.
    if (IsMouseKind(kind))
        return key < static_cast<int>(std::size(kMouseKeys)) ? QString::fromLatin1(kMouseKeys[key]) : QString();
    // Kinds that are neither mouse nor keyboard have no key names.
    if (!IsKeyboardKind(kind))
        return {};
    // Keyboard key numbers go through the factory key table, and the factory function found there
    // is named through kRows.
    const Triple factory = KeyboardFactoryKeys::Of(static_cast<size_t>(key));
    // A factory slot without a key gives empty; a factory function with no labelled row also gives
    // empty, through LabelKey.
    return KeyboardFactoryKeys::IsNoKey(factory) ? QString() : LabelKey(factory);
}

QString KeyFunctionNames::FunctionText(const Triple& function, const LanguageTextTable& texts,
                                       const QStringList& macroNames)
{
    // A labelled row wins even for types Composed understands: {0x20,0x01,0x00} reads as the LCtrl
    // text, not as a composed one.
    if (const Row* row = Find(function))
        return Text(texts, row->labelKey);
    const QString composed = Composed(function, texts, macroNames);
    // An empty composed text means the type is unknown or the parts could not be named (a key
    // without a row).
    if (!composed.isEmpty())
        return composed;
    // Each byte becomes two upper-case hex digits. Example: {0x5A,0x0B,0x00} gives 5A0B00.
    const QString code = QStringLiteral("%1%2%3")
                             .arg(function[0], 2, 16, QLatin1Char('0'))
                             .arg(function[1], 2, 16, QLatin1Char('0'))
                             .arg(function[2], 2, 16, QLatin1Char('0'))
                             .toUpper();
    // The unknown text is used only when the language table has that key, and it receives the six
    // digits as its argument.
    const QString unknown = QStringLiteral("keyfunction_unknown_text");
    // Without its text the code alone still reads as a code.
    return texts.Contains(unknown) ? texts.Text(unknown).arg(code) : QStringLiteral("0x") + code;
}

bool KeyFunctionNames::IsMacro(const Triple& function)
{
    // Both macro types index macroNames by their second byte, so both need the names for their
    // text.
    return function[0] == kMacro || function[0] == kMacroCycle;
}

// Keys come out in first-seen order: table labels, then mouse key labels, then format keys.
QStringList KeyFunctionNames::LanguageKeys()
{
    QStringList keys;
    QSet<QString> seen;
    const auto add = [&](const char* key) {
        const QString text = QString::fromLatin1(key);
        // Drops the shortcut rows' empty keys and repeats, such as keyfunction_none_text, which
        // two rows share, or labels found in both kRows and kMouseKeys.
        if (!text.isEmpty() && !seen.contains(text)) {
            seen.insert(text);
            keys << text;
        }
    };
    for (const Row& row : kRows)
        add(row.labelKey);
    for (const char* key : kMouseKeys)
        add(key);
    for (const char* key : kFormatKeys)
        add(key);
    return keys;
}
