#pragma once

#include "ui/SkinPart.h"

#include <memory>

class DeviceSession;
class DevicePageView;
class SelectorBar;
class QWidget;

// A device page's widgets: the selector item, the power indicator and a
// stand-in for the page, made when the device manager made its page and added
// to the selector bar, with the view that binds them; the page's own widgets
// from the skin when it is first needed (MakePage).
namespace DevicePageBuilder {

// Null when the option-table row is unknown or a layout cannot be built.
std::unique_ptr<DevicePageView> Build(SelectorBar& bar, int deviceIndex, DeviceSession& page, QWidget* window);
// The page layout of the row inside host (laid out, in the language in use);
// null when it cannot be built. With later, its sub-layouts are left there as
// stand-ins to be built one by one.
QWidget* MakePage(int deviceIndex, QWidget* host, SkinParts* later = nullptr);

} // namespace DevicePageBuilder
