#pragma once

#include <QString>

#include <functional>

class DevicePageView;

// The key and macro editors in the screen tour: keys of the product picture
// clicked and shown on a few of the key editor's pages, and a macro recorded
// from synthetic key and button events (while recording, and after).
namespace KeyMacroTour {

// Grabs the window as the picture "what"; false when it could not be written.
using Save = std::function<bool(const QString& what)>;
// Lets the event loop run for a while.
using Pause = std::function<void(int ms)>;

bool TakeKeys(DevicePageView& view, const QString& product, const Save& save, const Pause& pause);
bool TakeMacro(DevicePageView& view, const QString& product, const Save& save, const Pause& pause);

} // namespace KeyMacroTour
