#pragma once

#include "shell/windows/WindowDpi.h"

#include <QSize>

// The main window's DPI rule. The window takes DPI 144 on a monitor wider than
// 1500 and higher than 960 (logical pixels), 96 otherwise. Qt already scales by
// the screen's device-pixel ratio, so the DPI only sizes the window: the base
// client size 800 x 572 times DPI / the screen's logical DPI (never below the
// base size); the layouts stretch into the room.
namespace MainWindowDpi {

inline constexpr int kDefault = WindowDpi::kDefault;
inline constexpr int kBaseWidth = 800;
inline constexpr int kBaseHeight = 572;

// The DPI of a monitor of this size.
int ForMonitor(int width, int height);
// dpi when it is one of the accepted values, else 96 ("MAIN_WND DPI SET ERROR").
int Checked(int dpi);
// The client size for a DPI on a screen of this logical DPI.
QSize ClientSize(int dpi, double screenLogicalDpi);

} // namespace MainWindowDpi
