#pragma once

#include <QList>
#include <QString>

#include <functional>

class CDeviceOptionUI;
class QWidget;

// What the device bar does when an item is shown, hidden or selected, over
// the bar's items in order. The parts that belong to the main window come
// back through the callbacks.
namespace DeviceOptionList {

struct ShowCallbacks {
    // anyShown: at least one item is shown. Default (when empty):
    // ShowNoDeviceLink on the root.
    std::function<void(QWidget* root, bool anyShown)> noDevice;
    // moreThanOne: more than one item is shown. The main window tells every
    // device page's lighting editor whether the same mode may be set on all,
    // and when not clears the page's preview hold.
    std::function<void(bool moreThanOne)> sameModeAllowed;
};

// Hides "No_device_Link" when anyShown, else shows it and puts
// "device_power_switch" and "device_switch" on their first page.
void ShowNoDeviceLink(QWidget* root, bool anyShown);

// Item index becomes visible or hidden; with select its page is shown (and its
// power indicator, or the power switch is hidden when it has none); its icon
// is then checked or unchecked as select says. An index outside the bar
// changes no item. Then, always: the shown items are counted for the
// callbacks, and when fewer than two shown items have synchronisation checked,
// it is cleared on every item.
void ShowItem(QWidget* root, const QList<CDeviceOptionUI*>& items, int index, bool visible, bool select,
              const ShowCallbacks& callbacks);

// The items of the bar in order (the items below bar, depth first).
QList<CDeviceOptionUI*> ItemsOf(QWidget* bar);

// The first item whose icon is checked; -1 when none is.
int CurrentIndex(const QList<CDeviceOptionUI*>& items);

} // namespace DeviceOptionList
