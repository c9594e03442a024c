/*
 * Draws a hot-tracking button with an extra image and, in its lower right corner, a delete mark. A
 * left release becomes either a normal click or a "click_handdelete" notice. A press or
 * double-click inside the button arms the capture that the release consumes, and mouse moves
 * choose the current delete image.
 */
#include "controls/HandImgButtonUI.h"

#include "controls/AttributeChange.h"
#include "controls/StatusImages.h"
#include "ui/ControlName.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

int Scaled(int pixels, double scale)
{
    // Rounds half away from zero: at scale 1.5, 29 pixels give 43.5 and so 44.
    return static_cast<int>(std::lround(pixels * scale));
}

} // namespace

CHandImgButtonUI::CHandImgButtonUI(QWidget* parent)
    : HotImageButton(parent)
{
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
}

bool CHandImgButtonUI::event(QEvent* event)
{
    if (const auto change = AttributeChange::Read(this, event)) {
        const QString value = change->value.toString();
        // Any attribute change repaints, even one not handled here, and a new normal delete image
        // also becomes the current one at once.
        if (ControlName::Same(change->name, u"handimage"))
            m_handImage = value;
        else if (ControlName::Same(change->name, u"deletenormalimage"))
            m_deleteNormal = m_deleteCurrent = value;
        else if (ControlName::Same(change->name, u"deletehotimage"))
            m_deleteHot = value;
        update();
    }
    return QPushButton::event(event);
}

void CHandImgButtonUI::SetDeleteHidden(bool hidden)
{
    m_deleteHidden = hidden;
    update();
}

void CHandImgButtonUI::SetScale(double scale)
{
    if (scale > 0)
        m_scale = scale;
    update();
}

QRect CHandImgButtonUI::DeleteMarkRect() const
{
    const int side = Scaled(20, m_scale);
    // At scale 1.5 on a 100 x 80 button the side is 30, the left edge 100 - 45 = 55 and the top 80
    // - 44 = 36, so the mark covers 55..84 by 36..65.
    return QRect(width() - Scaled(30, m_scale), height() - Scaled(29, m_scale), side, side);
}

void CHandImgButtonUI::paintEvent(QPaintEvent* event)
{
    // The style draws the button only when it has no status images; those are painted instead,
    // then the hand image over the whole button.
    if (!StatusImages::Has(this))
        QPushButton::paintEvent(event);
    QPainter painter(this);
    StatusImages::Paint(painter, this, Hot());
    StatusImages::PaintImage(painter, m_handImage, rect());
    if (Hot() && !m_deleteHidden)
        StatusImages::PaintImage(painter, m_deleteCurrent, DeleteMarkRect());
}

void CHandImgButtonUI::mousePressEvent(QMouseEvent* event)
{
    QPushButton::mousePressEvent(event);
    if (isEnabled() && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_captured = true;
}

void CHandImgButtonUI::mouseDoubleClickEvent(QMouseEvent* event)
{
    QPushButton::mouseDoubleClickEvent(event);
    if (isEnabled() && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_captured = true;
}

void CHandImgButtonUI::mouseMoveEvent(QMouseEvent* event)
{
    const QString before = m_deleteCurrent;
    // The hot image is used only when one is set; otherwise the mark keeps its normal image even
    // under the pointer.
    m_deleteCurrent = DeleteMarkRect().contains(event->position().toPoint()) && !m_deleteHot.isEmpty()
                          ? m_deleteHot
                          : m_deleteNormal;
    if (m_deleteCurrent != before)
        update();
    QPushButton::mouseMoveEvent(event);
}

void CHandImgButtonUI::mouseReleaseEvent(QMouseEvent* event)
{
    // Releases with another button or without an armed press go through unchanged.
    if (event->button() != Qt::LeftButton || !m_captured) {
        QPushButton::mouseReleaseEvent(event);
        return;
    }
    m_captured = false;
    const QPoint at = event->position().toPoint();
    if (!m_deleteHidden && DeleteMarkRect().contains(at)) {
        setDown(false); // the button then takes the release without a click
        QPushButton::mouseReleaseEvent(event);
        emit notify(QStringLiteral("click_handdelete"), 0, 0);
        update();
        return;
    }
    QPushButton::mouseReleaseEvent(event); // a click when inside the button
}
