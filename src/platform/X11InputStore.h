#pragma once

#include "platform/DesktopInputStore.h"

#include <memory>

// A bare X11 session's pointer and keyboard settings: the X server's pointer
// acceleration (XChangePointerControl) and XKB's auto-repeat delay and
// interval. The pointer's acceleration is its precision, and its factor above
// the threshold its speed: speed s gives (10 + s) / 10, so the middle speed 10
// is X's own 2/1; without precision the factor is 1/1 and the speed is not the
// X server's to keep. The X server has no wheel or double-click setting.
// Uses a display connection of its own.
class X11InputStore : public DesktopInputStore {
public:
    // The display of $DISPLAY (or the one named); none when it cannot be reached.
    static std::unique_ptr<X11InputStore> Open(const char* display = nullptr);
    ~X11InputStore() override;
    X11InputStore(const X11InputStore&) = delete;
    X11InputStore& operator=(const X11InputStore&) = delete;

    DesktopInputInfo Info() const override;
    PointerValues ReadPointer() override;
    KeyRepeatValues ReadKeyRepeat() override;
    std::string ApplyPointer(const PointerValues& values) override;
    std::string ApplyKeyRepeat(const KeyRepeatValues& values) override;

    // The threshold X starts with, used when precision comes on over none.
    static constexpr int kDefaultThreshold = 4;

private:
    struct Connection;
    explicit X11InputStore(std::unique_ptr<Connection> connection);

    std::unique_ptr<Connection> m;
};
