/*
 * Implements the drag selection as a mouse state. A left press records the start point, a move
 * while pressed becomes a drag that recomputes the rectangle, and the left release after a drag
 * marks the key buttons and sends "click_select_end". The rectangle is kept after the release, so
 * SelectionRect still returns the last band.
 */
#include "controls/SelectPanelUI.h"

#include "controls/DeviceKeyButtonUI.h"
#include "ui/ControlProps.h"

#include <QMouseEvent>

#include <algorithm>

CSelectPanelUI::CSelectPanelUI(QWidget* parent)
    : QWidget(parent)
{
}

void CSelectPanelUI::SetAttribute(const QString& name, const QString& value)
{
    ControlProps::SetAttribute(this, name, value);
}

void CSelectPanelUI::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    // A disabled panel or another button leaves m_pressed false, so the moves that follow start no
    // drag.
    if (!isEnabled() || event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    m_start = event->position().toPoint();
    m_current = m_start;
}

void CSelectPanelUI::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    if (m_pressed)
        m_dragging = true;
    if (!m_dragging)
        return;
    m_current = event->position().toPoint();
    const int left = std::min(m_start.x(), m_current.x());
    const int right = std::max(m_start.x(), m_current.x());
    const int top = std::min(m_start.y(), m_current.y());
    const int bottom = std::max(m_start.y(), m_current.y());
    // A purely horizontal drag gives height 0, an empty rectangle that intersects no button, so
    // every button is cleared.
    m_selection = QRect(left, top, right - left, bottom - top);
    update();
}

void CSelectPanelUI::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // Any left release ends the press, even after the panel was disabled.
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    if (!m_dragging)
        return;
    m_dragging = false;
    m_start = m_current;
    MarkKeyButtons();
    update();
    emit notify(QStringLiteral("click_select_end"), 0, 0);
}

void CSelectPanelUI::MarkKeyButtons()
{
    // All descendants, not just direct children; buttons outside the band are cleared.
    const QList<CDeviceKeyButtonUI*> buttons = findChildren<CDeviceKeyButtonUI*>();
    for (CDeviceKeyButtonUI* button : buttons) {
        // Mapped to the panel so that buttons nested in other children compare in its coordinates.
        const QRect area(button->mapTo(this, QPoint(0, 0)), button->size());
        button->SetBandSelected(area.intersects(m_selection));
    }
}
