/*
 * Shows, hides and selects items of the device bar, given as a list of CDeviceOptionUI items.
 * ShowItem changes one item, then recounts the shown and synchronised items to drive
 * "No_device_Link", the same-mode callback and the clearing of synchronisation. Controls are found
 * by name under root, and page changes go through ShowPage, which accepts a stacked or a tab
 * widget.
 */
#include "controls/DeviceOptionList.h"

#include "controls/DeviceOptionUI.h"
#include "ui/ControlFinder.h"

#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

namespace DeviceOptionList {

namespace {

// Does nothing for null, for an object that is neither a stacked nor a tab widget, or for an index
// outside its pages.
void ShowPage(QObject* container, int index)
{
    if (auto* stack = qobject_cast<QStackedWidget*>(container); stack && index >= 0 && index < stack->count())
        stack->setCurrentIndex(index);
    else if (auto* tabs = qobject_cast<QTabWidget*>(container); tabs && index >= 0 && index < tabs->count())
        tabs->setCurrentIndex(index);
}

void ShowPowerIndicator(QWidget* root, CDeviceOptionUI& item)
{
    const QString name = item.PowerSwitchName().isEmpty() ? QString::fromLatin1(CDeviceOptionUI::kPowerSwitchName)
                                                          : item.PowerSwitchName();
    auto* container = qobject_cast<QWidget*>(FindControl(root, name));
    if (!container)
        return;
    // A negative position, the initial -1 included, hides the whole switch instead of showing a
    // page.
    if (item.PowerPosition() >= 0) {
        container->setVisible(true);
        ShowPage(container, item.PowerPosition());
    } else {
        container->setVisible(false);
    }
}

} // namespace

void ShowNoDeviceLink(QWidget* root, bool anyShown)
{
    if (auto* noDevice = qobject_cast<QWidget*>(FindControl(root, u"No_device_Link")))
        noDevice->setVisible(!anyShown);
    if (anyShown)
        return;
    ShowPage(FindControl(root, u"device_power_switch"), 0);
    ShowPage(FindControl(root, u"device_switch"), 0);
}

void ShowItem(QWidget* root, const QList<CDeviceOptionUI*>& items, int index, bool visible, bool select,
              const ShowCallbacks& callbacks)
{
    if (index >= 0 && index < items.size() && items[index]) {
        CDeviceOptionUI& item = *items[index];
        item.setVisible(visible);
        if (select) {
            item.ShowBoundPage();
            ShowPowerIndicator(root, item);
        }
        item.Select(select);
    }

    // Counts go by Shown(), the item's own record, so an item counts as shown even while its bar
    // or window is hidden.
    int shown = 0;
    int synchro = 0;
    for (CDeviceOptionUI* item : items) {
        if (!item || !item->Shown())
            continue;
        ++shown;
        if (item->IsSynchro())
            ++synchro;
    }

    if (callbacks.noDevice)
        callbacks.noDevice(root, shown > 0);
    else
        ShowNoDeviceLink(root, shown > 0);
    if (callbacks.sameModeAllowed)
        callbacks.sameModeAllowed(shown > 1);

    // Synchronisation needs two partners. With three shown synchronised items nothing changes.
    // With one, that item and every hidden item are unchecked.
    if (synchro < 2) {
        for (CDeviceOptionUI* item : items) {
            if (item)
                item->SetSynchro(false);
        }
    }
}

QList<CDeviceOptionUI*> ItemsOf(QWidget* bar)
{
    if (!bar)
        return {};
    return bar->findChildren<CDeviceOptionUI*>();
}

int CurrentIndex(const QList<CDeviceOptionUI*>& items)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i] && items[i]->IsSelected())
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace DeviceOptionList
