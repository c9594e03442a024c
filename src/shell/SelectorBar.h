#pragma once

#include <QPointer>
#include <QString>

#include <vector>

class QAbstractButton;
class QButtonGroup;
class QStackedWidget;
class QWidget;

// The device bar "device_select_layout" with one selector item per device
// page, the page switch "device_switch", the power switch
// "device_power_switch" and "No_device_Link". Items are addressed by device
// index (the option-table row); the bar order is the order items were added.
class SelectorBar {
public:
    struct Item {
        int deviceIndex = -1;
        int kind = 0;
        int variant = 0;
        QPointer<QWidget> widget;
        int pageIndex = -1;  // position in "device_switch"
        int powerIndex = -1; // position in "device_power_switch"; -1: no indicator
    };

    // Finds the four containers below root; a missing one makes the
    // operations that need it do nothing.
    explicit SelectorBar(QWidget* root);
    ~SelectorBar();
    SelectorBar(const SelectorBar&) = delete;
    SelectorBar& operator=(const SelectorBar&) = delete;

    QWidget* Bar() const { return m_bar; }
    QStackedWidget* PageSwitch() const { return m_pages; }
    QStackedWidget* PowerSwitch() const { return m_power; }

    // Adds a built item (hidden) for a page; its "device_select" joins the
    // bar's one option group.
    void AddItem(const Item& item);
    const Item* Find(int deviceIndex) const;
    const std::vector<Item>& Items() const { return m_items; }

    // Shows or hides an item; with select, its page and power indicator are
    // shown and its "device_select" is checked (or unchecked).
    void ShowItem(int deviceIndex, bool shown, bool select);
    bool Shown(int deviceIndex) const;
    bool Selected(int deviceIndex) const;
    // The first shown item whose "device_select" is checked; -1 when none.
    int CurrentDevice() const;
    int ShownCount() const;
    // The nearest shown item before (-1) or after (+1) the checked one; -1 when none.
    int Neighbour(int direction) const;
    // "No_device_Link" shown: both switches go to their first page.
    void ShowNoDeviceLink(bool shown);
    // The power switch shows the indicator of the item, or hides when it has none.
    void ShowPowerOf(int deviceIndex);

    static QAbstractButton* SelectButton(QWidget* item);

private:
    QWidget* m_root;
    QPointer<QWidget> m_bar;
    QPointer<QStackedWidget> m_pages;
    QPointer<QStackedWidget> m_power;
    QButtonGroup* m_group;
    std::vector<Item> m_items;
};
