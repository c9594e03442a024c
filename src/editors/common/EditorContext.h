#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class DeviceSession;

// What an editor is given besides its layout: its product's session (the
// model's work queue and the state it published), the window its dialogs
// belong to, and that window's DPI.
struct EditorContext {
    DeviceSession& session;
    QPointer<QWidget> owner;
    std::function<int()> dpi;
    // Locks the window while a macro records (the device selector, the page's
    // header and the key editor's buttons) and unlocks it; unset: nothing to lock.
    std::function<void(bool locked)> lockWindow;

    int Dpi() const { return dpi ? dpi() : 96; }
    void LockWindow(bool locked) const
    {
        if (lockWindow)
            lockWindow(locked);
    }
};
