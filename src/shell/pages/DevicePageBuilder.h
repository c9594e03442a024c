#pragma once

#include <memory>

class DeviceSession;
class DevicePageView;
class SelectorBar;
class QWidget;

// A device page's widgets, made when the device manager made its page: the
// selector item, the page and its power indicator from the skin, added to the
// selector bar, and the view that binds them to the page.
namespace DevicePageBuilder {

// Null when the option-table row is unknown or a layout cannot be built.
std::unique_ptr<DevicePageView> Build(SelectorBar& bar, int deviceIndex, DeviceSession& page, QWidget* window);

} // namespace DevicePageBuilder
