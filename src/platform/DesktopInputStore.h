#pragma once

#include "platform/DesktopInputValues.h"

#include <string>

// The settings store of one desktop for the pointer and keyboard values. Its
// calls may wait for the desktop (a bus, a file lock, the X server), each for
// a bounded time: they run on a worker thread, never on the UI thread, and
// one store is used by one thread at a time.
class DesktopInputStore {
public:
    virtual ~DesktopInputStore() = default;

    virtual DesktopInputInfo Info() const = 0;

    // The values in effect; those the desktop does not have are not set.
    virtual PointerValues ReadPointer() = 0;
    virtual KeyRepeatValues ReadKeyRepeat() = 0;

    // Changes the values that are set (those the desktop has); empty when the
    // desktop took them, else why not, in words for the user.
    virtual std::string ApplyPointer(const PointerValues& values) = 0;
    virtual std::string ApplyKeyRepeat(const KeyRepeatValues& values) = 0;
};
