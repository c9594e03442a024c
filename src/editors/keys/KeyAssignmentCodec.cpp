/*
 * Translates between a key's function triple (type byte, then two parameter bytes) and the key
 * editor's form, in both directions. Compose builds the triple that the selected page describes.
 * Show picks the page for a stored triple and fills that page's fields. Capture turns a key-table
 * row from key capture into the keyboard page's modifier and key. The list pages share the cached
 * rows of ListRows, so a list position in the form is an index into those rows both ways. Swing
 * and wheel pack delay and speed into the nibbles of parameter 1 and the direction into kSecond of
 * parameter 2.
 */
#include "editors/keys/KeyAssignmentCodec.h"

#include "editors/keys/KeyNameTable.h"

#include <algorithm>

namespace {

using List = KeyFunctionNames::List;
using Triple = KeyAssignmentCodec::Triple;

constexpr uint8_t kTypeMouseKey = 0x10;
constexpr uint8_t kTypeSwing = 0x11;
constexpr uint8_t kTypeWheel = 0x12;
constexpr uint8_t kTypeDpi = 0x13;
constexpr uint8_t kTypeFire = 0x14;
constexpr uint8_t kTypeKeyboard = 0x20;
constexpr uint8_t kTypeMedia = 0x30;
constexpr uint8_t kTypeSystem = 0x40;
constexpr uint8_t kTypeMacro = 0x70;
constexpr uint8_t kTypeMacroCycle = 0x71;
constexpr uint8_t kTypeGun = 0x72;
constexpr uint8_t kTypeCombo = 0xB0;
constexpr uint8_t kSecond = 0x80;  // swing right, wheel down

// Only the low four bits of each value survive: delay 3 and speed 10 give 0x3A, while a delay of
// 17 would come out as 1.
uint8_t Nibbles(int delay, int speed) { return static_cast<uint8_t>(((delay & 0xF) << 4) | (speed & 0xF)); }

Triple RowAt(int page, int position, const Triple& current)
{
    const auto& rows = KeyAssignmentCodec::ListRows(page);
    // A position out of range, including -1 for no selection, keeps the stored function as it is.
    if (position < 0 || static_cast<size_t>(position) >= rows.size())
        return current;
    return rows[static_cast<size_t>(position)].function;
}

// The position of the row with the value's parameters; `position` stays when none has them.
void SelectRow(int page, const Triple& value, int& position)
{
    const auto& rows = KeyAssignmentCodec::ListRows(page);
    // Only parameters 1 and 2 are compared, not the type byte; the first matching row wins, so
    // rows sharing a parameter pair always select the earlier one.
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].function[1] == value[1] && rows[i].function[2] == value[2]) {
            position = static_cast<int>(i);
            return;
        }
}

void ShowKeyboardKey(const Triple& value, KeyForm& form, Triple& current, int& page)
{
    const uint8_t p1 = value[1];
    const uint8_t p2 = value[2];
    // A key without a modifier byte. If the key table lacks its usage, the page shows no option
    // and no key, and the stored parameters are zeroed so the function matches what is shown.
    if (p1 == 0) {
        const int row = KeyNameTable::UsageRow(p2);
        if (row >= 0) {
            form.modifier = 0;
            form.keyLabel = KeyNameTable::LabelKey(row);
        } else {
            form.modifier = -1;
            form.keyLabel.clear();
            current[1] = 0;
            current[2] = 0;
        }
        return;
    }
    // Parameter 1 up to 0x80 is read as a modifier byte; when ModifierRow finds no row for it,
    // option 0 (none) is shown.
    if (p1 <= 0x80) {
        const int modifier = KeyNameTable::ModifierRow(p1);
        form.modifier = modifier >= 0 ? KeyNameTable::ModifierOption(modifier) : 0;
        const int row = KeyNameTable::UsageRow(p2);
        // A modifier alone shows no key (not the key shown before).
        form.keyLabel = row >= 0 ? KeyNameTable::LabelKey(row) : QString();
        return;
    }
    // Larger parameter 1 values are shown on the shortcut page instead, selecting the shortcut row
    // with the same parameters if there is one.
    page = KeyAssignmentCodec::kShortcut;
    SelectRow(KeyAssignmentCodec::kShortcut, value, form.shortcut);
}

} // namespace

