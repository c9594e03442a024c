#pragma once

#include "controls/DeviceOptionUI.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QAbstractButton;
class QStackedWidget;
class QWidget;

// The device bar "device_select_layout" with one selector item per device
// page, the page switch "device_switch" and the power switch
// "device_power_switch". Items are addressed by device index (the
// option-table row); the bar order is the order they were added.
class SelectorBar {
public:
    struct Item {
        int deviceIndex = -1;
        int kind = 0;
        int variant = 0;
        QPointer<CDeviceOptionUI> widget;
        int pageIndex = -1;  // position in "device_switch"
        int powerIndex = -1; // position in "device_power_switch"; -1: no indicator
    };
    // Told after every show or hide whether more than one item is shown.
    using SameModeHandler = std::function<void(bool moreThanOne)>;

    // Finds the three containers below root; a missing one makes the
    // operations that need it do nothing.
    explicit SelectorBar(QWidget* root);

    QWidget* Bar() const { return m_bar; }
    QStackedWidget* PageSwitch() const { return m_pages; }
    QStackedWidget* PowerSwitch() const { return m_power; }
    void SetSameModeHandler(SameModeHandler handler) { m_sameMode = std::move(handler); }

    // Adds a built item (hidden) for a page: its icons, the bar's one option
    // group, its page and power indicator, the product's name.
    void AddItem(const Item& item, const QString& name);
    const Item* Find(int deviceIndex) const;
    const std::vector<Item>& Items() const { return m_items; }

    // Shows or hides an item; with select its page and power indicator are
    // shown and it is checked (without select it is unchecked). "No_device_Link"
    // follows the shown count.
    void ShowItem(int deviceIndex, bool shown, bool select);
    bool Shown(int deviceIndex) const;
    bool Selected(int deviceIndex) const;
    // The first shown item that is checked; -1 when none.
    int CurrentDevice() const;
    int ShownCount() const;
    // The nearest shown item before (-1) or after (+1) the checked one; -1 when none.
    int Neighbour(int direction) const;
    // "No_device_Link" shown (both switches then on their first page) or hidden.
    void ShowNoDeviceLink(bool shown);

    static QAbstractButton* SelectButton(QWidget* item);

private:
    QWidget* m_root;
    QPointer<QWidget> m_bar;
    QPointer<QStackedWidget> m_pages;
    QPointer<QStackedWidget> m_power;
    std::vector<Item> m_items;
    SameModeHandler m_sameMode;
};
