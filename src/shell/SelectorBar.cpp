/*
 * Finds the bar, the page switch and the power switch below root by name. They are held in
 * QPointers, so a container deleted later reads as null. Items are kept in the order they were
 * added and looked up by device index with a linear search, where the first match wins. Shown and
 * selected states are read from each item's widget. ShowItem hands DeviceOptionList the item's
 * position among the options actually in the bar.
 */
#include "shell/SelectorBar.h"

#include "controls/DeviceOptionList.h"
#include "controls/DeviceOptionUI.h"
#include "ui/ControlFinder.h"
#include "ui/ResourceText.h"
#include "ui/SkinContext.h"

#include <QAbstractButton>
#include <QLayout>
#include <QStackedWidget>

SelectorBar::SelectorBar(QWidget* root)
    : m_root(root),
      m_bar(FindControlAs<QWidget>(root, u"device_select_layout")),
      m_pages(FindControlAs<QStackedWidget>(root, u"device_switch")),
      m_power(FindControlAs<QStackedWidget>(root, u"device_power_switch"))
{
}

// Items that are not CDeviceOptionUI fall back to their child named "device_select".
QAbstractButton* SelectorBar::SelectButton(QWidget* item)
{
    auto* option = qobject_cast<CDeviceOptionUI*>(item);
    return option ? option->SelectButton() : FindControlAs<QAbstractButton>(item, u"device_select");
}

void SelectorBar::AddItem(const Item& item, const QString& name)
{
    CDeviceOptionUI* option = item.widget;
    // An item without a widget is neither placed in the bar nor kept, so Find never returns it.
    if (!option)
        return;
    // With a layout the option joins it; without one it is only parented to the bar; with no bar
    // it keeps its current parent.
    if (m_bar) {
        if (QLayout* layout = m_bar->layout())
            layout->addWidget(option);
        else
            option->setParent(m_bar);
    }
    // New items stay hidden until ShowItem shows them.
    option->setVisible(false);
    option->SetKind(item.kind, item.variant);
    option->SetGroup(QString::fromLatin1(CDeviceOptionUI::kDeviceGroup));
    option->BindPage(QStringLiteral("device_switch"), item.pageIndex);
    option->SetPowerIndicator(QString::fromLatin1(CDeviceOptionUI::kPowerSwitchName), item.powerIndex);
    option->SetName(name);
    // The label reads as the product kind in the user's language; the model's
    // folder name stays where the skin has no key for the kind.
    if (const auto icons = CDeviceOptionUI::IconsFor(item.kind, item.variant))
        if (QWidget* label = option->NameLabel(); label && !icons->nameKey.isEmpty())
            ResourceText::SetKey(label, icons->nameKey, SkinContext::Instance().Texts());
    option->SetSynchroVisible(false);
    m_items.push_back(item);
}

const SelectorBar::Item* SelectorBar::Find(int deviceIndex) const
{
    for (const Item& item : m_items)
        if (item.deviceIndex == deviceIndex)
            return &item;
    return nullptr;
}

void SelectorBar::ShowItem(int deviceIndex, bool shown, bool select)
{
    const QList<CDeviceOptionUI*> items = DeviceOptionList::ItemsOf(m_bar);
    const Item* item = Find(deviceIndex);
    // The position is -1 when the device is unknown or its widget is not in the bar, and that -1
    // is passed on as given.
    const int position = item ? static_cast<int>(items.indexOf(item->widget.data())) : -1;
    DeviceOptionList::ShowCallbacks callbacks;
    callbacks.sameModeAllowed = m_sameMode;
    DeviceOptionList::ShowItem(m_root, items, position, shown, select, callbacks);
}

bool SelectorBar::Shown(int deviceIndex) const
{
    const Item* item = Find(deviceIndex);
    return item && item->widget && item->widget->Shown();
}

bool SelectorBar::Selected(int deviceIndex) const
{
    const Item* item = Find(deviceIndex);
    return item && item->widget && item->widget->IsSelected();
}

int SelectorBar::CurrentDevice() const
{
    // If several items are shown and checked, the first in bar order wins.
    for (const Item& item : m_items)
        if (Shown(item.deviceIndex) && Selected(item.deviceIndex))
            return item.deviceIndex;
    return -1;
}

int SelectorBar::ShownCount() const
{
    int count = 0;
    for (const Item& item : m_items)
        count += Shown(item.deviceIndex) ? 1 : 0;
    return count;
}

int SelectorBar::Neighbour(int direction) const
{
    const int current = CurrentDevice();
    int at = -1;
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].deviceIndex == current)
            at = static_cast<int>(i);
    if (at < 0)
        return -1;
    // Steps outward from the checked item without wrapping. Example: A, B, C, D with C checked and
    // B hidden: -1 skips B and returns A, and +1 returns D; from D, +1 leaves the range and gives
    // -1.
    for (int i = at + direction; i >= 0 && i < static_cast<int>(m_items.size()); i += direction)
        if (Shown(m_items[static_cast<size_t>(i)].deviceIndex))
            return m_items[static_cast<size_t>(i)].deviceIndex;
    return -1;
}

void SelectorBar::ShowNoDeviceLink(bool shown) { DeviceOptionList::ShowNoDeviceLink(m_root, !shown); }