const std::vector<KeyFunctionNames::Row>& KeyAssignmentCodec::ListRows(int page)
{
    // Each list is built once, on the first call, and shared after that; an unknown page gets the
    // empty list, so RowAt and SelectRow find nothing there.
    static const std::vector<KeyFunctionNames::Row> mouse = KeyFunctionNames::Rows(List::MouseButtons);
    static const std::vector<KeyFunctionNames::Row> dpi = KeyFunctionNames::Rows(List::Dpi);
    static const std::vector<KeyFunctionNames::Row> media = KeyFunctionNames::Rows(List::Media);
    static const std::vector<KeyFunctionNames::Row> system = KeyFunctionNames::Rows(List::System);
    static const std::vector<KeyFunctionNames::Row> gun = KeyFunctionNames::Rows(List::GunKeys);
    static const std::vector<KeyFunctionNames::Row> shortcuts = KeyFunctionNames::Rows(List::Shortcuts);
    static const std::vector<KeyFunctionNames::Row> none;
    switch (page) {
    case kMouse: return mouse;
    case kDpi: return dpi;
    case kMedia: return media;
    case kSystem: return system;
    case kGun: return gun;
    case kShortcut: return shortcuts;
    default: return none;
    }
}

Triple KeyAssignmentCodec::Compose(int page, const KeyForm& form, const Triple& current, const Triple& defaults,
                                   int macroCount)
{
    switch (page) {
    case kDefault: return defaults;
    case kMouse: return RowAt(page, form.mouse, current);
    case kDpi: return RowAt(page, form.dpi, current);
    case kMedia: return RowAt(page, form.media, current);
    case kSystem: return RowAt(page, form.system, current);
    case kGun: return RowAt(page, form.gun, current);
    case kShortcut: return RowAt(page, form.shortcut, current);
    case kSwing: {
        if (form.swingDirection < 0)
            return current;
        const int count = form.swingCount;
        // Direction 1 sets kSecond on the count, and direction 0 keeps the count's low seven bits:
        // a count of 5 gives 0x85 to the right and 0x05 to the left.
        const int p2 = form.swingDirection == 1 ? (count | kSecond) & 0xFF : count & 0x7F;
        return {kTypeSwing, Nibbles(form.swingDelay, form.swingSpeed), static_cast<uint8_t>(p2)};
    }
    case kWheel: {
        if (form.wheelDirection < 0)
            return current;
        const int count = form.wheelCount;
        // Wheel down stores 128 minus the count with kSecond set: count 3 gives 125 | 0x80 = 0xFD,
        // and Show reads it back as 128 - (0xFD & 0x7F) = 3.
        const int p2 = form.wheelDirection == 1 ? ((128 - count) & 0xFF) | kSecond : count & 0x7F;
        return {kTypeWheel, Nibbles(form.wheelDelay, form.wheelSpeed), static_cast<uint8_t>(p2)};
    }
    case kFire:
        return {kTypeFire, static_cast<uint8_t>(form.fireInterval & 0xFF), static_cast<uint8_t>(form.fireCount & 0xFF)};
    case kKeyboard:
        // The key byte comes from current, which Capture or Show has already set; an empty key
        // field sends 0 for the key.
        return {kTypeKeyboard, ModifierBit(form.modifier), form.keyLabel.isEmpty() ? uint8_t{0} : current[2]};
    case kMacro: {
        // No selection (-1) or an index at or past macroCount keeps the stored function.
        if (form.macro < 0 || form.macro >= macroCount)
            return current;
        const auto index = static_cast<uint8_t>(form.macro);
        if (form.macroRepeat == kCycleRepeat)
            return {kTypeMacroCycle, index, static_cast<uint8_t>(std::clamp(form.macroCycle, kMinCycle, kMaxCycle))};
        // With no playback mode selected (-1), the repeat byte is 0; modes 0 to 3 are stored as
        // they are.
        return {kTypeMacro, index, static_cast<uint8_t>(form.macroRepeat > 0 ? form.macroRepeat : 0)};
    }
    default: return current;
    }
}

