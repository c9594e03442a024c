#include "shell/pages/ControlBinding.h"

#include "controls/DeviceKeyButtonUI.h"
#include "controls/MpDevicePowerUI.h"

#include <QWidget>

namespace ControlBinding {

QColor LightColour(uint8_t r, uint8_t g, uint8_t b, uint8_t level) { return QColor(r, g, b, level); }

void PaintLight(QWidget* button, const QColor& colour)
{
    auto* key = qobject_cast<CDeviceKeyButtonUI*>(button);
    if (!key)
        return;
    const QColor rgb(colour.red(), colour.green(), colour.blue());
    if (key->LightOn() && key->LightColour() == rgb && key->LightLevel() == colour.alpha())
        return;
    key->SetLightDrawing(rgb, colour.alpha(), true);
}

QColor PaintedLight(const QWidget* button)
{
    const auto* key = qobject_cast<const CDeviceKeyButtonUI*>(button);
    if (!key)
        return {};
    const QColor rgb = key->LightColour();
    return QColor(rgb.red(), rgb.green(), rgb.blue(), key->LightLevel());
}

void ShowPower(QWidget* indicator, const std::array<uint8_t, 6>& record)
{
    if (auto* power = qobject_cast<CMpDevicePowerUI*>(indicator))
        power->ShowPower(record.data(), record.size());
}

} // namespace ControlBinding
