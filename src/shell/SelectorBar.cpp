#include "shell/SelectorBar.h"

#include "ui/ControlFinder.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLayout>
#include <QStackedWidget>

SelectorBar::SelectorBar(QWidget* root)
    : m_root(root),
      m_bar(FindControlAs<QWidget>(root, u"device_select_layout")),
      m_pages(FindControlAs<QStackedWidget>(root, u"device_switch")),
      m_power(FindControlAs<QStackedWidget>(root, u"device_power_switch")),
      m_group(new QButtonGroup(root))
{
    m_group->setObjectName(QStringLiteral("tab_header_device"));
    m_group->setExclusive(true);
}

SelectorBar::~SelectorBar() = default;

QAbstractButton* SelectorBar::SelectButton(QWidget* item) { return FindControlAs<QAbstractButton>(item, u"device_select"); }

void SelectorBar::AddItem(const Item& item)
{
    if (!item.widget)
        return;
    item.widget->setVisible(false);
    if (m_bar) {
        if (QLayout* layout = m_bar->layout())
            layout->addWidget(item.widget);
        else
            item.widget->setParent(m_bar);
    }
    if (QAbstractButton* button = SelectButton(item.widget)) {
        button->setCheckable(true);
        m_group->addButton(button);
    }
    m_items.push_back(item);
}

const SelectorBar::Item* SelectorBar::Find(int deviceIndex) const
{
    for (const Item& item : m_items)
        if (item.deviceIndex == deviceIndex)
            return &item;
    return nullptr;
}

void SelectorBar::ShowPowerOf(int deviceIndex)
{
    const Item* item = Find(deviceIndex);
    if (!m_power || !item)
        return;
    if (item->powerIndex >= 0 && item->powerIndex < m_power->count()) {
        m_power->setVisible(true);
        m_power->setCurrentIndex(item->powerIndex);
    } else {
        m_power->setVisible(false);
    }
}

void SelectorBar::ShowItem(int deviceIndex, bool shown, bool select)
{
    const Item* item = Find(deviceIndex);
    if (!item || !item->widget)
        return;
    item->widget->setVisible(shown);
    QAbstractButton* button = SelectButton(item->widget);
    if (select) {
        if (m_pages && item->pageIndex >= 0 && item->pageIndex < m_pages->count())
            m_pages->setCurrentIndex(item->pageIndex);
        ShowPowerOf(deviceIndex);
    }
    if (button && button->isChecked() != select) {
        // An exclusive group refuses to uncheck its checked button.
        m_group->setExclusive(select);
        button->setChecked(select);
        m_group->setExclusive(true);
    }
}

bool SelectorBar::Shown(int deviceIndex) const
{
    const Item* item = Find(deviceIndex);
    return item && item->widget && !item->widget->isHidden();
}

bool SelectorBar::Selected(int deviceIndex) const
{
    const Item* item = Find(deviceIndex);
    QAbstractButton* button = item && item->widget ? SelectButton(item->widget) : nullptr;
    return button && button->isChecked();
}

int SelectorBar::CurrentDevice() const
{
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
    for (int i = at + direction; i >= 0 && i < static_cast<int>(m_items.size()); i += direction)
        if (Shown(m_items[static_cast<size_t>(i)].deviceIndex))
            return m_items[static_cast<size_t>(i)].deviceIndex;
    return -1;
}

void SelectorBar::ShowNoDeviceLink(bool shown)
{
    if (QWidget* label = FindControlAs<QWidget>(m_root, u"No_device_Link"))
        label->setVisible(shown);
    if (!shown)
        return;
    if (m_power && m_power->count() > 0)
        m_power->setCurrentIndex(0);
    if (m_pages && m_pages->count() > 0)
        m_pages->setCurrentIndex(0);
}
