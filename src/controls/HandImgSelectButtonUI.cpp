/*
 * Shows a skin image through a window rectangle that the user pans by dragging. Setting the image
 * or resizing resets the window to offset 0, 0. Each window change rebuilds the image string, with
 * a source rectangle while only part of the image is shown, and repaints.
 */
#include "controls/HandImgSelectButtonUI.h"

#include "controls/AttributeChange.h"
#include "controls/StatusImages.h"
#include "ui/ControlName.h"
#include "ui/SkinImage.h"

#include <QMouseEvent>
#include <QPainter>

#include <cstdlib>

namespace {

// One axis of the window: d < 0 pans towards the image's far edge while the
// window's far edge is still inside the image; d > 0 pans back, to 0 at most.
int Pan(int offset, int extent, int imageExtent, int d)
{
    // Offset 10, extent 100, image 300: d = -5 gives 15. Then d = 20 gives 0, since 20 is not less
    // than 15, and d = 5 from 15 gives 10.
    if (d < 0) {
        if (offset + extent < imageExtent)
            offset += std::abs(d);
    } else if (d > 0) {
        offset = d >= offset ? 0 : offset - d;
    }
    return offset;
}

} // namespace

CHandImgSelectButtonUI::CHandImgSelectButtonUI(QWidget* parent)
    : HotImageButton(parent)
{
}

bool CHandImgSelectButtonUI::event(QEvent* event)
{
    if (const auto change = AttributeChange::Read(this, event)) {
        if (ControlName::Same(change->name, u"handimage"))
            SetImage(change->value.toString());
    }
    return QPushButton::event(event);
}

void CHandImgSelectButtonUI::SetImage(const QString& name)
{
    m_imageName = name;
    const QPixmap image = SkinImage::Load(name);
    // A name that does not load leaves an invalid size, so RebuildImageString keeps the plain name
    // and paintEvent draws no image.
    m_imageSize = image.isNull() ? QSize() : image.size();
    ResetWindow();
}

void CHandImgSelectButtonUI::ResetWindow()
{
    // Only an image larger than the button in either direction gets a window of the button's size;
    // a smaller one is shown whole.
    if (m_imageSize.isValid() && (m_imageSize.width() > width() || m_imageSize.height() > height()))
        m_window = QRect(QPoint(0, 0), size());
    else
        m_window = QRect(QPoint(0, 0), m_imageSize);
    RebuildImageString();
}

void CHandImgSelectButtonUI::RebuildImageString()
{
    const bool panned = m_imageSize.isValid() && m_window.size() != m_imageSize;
    if (!panned || m_imageName.isEmpty()) {
        m_imageString = m_imageName;
    } else {
        // A name that does not parse is used whole as the file part of the composed string.
        const std::optional<SkinImage::ImageRef> ref = SkinImage::Parse(m_imageName);
        m_imageString = SkinImage::Compose(ref ? ref->file : m_imageName, m_window);
    }
    update();
}

void CHandImgSelectButtonUI::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    ResetWindow();
}

void CHandImgSelectButtonUI::paintEvent(QPaintEvent* event)
{
    if (!StatusImages::Has(this))
        QPushButton::paintEvent(event);
    QPainter painter(this);
    StatusImages::Paint(painter, this, Hot());
    const QPixmap image = SkinImage::Load(m_imageName);
    if (image.isNull())
        return;
    // The whole image is stretched over the button. A partial window is drawn unscaled, shifted so
    // its offset lands at the button's top-left corner.
    if (m_window.size() == m_imageSize)
        painter.drawPixmap(rect(), image);
    else
        painter.drawPixmap(QPoint(-m_window.left(), -m_window.top()), image);
}

void CHandImgSelectButtonUI::Press(QMouseEvent* event)
{
    if (isEnabled() && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        // Each move measures its delta from the previous point, so the first delta starts from the
        // press.
        m_last = event->position().toPoint();
        m_pressed = true;
    }
}

void CHandImgSelectButtonUI::mousePressEvent(QMouseEvent* event)
{
    QPushButton::mousePressEvent(event);
    Press(event);
}

void CHandImgSelectButtonUI::mouseDoubleClickEvent(QMouseEvent* event)
{
    QPushButton::mouseDoubleClickEvent(event);
    Press(event);
}

void CHandImgSelectButtonUI::mouseMoveEvent(QMouseEvent* event)
{
    QPushButton::mouseMoveEvent(event);
    if (!m_pressed)
        return;
    const QPoint at = event->position().toPoint();
    // Dragging left or up gives negative deltas, which move the window towards the image's far
    // edges.
    const QPoint d = at - m_last;
    m_last = at;
    if (m_window.size() == m_imageSize)
        return; // the whole image is shown
    const int x = Pan(m_window.left(), m_window.width(), m_imageSize.width(), d.x());
    const int y = Pan(m_window.top(), m_window.height(), m_imageSize.height(), d.y());
    m_window.moveTo(x, y);
    RebuildImageString();
}

void CHandImgSelectButtonUI::mouseReleaseEvent(QMouseEvent* event)
{
    QPushButton::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        m_pressed = false;
}
