#include "controls/DeviceKeyButtonUI.h"

#include "controls/AttributeChange.h"
#include "controls/StatusImages.h"
#include "ui/ControlName.h"
#include "ui/ControlProps.h"
#include "ui/SkinContext.h"
#include "ui/SkinImage.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

CDeviceKeyButtonUI::CDeviceKeyButtonUI(QWidget* parent)
    : QPushButton(parent)
{
    setAttribute(Qt::WA_Hover);
}

void CDeviceKeyButtonUI::SetAttribute(const QString& name, const QString& value)
{
    ControlProps::SetAttribute(this, name, value);
}

bool CDeviceKeyButtonUI::event(QEvent* event)
{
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
        if (const auto colour = AttributeChange::ParseColor(value.toString()))
            m_nameTextColour = *colour;
    }
}

void CDeviceKeyButtonUI::SetLightDrawing(const QColor& colour, int level, bool on)
{
    if (colour == m_lightColour && level == m_lightLevel && on == m_lightOn)
        return;
    m_lightColour = colour;
    m_lightLevel = level;
    m_lightOn = on;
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
    const QRgb colour = qRgb(m_lightColour.red(), m_lightColour.green(), m_lightColour.blue());
    const QString& skin = SkinContext::Instance().SkinFolder();
    if (m_tintedSkin == skin && m_tintedImage == m_lightImage && m_tintedSize == size() && m_tintedColour == colour)
        return m_tinted;
    m_tintedSkin = skin;
    m_tintedImage = m_lightImage;
    m_tintedSize = size();
    m_tintedColour = colour;
    const QPixmap mask = SkinImage::Load(m_lightImage, size());
    if (mask.isNull()) {
        m_tinted = QImage();
        return m_tinted;
    }
    // The light image's shape in the light colour.
    m_tinted = mask.scaled(size()).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter tint(&m_tinted);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(m_tinted.rect(), QColor(colour));
    return m_tinted;
}

void CDeviceKeyButtonUI::mouseDoubleClickEvent(QMouseEvent* event)
{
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

void CDeviceKeyButtonUI::paintEvent(QPaintEvent* event)
{
    if (!StatusImages::Has(this))
        QPushButton::paintEvent(event);
    QPainter painter(this);
    StatusImages::Paint(painter, this, m_hot);

    // A black light is a dark LED: its glow would only shade the key.
    const bool dark = m_lightColour.red() == 0 && m_lightColour.green() == 0 && m_lightColour.blue() == 0;
    if (m_lightOn && !dark && !m_lightImage.isEmpty()) {
        if (const QImage& tinted = TintedLight(); !tinted.isNull()) {
            painter.save();
            painter.setOpacity(std::clamp(m_lightLevel, 0, 255) / 255.0);
            painter.drawImage(rect(), tinted);
            painter.restore();
        }
    }
    if (!m_keySetImageHidden)
        StatusImages::PaintImage(painter, m_keySetImage, rect());
}
