#pragma once

#include "KeyMacroFixture.h"

#include <string>
#include <utility>
#include <vector>

// Keystrokes the tests give the key field and the macro recorder twice: as
// key events made by the test (offscreen), and typed with xdotool on a real X
// server (test_editor_x11). Both must leave the same result.
struct Stroke {
    const char* name;
    const char* xdotool;                       // an xdotool key chain ("Control_R+KP_Enter")
    std::vector<std::pair<int, bool>> events;  // the same as key table rows going down or up
};

// Into the key field of the keyboard page: what the key then does, the
// modifier option and the key's name shown.
struct CaptureStroke {
    Stroke stroke;
    Triple function;
    int option;
    const char* keyText;
};

inline const std::vector<CaptureStroke>& CaptureScript()
{
    static const std::vector<CaptureStroke> script = {
        {{"RightAltIsAlt", "Alt_R", {{KeyRow::RAlt, true}, {KeyRow::RAlt, false}}}, {0x20, 0x04, 0x00}, 3, ""},
        {{"CtrlThenC", "Control_L+c",
          {{KeyRow::LCtrl, true}, {KeyRow::C, true}, {KeyRow::C, false}, {KeyRow::LCtrl, false}}},
         {0x20, 0x01, 0x06}, 1, "C"},
        {{"RightCtrlThenKeypadEnter", "Control_R+KP_Enter",
          {{KeyRow::RCtrl, true}, {KeyRow::NumEnter, true}, {KeyRow::NumEnter, false}, {KeyRow::RCtrl, false}}},
         {0x20, 0x01, 0x58}, 1, "Keypad Enter"},
        {{"TabIsAKeyNotAFocusChange", "Tab", {{KeyRow::Tab, true}, {KeyRow::Tab, false}}},
         {0x20, 0x00, 0x2B}, 0, "Tab"},
        {{"AModifierAfterAKeyClearsTheKey", "a Shift_L", {{KeyRow::A, true}, {KeyRow::A, false}, {KeyRow::LShift, true},
                                                          {KeyRow::LShift, false}}},
         {0x20, 0x02, 0x00}, 2, ""},
    };
    return script;
}

// Into a recording: the rows as "Type Button Action".
inline const std::vector<Stroke>& RecordingScript()
{
    static const std::vector<Stroke> script = {
        {"A", "a", {{KeyRow::A, true}, {KeyRow::A, false}}},
        {"RightCtrlKeypadEnter", "Control_R+KP_Enter",
         {{KeyRow::RCtrl, true}, {KeyRow::NumEnter, true}, {KeyRow::NumEnter, false}, {KeyRow::RCtrl, false}}},
        {"Enter", "Return", {{KeyRow::Enter, true}, {KeyRow::Enter, false}}},
        {"RightAlt", "Alt_R", {{KeyRow::RAlt, true}, {KeyRow::RAlt, false}}},
    };
    return script;
}

inline const std::vector<std::string>& RecordedRows()
{
    static const std::vector<std::string> rows = {
        "10 4 down", "10 4 up", "9 16 down", "10 88 down", "10 88 up", "9 16 up",
        "10 40 down", "10 40 up", "9 64 down", "9 64 up",
    };
    return rows;
}

// "Type Button Action" of each row, without its delay.
inline std::vector<std::string> WithoutDelays(const std::vector<std::string>& rows)
{
    std::vector<std::string> out;
    for (const std::string& row : rows)
        out.push_back(row.substr(0, row.rfind(' ')));
    return out;
}