KeyAssignmentCodec::Shown KeyAssignmentCodec::Show(const Triple& value, const Triple& defaults, int macroCount,
                                                   KeyForm& form)
{
    Shown shown;
    shown.current = value;
    const uint8_t p1 = value[1];
    const uint8_t p2 = value[2];
    switch (value[0]) {
    case 0x00: shown.page = kDefault; break;
    case kTypeMouseKey: shown.page = kMouse; SelectRow(kMouse, value, form.mouse); break;
    case kTypeDpi: shown.page = kDpi; SelectRow(kDpi, value, form.dpi); break;
    case kTypeMedia: shown.page = kMedia; SelectRow(kMedia, value, form.media); break;
    case kTypeSystem: shown.page = kSystem; SelectRow(kSystem, value, form.system); break;
    case kTypeSwing:
    case kTypeWheel: {
        const bool swing = value[0] == kTypeSwing;
        const bool second = (p2 & kSecond) != 0;
        // Mirrors Compose. Swing right only drops kSecond, wheel down undoes 128 minus the count,
        // and without kSecond parameter 2 is the count itself.
        const int count = !second ? p2 : (swing ? p2 & 0x7F : 128 - (p2 & 0x7F));
        (swing ? form.swingDelay : form.wheelDelay) = p1 >> 4;
        (swing ? form.swingSpeed : form.wheelSpeed) = p1 & 0xF;
        (swing ? form.swingCount : form.wheelCount) = count;
        (swing ? form.swingDirection : form.wheelDirection) = second ? 1 : 0;
        shown.page = swing ? kSwing : kWheel;
        break;
    }
    case kTypeFire:
        form.fireInterval = p1;
        form.fireCount = p2;
        shown.page = kFire;
        break;
    case kTypeKeyboard:
        shown.page = kKeyboard;
        ShowKeyboardKey(value, form, shown.current, shown.page);
        break;
    case kTypeMacro:
    case kTypeMacroCycle: {
        // A macro index past the current macro list shows no macro; for a plain macro it also
        // shows no playback mode.
        const bool valid = p1 < macroCount;
        form.macro = valid ? p1 : -1;
        if (value[0] == kTypeMacro) {
            // A plain macro with parameter 2 of 4 or more shows no mode, because position 4 is the
            // cycle mode.
            form.macroRepeat = valid && p2 < kCycleRepeat ? p2 : -1;
        } else {
            form.macroRepeat = kCycleRepeat;
            form.macroCycle = p2;
        }
        shown.page = kMacro;
        break;
    }
    case kTypeGun:
        // A gun index past the list leaves the form's gun position as it was.
        if (p1 < ListRows(kGun).size())
            form.gun = p1;
        shown.page = kGun;
        break;
    // The shortcut page is shown without selecting any row.
    case kTypeCombo: shown.page = kShortcut; break;
    default: shown.page = -1; break;
    }
    // This is checked last, so a value equal to the default shows page 0 even though its page's
    // fields were filled above.
    if (value == defaults)
        shown.page = kDefault;
    return shown;
}

bool KeyAssignmentCodec::Capture(int row, KeyForm& form, Triple& current)
{
    // A row outside the table, or a row whose function is not a keyboard key, gives false with
    // form and current untouched.
    if (row < 0 || row >= KeyNameTable::kRows)
        return false;
    const Triple key = KeyNameTable::Function(row);
    if (key[0] != kTypeKeyboard)
        return false;
    // Rows below kModifierRows are modifier keys: they select their option, empty the key field
    // and store the row's function unchanged.
    if (row < KeyNameTable::kModifierRows) {
        form.modifier = KeyNameTable::ModifierOption(row);
        form.keyLabel.clear();
        current = key;
        return true;
    }
    // A key caught with no option selected gets option 0; the stored function joins the selected
    // option's bit with the captured key byte.
    if (form.modifier < 0)
        form.modifier = 0;
    form.keyLabel = KeyNameTable::LabelKey(row);
    current = {kTypeKeyboard, ModifierBit(form.modifier), key[2]};
    return true;
}
