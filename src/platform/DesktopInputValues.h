#pragma once

#include <optional>
#include <string>

// The pointer and keyboard values of a desktop, as the desktop counts them.
// A value that is not set is one the desktop does not have (or, for a change,
// one that is not changed).

// Wheel lines that mean "a page at a time".
inline constexpr int kWheelPage = 255;

struct PointerValues {
    std::optional<int> speed;          // 1..20, 10 the desktop's middle
    std::optional<bool> precision;     // pointer acceleration on
    std::optional<int> wheelLines;     // 1..100, or kWheelPage
    std::optional<int> doubleClickMs;  // longest time between the clicks of a double-click
};

struct KeyRepeatValues {
    std::optional<double> rate;   // repeats per second
    std::optional<int> delayMs;   // before the first repeat
};

enum class DesktopKind { None, Gnome, Kde, X11 };

// What a desktop takes, one bit each.
enum DesktopInputAbility : unsigned {
    kAblePointerSpeed = 1u << 0,
    kAblePrecision = 1u << 1,
    kAbleWheelLines = 1u << 2,
    kAbleWheelPage = 1u << 3,
    kAbleDoubleClick = 1u << 4,
    kAbleRepeatRate = 1u << 5,
    kAbleRepeatDelay = 1u << 6,
};

struct DesktopInputInfo {
    DesktopKind kind = DesktopKind::None;
    unsigned abilities = 0;
    bool Has(unsigned ability) const { return (abilities & ability) == ability; }
};
