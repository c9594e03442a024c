#pragma once

#include "editors/common/KindSession.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class DeviceSession;
class SkinContext;

// The family of a page's product, decided once by the page from its model's
// kind (cable and receiver alike).
enum class ProductFamily { Other, Mouse, Keyboard, MousePad, Headset };

// What an editor is given besides its layout: its product's session (the
// model's work queue and the state it published) and family, the skin whose
// language texts it shows, the window its dialogs belong to, and that
// window's DPI.
struct EditorContext {
    DeviceSession& session;
    ProductFamily family;
    const SkinContext& skin;
    QPointer<QWidget> owner;
    std::function<int()> dpi;
    // Locks the window while a macro records (the device selector, the page's
    // header and the key editor's buttons) and unlocks it; unset: nothing to lock.
    std::function<void(bool locked)> lockWindow;

    bool IsMouse() const { return family == ProductFamily::Mouse; }
    bool IsKeyboard() const { return family == ProductFamily::Keyboard; }
    int Dpi() const { return dpi ? dpi() : 96; }
    void LockWindow(bool locked) const
    {
        if (lockWindow)
            lockWindow(locked);
    }
};

// The context of an editor of one kind of product: its model typed, as the
// page found it.
template <class Model>
struct KindContext {
    EditorContext editor;
    KindSession<Model> product;
};

class CVarnokHS6533Device;
class CVarnokKeyboardDevice;
class CVarnokKeyedDevice;
class CVarnokMouseDevice;
using HeadsetContext = KindContext<CVarnokHS6533Device>;
using KeyboardContext = KindContext<CVarnokKeyboardDevice>;
// The mouse or the keyboard: a product with keys and macros.
using KeyedContext = KindContext<CVarnokKeyedDevice>;
using MouseContext = KindContext<CVarnokMouseDevice>;
