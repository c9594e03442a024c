/*
 * A push button that paints either its style frame or its status images, then a tinted light glow
 * and a key-set image on top. Attribute changes caught in event set the light image, the key-set
 * image and the name text colour. SetLightDrawing changes the light's colour, level and on state,
 * then has the parent repaint the button's area. The glow and the frame are cached and rebuilt
 * only when what they depend on changes.
 */
#include "controls/DeviceKeyButtonUI.h"

#include "controls/AttributeChange.h"
#include "controls/LightRepaint.h"
#include "controls/StatusImages.h"
#include "ui/ControlName.h"
#include "ui/ControlProps.h"
#include "ui/SkinContext.h"
#include "ui/SkinImage.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

#include <algorithm>

CDeviceKeyButtonUI::CDeviceKeyButtonUI(QWidget* parent)
    : QPushButton(parent)
{
    // Hover events keep m_hot current, which selects the hot frame and the hot status image.
    setAttribute(Qt::WA_Hover);
}

void CDeviceKeyButtonUI::SetAttribute(const QString& name, const QString& value)
{
    ControlProps::SetAttribute(this, name, value);
}

bool CDeviceKeyButtonUI::event(QEvent* event)
{
    switch (event->type()) {
    // These events can change the styled frame or which status images exist, so both cached
    // answers are dropped.
    case QEvent::DynamicPropertyChange:
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::FontChange:
        ForgetLook();
        break;
    default:
        break;
    }
    if (const auto change = AttributeChange::Read(this, event))
        ApplyAttribute(change->name, change->value);
    else if (event->type() == QEvent::HoverEnter)
        m_hot = true;
    else if (event->type() == QEvent::HoverLeave)
        m_hot = false;
    return QPushButton::event(event);
}

void CDeviceKeyButtonUI::ApplyAttribute(const QString& name, const QVariant& value)
{
    if (ControlName::Same(name, u"lightimage")) {
        m_lightImage = value.toString();
        update();
    } else if (ControlName::Same(name, u"keysetimage")) {
        m_keySetImage = value.toString();
        update();
    } else if (ControlName::Same(name, u"gmnametextcolor")) {
        // A colour that does not parse keeps the previous name text colour, and no repaint is
        // asked for.
        if (const auto colour = AttributeChange::ParseColor(value.toString()))
            m_nameTextColour = *colour;
    }
}

void CDeviceKeyButtonUI::SetLightDrawing(const QColor& colour, int level, bool on)
{
    // Calls that repeat the current values return at once and cause no repaint.
    if (colour == m_lightColour && level == m_lightLevel && on == m_lightOn)
        return;
    m_lightColour = colour;
    m_lightLevel = level;
    m_lightOn = on;
    RepaintLight();
}

void CDeviceKeyButtonUI::RepaintLight()
{
    if (!isVisible())
        return;  // painted whole when it shows
    // The repaint goes through LightRepaint with the button's rectangle in parent coordinates; a
    // button without a parent updates itself.
    if (QWidget* parent = parentWidget())
        LightRepaint::Add(parent, geometry());
    else
        update();
}

void CDeviceKeyButtonUI::SetKeySetImageHidden(bool hidden)
{
    if (hidden == m_keySetImageHidden)
        return;
    m_keySetImageHidden = hidden;
    update();
}

