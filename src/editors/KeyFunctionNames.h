#pragma once

#include "hid/DeviceKind.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

class LanguageTextTable;

// Readable names of what a key does (its function triple: type, parameter 1,
// parameter 2) and of the keys of the mouse and the keyboard. Names are
// language keys; the texts come from the active language table. One table
// holds every named function, grouped in the lists the key assignment editor
// offers, in list order.
class KeyFunctionNames {
public:
    using Triple = std::array<uint8_t, 3>;

    // The editor's lists; Keyboard is the keyboard key table (modifiers, keys,
    // media, system, M1-M5, FN, GM); Device holds codes only devices produce.
    enum class List : uint8_t { MouseButtons, Dpi, Media, System, GunKeys, Shortcuts, Keyboard, Device };

    struct Row {
        List list;
        Triple function;
        // Empty: the text is composed from the function (editor shortcuts).
        const char* labelKey;
        // Only the type is compared (device codes whose parameters vary).
        bool typeOnly = false;
    };

    // The rows of one list, in list order.
    static std::vector<Row> Rows(List list);

    // The language key naming function, or empty when the tables have none
    // (composed functions such as a key with modifiers, macros, swing).
    static QString LabelKey(const Triple& function);

    // The language key naming key number `key` of kind (the key info list's
    // order: the mouse's logical keys, the keyboard's logical keys); empty
    // for a key the kind does not have.
    static QString KeyLabelKey(DeviceKind kind, int key);

    // What function does, as a text of texts' language. Macro functions name
    // the macro by its index in macroNames. Anything not understood reads
    // "Function 0x" and the six hex digits.
    static QString FunctionText(const Triple& function, const LanguageTextTable& texts,
                                const QStringList& macroNames = {});

    // Whether function plays a macro (its text then needs the macro names).
    static bool IsMacro(const Triple& function);

    // Every language key the names and texts above use.
    static QStringList LanguageKeys();
};
