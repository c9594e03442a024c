#pragma once

// The page's control values and the desktop's values they stand for. Pointer
// speed 1..20 (slider 0..9), wheel lines (slider 0..19, or a page), the
// double-click time in ms (slider 0..maximum, the left end the slowest), key
// repeats per second (slider 0..100) and the repeat delay (four choices of
// 250 ms each). From the desktop's values to the page's, a value between two
// of the page's goes to the nearest and one outside its range to its end.
namespace InputValueScale {

inline constexpr int kSpeedSliderMax = 9;
inline constexpr int kWheelSliderMax = 19;
inline constexpr int kRepeatSliderMax = 100;
inline constexpr int kRepeatDelayChoices = 4;

int HostPointerSpeed(int slider);
int SpeedSlider(int hostSpeed);

// 255 (a page) when page, else slider + 1 lines.
int HostWheelLines(int slider, bool page);
int WheelSlider(int lines);

int HostDoubleClickMs(int slider, int maximum);
int DoubleClickSlider(int ms, int maximum);

double HostRepeatRate(int slider);
int RepeatSlider(double rate);

int HostRepeatDelayMs(int choice);
int RepeatDelayChoice(int ms);

// libinput's pointer acceleration (-1..1, 0 its default), which GNOME and
// KDE keep, for a pointer speed 1..20 (10 its middle) and back.
double LibinputAcceleration(int hostSpeed);
int SpeedOfLibinputAcceleration(double acceleration);

} // namespace InputValueScale
