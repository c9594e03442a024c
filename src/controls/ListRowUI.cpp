/*
 * Implements the list row's hover, selection, hot frame, activation and context-menu signals.
 * Selection belongs to the QListWidgetItem whose item widget the row is. That item is found by
 * walking up to the nearest QListWidget ancestor and scanning its items; with no such list,
 * m_selected holds the state. The "menu" and "itemhotbordercolor" attributes are read from the row
 * first and then from the owning list. Entering while enabled sets m_hot, and paintEvent draws the
 * frame only while the row is hot, enabled and not selected.
 */
#include "controls/ListRowUI.h"

#include "controls/AttributeChange.h"
#include "ui/ControlProps.h"
#include "ui/SkinContext.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

CListRowUI::CListRowUI(QWidget* parent)
    : QWidget(parent)
{
    // Click focus lets the row receive Return and Enter after being clicked, while Tab never stops
    // on it.
    setFocusPolicy(Qt::ClickFocus);
}

void CListRowUI::SetAttribute(const QString& name, const QString& value)
{
    ControlProps::SetAttribute(this, name, value);
}

QListWidget* CListRowUI::OwnerList() const
{
    // The walk goes past the parents in between, such as the viewport an item widget sits in, and
    // stops at the first QListWidget found.
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        if (auto* list = qobject_cast<QListWidget*>(up))
            return list;
    }
    return nullptr;
}

QListWidgetItem* CListRowUI::OwnerItem() const
{
    QListWidget* list = OwnerList();
    if (!list)
        return nullptr;
    // Each call costs one pass over the list's items, and IsSelected runs it on every paint.
    for (int i = 0; i < list->count(); ++i) {
        if (list->itemWidget(list->item(i)) == this)
            return list->item(i);
    }
    return nullptr;
}

bool CListRowUI::IsSelected() const
{
    if (QListWidgetItem* item = OwnerItem())
        return item->isSelected();
    return m_selected;
}

void CListRowUI::SetSelected(bool selected)
{
    if (QListWidgetItem* item = OwnerItem()) {
        // Making the item current first lets the list move its current index to this row before
        // the item's own flag is set.
        if (selected)
            OwnerList()->setCurrentItem(item);
        item->setSelected(selected);
    }
    // Updated in both cases, so it holds the last request if the row later leaves its list.
    m_selected = selected;
    update();
}

bool CListRowUI::BuildContent(const QString& layoutFile)
{
    // The content is loaded with this row as parent, so it is already a direct child here and must
    // be skipped when the old children are deleted.
    QWidget* content = SkinContext::Instance().LoadLayout(layoutFile, this);
    if (!content)
        return false;
    for (QWidget* old : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (old != content)
            delete old;
    }
    // A widget takes only one layout, so the old one is deleted before the new box is made.
    delete layout();
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(content);
    return true;
}

bool CListRowUI::ContextMenusOn() const
{
    const QString menu = QStringLiteral("menu");
    QVariant on = ControlProps::Attribute(this, menu);
    if (!on.isValid())
        on = ControlProps::Attribute(OwnerList(), menu);
    // The row's value wins even when it is false; a value on neither the row nor the list means
    // off.
    return on.isValid() && AttributeChange::ParseBool(on.toString());
}

QColor CListRowUI::HotBorderColour() const
{
    const QString name = QStringLiteral("itemhotbordercolor");
    QVariant colour = ControlProps::Attribute(this, name);
    if (!colour.isValid())
        colour = ControlProps::Attribute(OwnerList(), name);
    if (const auto parsed = AttributeChange::ParseColor(colour.toString()))
        return *parsed;
    // Used when neither the row nor the list gives a colour that parses.
    return QColor::fromRgba(0xFF0099FFu);
}

void CListRowUI::Activate()
{
    if (isEnabled())
        emit notify(QStringLiteral("itemactivate"), 0, 0);
}

void CListRowUI::paintEvent(QPaintEvent*)
{
    // The row paints nothing but this frame; its children draw the content.
    if (!m_hot || IsSelected() || !isEnabled())
        return;
    QPainter painter(this);
    painter.setPen(QPen(HotBorderColour(), 1));
    painter.setBrush(Qt::NoBrush);
    // With a one-pixel pen, a 100 by 20 row is drawn at 0..99 by 0..19, so the right and bottom
    // lines stay inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CListRowUI::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (isEnabled()) {
        m_hot = true;
        update();
    }
}

void CListRowUI::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // Cleared even when disabled, so a row disabled while hot does not keep the frame.
    m_hot = false;
    update();
}

void CListRowUI::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    // Only the left button selects; a right press leaves the selection alone.
    if (isEnabled() && event->button() == Qt::LeftButton)
        SetSelected(true);
}

void CListRowUI::mouseDoubleClickEvent(QMouseEvent* event)
{
    QWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        Activate();
}

void CListRowUI::keyPressEvent(QKeyEvent* event)
{
    // Both Return and keypad Enter activate; other keys go to the base class.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Activate();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CListRowUI::contextMenuEvent(QContextMenuEvent* event)
{
    if (!ContextMenusOn()) {
        QWidget::contextMenuEvent(event);
        return;
    }
    // The position is in the row's own coordinates.
    emit notify(QStringLiteral("menu"), event->pos().x(), event->pos().y());
}
