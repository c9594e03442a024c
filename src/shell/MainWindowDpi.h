#pragma once

#include "ui/WindowDpi.h"

#include <QSize>

// The main window's DPI rule: DPI 144 on a monitor wider than 1500 and higher
// than 960 (logical pixels), 96 otherwise. Qt already draws every window at the
// desktop's own scale (its device-pixel ratio), and a larger DPI would only
// enlarge the windows around contents that do not grow with it; so the rule's
// value is recorded, and the windows keep their base sizes (DPI 96) on top of
// what Qt applies.
namespace MainWindowDpi {

inline constexpr int kDefault = WindowDpi::kDefault;
inline constexpr int kBaseWidth = 800;
inline constexpr int kBaseHeight = 572;

// The DPI of a monitor of this size.
int ForMonitor(int width, int height);
// dpi when it is one of the accepted values, else 96 ("MAIN_WND DPI SET ERROR").
int Checked(int dpi);
inline constexpr QSize kBaseClientSize{kBaseWidth, kBaseHeight};

} // namespace MainWindowDpi
