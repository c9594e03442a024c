#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class DevicePage;

// What an editor is given besides its layout: its product's page (the model's
// work queue and the state it published), the window its dialogs belong to,
// and that window's DPI.
struct EditorContext {
    DevicePage& page;
    QPointer<QWidget> owner;
    std::function<int()> dpi;

    int Dpi() const { return dpi ? dpi() : 96; }
};
