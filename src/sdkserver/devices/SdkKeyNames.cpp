/*
 * Names a logical key for the SDK as 'Key: ...' from the byte triple KeyboardFactoryKeys gives for
 * it, or returns an empty string when it has no key. The first byte picks the kind of name. Usage
 * numbers are named from a table or a short switch, and anything unnamed falls back to its number
 * in hex.
 */
#include "sdkserver/devices/SdkKeyNames.h"

#include "hid/KeyboardFactoryKeys.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace {

// Keyboard page usages 0x04..0x65 (HID usage tables, chapter 10).
constexpr std::array<const char*, 0x66 - 0x04> kUsageNames = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V",
    "W", "X", "Y", "Z", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "Enter", "Escape", "Backspace", "Tab",
    "Space", "-", "=", "[", "]", "\\", "#", ";", "'", "`", ",", ".", "/", "Caps Lock", "F1", "F2", "F3", "F4",
    "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "Print Screen", "Scroll Lock", "Pause", "Insert", "Home",
    "Page Up", "Delete", "End", "Page Down", "Right Arrow", "Left Arrow", "Down Arrow", "Up Arrow", "Num Lock",
    "Number Pad /", "Number Pad *", "Number Pad -", "Number Pad +", "Number Pad Enter", "Number Pad 1",
    "Number Pad 2", "Number Pad 3", "Number Pad 4", "Number Pad 5", "Number Pad 6", "Number Pad 7",
    "Number Pad 8", "Number Pad 9", "Number Pad 0", "Number Pad .", "\\ (ISO)", "Menu",
};

constexpr std::array<const char*, 8> kModifierNames = {
    "Left Control", "Left Shift", "Left Alt", "Left Windows",
    "Right Control", "Right Shift", "Right Alt", "Right Windows",
};

std::string UsageName(uint8_t usage)
{
    // 0x04 is the table's first entry, so 0x04 gives 'A' and 0x05 gives 'B'; a usage outside both
    // the table and the switch, such as 0x70, gives 'Usage 70'.
    if (usage >= 0x04 && usage < 0x66)
        return kUsageNames[usage - 0x04];
    switch (usage) {
    case 0x85: return "Number Pad ,";
    case 0x87: return "International 1";
    case 0x88: return "International 2";
    case 0x89: return "International 3";
    case 0x8A: return "International 4";
    case 0x8B: return "International 5";
    case 0x90: return "Language 1";
    case 0x91: return "Language 2";
    default: break;
    }
    char text[16];
    std::snprintf(text, sizeof text, "Usage %02X", usage);
    return text;
}

} // namespace

std::string SdkKeyName(size_t logicalKey)
{
    const KeyboardFactoryKeys::Triple key = KeyboardFactoryKeys::Of(logicalKey);
    if (KeyboardFactoryKeys::IsNoKey(key))
        return {};
    if (key[0] == 0x20 && key[2] != 0)
        return "Key: " + UsageName(key[2]);
    if (key[0] == 0x20) {
        // Only a single set bit names a modifier: 0x02 gives 'Left Shift'. With two bits set, no
        // entry matches and the key falls through to the special name.
        for (size_t bit = 0; bit < kModifierNames.size(); ++bit)
            if (key[1] == (1u << bit))
                return std::string("Key: ") + kModifierNames[bit];
    }
    if (key[0] == 0xD0)
        return "Key: M" + std::to_string(key[2]);
    if (key[0] == 0xA0 && key[1] == 0x01)
        return "Key: Fn";
    // Every triple not matched above is named by its second byte in hex.
    char text[32];
    std::snprintf(text, sizeof text, "Key: Special %02X", key[1]);
    return text;
}
