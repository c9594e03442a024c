#pragma once

#include "platform/DesktopInputStore.h"

#include <memory>

// GNOME's pointer and keyboard settings through GSettings (the dconf
// database its settings panel and its session read): the mouse's speed and
// acceleration profile and the double-click time
// (org.gnome.desktop.peripherals.mouse), the key repeat interval and delay
// (org.gnome.desktop.peripherals.keyboard). GNOME has no wheel setting.
//
// Made and used on one thread, which it gives a GLib main context of its own
// for the settings' notifications (drained after every call).
class GnomeInputStore : public DesktopInputStore {
public:
    // None when GSettings has neither schema, or keeps values only in memory
    // (no dconf): a change would reach nothing.
    static std::unique_ptr<GnomeInputStore> Open();
    ~GnomeInputStore() override;
    GnomeInputStore(const GnomeInputStore&) = delete;
    GnomeInputStore& operator=(const GnomeInputStore&) = delete;

    DesktopInputInfo Info() const override;
    PointerValues ReadPointer() override;
    KeyRepeatValues ReadKeyRepeat() override;
    std::string ApplyPointer(const PointerValues& values) override;
    std::string ApplyKeyRepeat(const KeyRepeatValues& values) override;

private:
    struct Handles;
    explicit GnomeInputStore(std::unique_ptr<Handles> handles);
    void Drain();

    std::unique_ptr<Handles> m;
};
