/*
 * Converts between the page's slider positions and the desktop's values in pairs. Each Host
 * function maps a position forward by a fixed formula. Its partner maps back through Nearest, so a
 * desktop value that falls between two steps lands on the closest one.
 */
#include "platform/InputValueScale.h"

#include "platform/DesktopInputValues.h"

#include <algorithm>
#include <cmath>

namespace InputValueScale {

namespace {

constexpr double kSlowestRate = 2.0;
constexpr double kRatePerStep = 0.33;

// Rounds to an int in low..high. NaN or infinity gives low, and the clamp to ±1e6 keeps lround
// within the range of long.
int Nearest(double value, int low, int high)
{
    if (!std::isfinite(value))
        return low;
    return static_cast<int>(std::clamp(std::lround(std::clamp(value, -1e6, 1e6)), static_cast<long>(low),
                                       static_cast<long>(high)));
}

} // namespace

int HostPointerSpeed(int slider) { return std::clamp(2 * slider + 2, 1, 20); }

int SpeedSlider(int hostSpeed) { return Nearest((hostSpeed - 2) / 2.0, 0, kSpeedSliderMax); }

int HostWheelLines(int slider, bool page) { return page ? kWheelPage : slider + 1; }

int WheelSlider(int lines) { return std::clamp(lines - 1, 0, kWheelSliderMax); }

int HostDoubleClickMs(int slider, int maximum) { return (maximum - slider + 1) * 100; }

int DoubleClickSlider(int ms, int maximum) { return Nearest(maximum + 1 - ms / 100.0, 0, maximum); }

double HostRepeatRate(int slider) { return kSlowestRate + kRatePerStep * slider; }

// A rate of 25 gives 23 / 0.33 ≈ 69.7, which rounds to slider 70. Going forward, slider 100 gives
// 2 + 33 = 35.
int RepeatSlider(double rate) { return Nearest((rate - kSlowestRate) / kRatePerStep, 0, kRepeatSliderMax); }

int HostRepeatDelayMs(int choice) { return choice * 250 + 250; }

int RepeatDelayChoice(int ms) { return Nearest((ms - 250) / 250.0, 0, kRepeatDelayChoices - 1); }

double LibinputAcceleration(int hostSpeed) { return std::clamp((hostSpeed - 10) / 10.0, -1.0, 1.0); }

int SpeedOfLibinputAcceleration(double acceleration)
{
    return Nearest(10.0 + 10.0 * std::clamp(std::isfinite(acceleration) ? acceleration : 0.0, -1.0, 1.0), 1, 20);
}

} // namespace InputValueScale
