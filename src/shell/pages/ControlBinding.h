#pragma once

#include <QColor>

#include <array>
#include <cstdint>

class QWidget;

// What a page does to the program's own controls on it: a light button takes
// a colour and level, a power indicator a power record.
namespace ControlBinding {

// The colour a light button shows for an LED (the level as alpha).
QColor LightColour(uint8_t r, uint8_t g, uint8_t b, uint8_t level);
void PaintLight(QWidget* button, const QColor& colour);
QColor PaintedLight(const QWidget* button);
void ShowPower(QWidget* indicator, const std::array<uint8_t, 6>& record);

} // namespace ControlBinding
