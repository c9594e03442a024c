/*
 * Keeps a control's display state in dynamic Qt properties and asks for a repaint, so the
 * control's own painting can read it: a light button's colour under one property name, a power
 * indicator's six-byte record under another.
 */
#include "shell/pages/ControlBinding.h"

#include <QByteArray>
#include <QVariant>
#include <QWidget>

namespace {
constexpr char kLightColour[] = "lightcolor";
constexpr char kPowerRecord[] = "powerrecord";
} // namespace

namespace ControlBinding {

// The level is carried as the alpha channel, so LightColour(255, 0, 0, 128) is red at about half
// opacity.
QColor LightColour(uint8_t r, uint8_t g, uint8_t b, uint8_t level) { return QColor(r, g, b, level); }

void PaintLight(QWidget* button, const QColor& colour)
{
    // A null button is ignored, and an unchanged colour causes no repaint.
    if (!button || button->property(kLightColour).value<QColor>() == colour)
        return;
    button->setProperty(kLightColour, colour);
    button->update();
}

QColor PaintedLight(const QWidget* button)
{
    return button ? button->property(kLightColour).value<QColor>() : QColor();
}

void ShowPower(QWidget* indicator, const std::array<uint8_t, 6>& record)
{
    if (!indicator)
        return;
    indicator->setProperty(kPowerRecord,
                           QByteArray(reinterpret_cast<const char*>(record.data()), static_cast<qsizetype>(record.size())));
    indicator->update();
}

} // namespace ControlBinding
