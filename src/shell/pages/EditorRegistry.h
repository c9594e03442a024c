#pragma once

#include "editors/common/EditorContext.h"
#include "hid/DeviceKind.h"

#include <QPointer>
#include <QWidget>

#include <span>
#include <vector>

class CDeviceProfileUI;
class PageEditor;

// The editors a device page makes, one row each, in the order the page asks
// them (the first that takes a key button click acts).
namespace EditorRegistry {

// Where a page's editors bind.
struct Place {
    DeviceKind kind = DeviceKind::None;
    QWidget* page = nullptr;
    CDeviceProfileUI* profileBar = nullptr;
    const std::vector<QPointer<QWidget>>* keyButtons = nullptr;
};

struct Row {
    // The device kinds the editor serves.
    bool (*serves)(DeviceKind kind);
    // The named control of the page it binds; null: it binds the page (or the profile bar).
    const char16_t* container;
    // Makes the editor over root (the container, or the page); null when it has nothing to bind.
    PageEditor* (*make)(const EditorContext& context, QWidget* root, const Place& place);
};

std::span<const Row> Rows();

// The editors of the rows that serve the place's kind and find their container.
std::vector<PageEditor*> Make(const EditorContext& context, const Place& place);

} // namespace EditorRegistry