const QImage& CDeviceKeyButtonUI::TintedLight()
{
    const QString& skin = SkinContext::Instance().SkinFolder();
    // A change of skin folder, light image or size reloads the mask, and the reset tint colour
    // forces a new tint below.
    if (m_maskSkin != skin || m_maskImage != m_lightImage || m_maskSize != size()) {
        m_maskSkin = skin;
        m_maskImage = m_lightImage;
        m_maskSize = size();
        m_tintedColour.reset();
        // At the button's size already, and shared with the buttons of that size.
        const QPixmap mask = SkinImage::Load(m_lightImage, size());
        m_mask = mask.isNull() ? QImage() : mask.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    const QRgb colour = qRgb(m_lightColour.red(), m_lightColour.green(), m_lightColour.blue());
    // The same colour as the last tint reuses the cached image with no pass over the pixels.
    if (m_tintedColour == colour)
        return m_tinted;
    m_tintedColour = colour;
    if (m_mask.isNull()) {
        m_tinted = QImage();
        return m_tinted;
    }
    // The light image's shape in the light colour: each pixel keeps its alpha.
    if (m_tinted.size() != m_mask.size() || m_tinted.format() != m_mask.format())
        m_tinted = QImage(m_mask.size(), m_mask.format());
    for (int y = 0; y < m_mask.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(m_mask.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(m_tinted.scanLine(y));
        // For example, a mask pixel with alpha 128 in colour (255, 0, 0) gives the premultiplied
        // pixel (128, 0, 0, 128).
        for (int x = 0; x < m_mask.width(); ++x)
            out[x] = qPremultiply(qRgba(qRed(colour), qGreen(colour), qBlue(colour), qAlpha(in[x])));
    }
    return m_tinted;
}

void CDeviceKeyButtonUI::PaintFrame(QPainter& painter)
{
    // What the look depends on, found without asking the style.
    const FrameKey key{isEnabled(), m_hot, isDown(), isChecked(), hasFocus(), size(), text(), devicePixelRatioF()};
    // A change in any part of the key redraws the frame; otherwise the cached pixmap is drawn as
    // it is.
    if (m_frameKey != key) {
        QStyleOptionButton option;
        initStyleOption(&option);
        const qreal ratio = key.ratio;
        // Sized in device pixels and tagged with the ratio so it draws sharp. For example, a 40 by
        // 30 button at ratio 2 gets an 80 by 60 pixmap.
        m_frame = QPixmap((QSizeF(size()) * ratio).toSize());
        m_frame.setDevicePixelRatio(ratio);
        m_frame.fill(Qt::transparent);
        QPainter framePainter(&m_frame);
        framePainter.setFont(font());
        framePainter.setPen(palette().color(foregroundRole()));
        style()->drawControl(QStyle::CE_PushButton, &option, &framePainter, this);
        m_frameKey = key;
    }
    painter.drawPixmap(0, 0, m_frame);
}

void CDeviceKeyButtonUI::ForgetLook()
{
    m_frameKey.reset();
    m_hasStatusImages.reset();
}

void CDeviceKeyButtonUI::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A disabled button, or a double click outside the button, gets only the base handling.
    if (!isEnabled() || !rect().contains(event->position().toPoint())) {
        QPushButton::mouseDoubleClickEvent(event);
        return;
    }
    // The second press of a double click: pushed and captured as a press is.
    QPushButton::mouseDoubleClickEvent(event);
    setDown(true);
    emit notify(QStringLiteral("dbclick"), 0, 0);
    update();
}

void CDeviceKeyButtonUI::paintEvent(QPaintEvent* /*event*/)
{
    // Whether status images exist is asked once and kept until ForgetLook drops the answer.
    if (!m_hasStatusImages)
        m_hasStatusImages = StatusImages::Has(this);
    QPainter painter(this);
    if (!*m_hasStatusImages)
        PaintFrame(painter);
    else
        StatusImages::Paint(painter, this, m_hot);

    // A black light is a dark LED: its glow would only shade the key.
    const bool dark = m_lightColour.red() == 0 && m_lightColour.green() == 0 && m_lightColour.blue() == 0;
    if (m_lightOn && !dark && !m_lightImage.isEmpty()) {
        if (const QImage& tinted = TintedLight(); !tinted.isNull()) {
            painter.save();
            // The light level 0..255 becomes the glow's opacity. For example, level 128 gives
            // about 0.5, and levels outside the range are clamped.
            painter.setOpacity(std::clamp(m_lightLevel, 0, 255) / 255.0);
            painter.drawImage(rect(), tinted);
            painter.restore();
        }
    }
    // The key-set image is drawn last, on top of the glow.
    if (!m_keySetImageHidden)
        StatusImages::PaintImage(painter, m_keySetImage, rect());
}
