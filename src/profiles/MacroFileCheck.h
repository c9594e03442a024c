#pragma once

#include <json/value.h>

#include <cstddef>
#include <string>
#include <string_view>

// What a macro file from elsewhere must be before it joins the macro list: a
// JSON object whose "Events" is an array of at most kMaxEvents events, each
// with a known "Type", a "Button" of 0-255, an "Action" text and a "Delay"
// (decimal text or a non-negative integer). The events come back in the form
// the program writes ("Action" "down" or "up", "Delay" as decimal text of at
// most kMaxMacroDelay, nothing else); a longer delay is the longest a device
// holds. Every import, by the window or the command line, goes through here.
namespace MacroFileCheck {

inline constexpr size_t kMaxBytes = 1024 * 1024;
inline constexpr size_t kMaxEvents = 4000;
// Longer texts than this in an event are not a macro's.
inline constexpr size_t kMaxFieldText = 16;
// A "MacroName" longer than this is not kept (a usable name is far shorter).
inline constexpr size_t kMaxNameBytes = 256;

enum class Problem { None, TooLarge, NotJson, NotMacro, TooManyEvents, BadEvent };

struct Result {
    Problem problem = Problem::None;
    Json::Value events;  // an array when problem is None
    // The file's "MacroName" when it is a text of at most kMaxNameBytes (else
    // empty); whether it is usable as a name is the macro store's to say.
    std::string name;
};

Result Check(std::string_view text);

} // namespace MacroFileCheck
