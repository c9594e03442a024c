#pragma once

#include "editors/KeyFunctionNames.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// What the key editor's pages hold, as the codec reads and writes them:
// list positions (-1: nothing selected), numbers of the fields, the modifier
// option and the key field.
struct KeyForm {
    int mouse = -1;
    int dpi = -1;
    int media = -1;
    int system = -1;
    int gun = -1;
    int shortcut = -1;
    int swingDirection = 0;
    int swingCount = 0;
    int swingDelay = 0;
    int swingSpeed = 0;
    int wheelDirection = 0;
    int wheelCount = 0;
    int wheelDelay = 0;
    int wheelSpeed = 0;
    int fireInterval = 0;
    int fireCount = 0;
    int modifier = -1;     // option 0 (none) .. 4 (Win); -1: no option selected
    QString keyLabel;      // language key of the key field; empty: the field is empty
    int macro = -1;
    int macroRepeat = -1;  // 0-3 play modes, 4: repeat macroCycle times
    int macroCycle = 1;
};

// A function triple (type, parameter 1, parameter 2) to the editor's page of
// choices and back, and a captured key into the keyboard page. Pages: 0 the
// key's default, 1 mouse button, 2 swing, 3 wheel, 4 DPI, 5 fire, 6 keyboard
// key, 7 media, 8 system, 9 macro, 10 gun key, 11 editor shortcut.
class KeyAssignmentCodec {
public:
    using Triple = KeyFunctionNames::Triple;

    enum Page {
        kDefault = 0, kMouse, kSwing, kWheel, kDpi, kFire, kKeyboard, kMedia, kSystem, kMacro, kGun, kShortcut,
        kPageCount
    };
    static constexpr int kCycleRepeat = 4;
    // How many times a key can play a macro: the device counts in one byte.
    static constexpr int kMinCycle = 1;
    static constexpr int kMaxCycle = 255;

    // The rows of the lists of pages 1, 4, 7, 8, 10 and 11, in list order.
    static const std::vector<KeyFunctionNames::Row>& ListRows(int page);

    // The triple the page shows. A list without a selection, a macro page
    // without a macro and pages without choices give `current`.
    static Triple Compose(int page, const KeyForm& form, const Triple& current, const Triple& defaults,
                          int macroCount);

    struct Shown {
        int page = -1;   // -1: no page shows this function
        Triple current;  // the stored function, adjusted where the page cannot show it
    };
    // Fills the form's fields of the value's page; a value equal to the
    // default shows page 0.
    static Shown Show(const Triple& value, const Triple& defaults, int macroCount, KeyForm& form);

    // A key caught by key capture (a key table row): the keyboard page's
    // modifier option and key field, and the function it stands for. False
    // when the row is not a keyboard key.
    static bool Capture(int row, KeyForm& form, Triple& current);

    // The modifier bit of option 1-4 (Ctrl, Shift, Alt, Win); 0 for none.
    static uint8_t ModifierBit(int option)
    {
        return option >= 1 && option <= 4 ? static_cast<uint8_t>(1u << (option - 1)) : uint8_t{0};
    }
};
