/*
 * Picks the main window's DPI from a monitor's size, then validates it.
 */
#include "shell/MainWindowDpi.h"

namespace MainWindowDpi {

int ForMonitor(int width, int height) { return width > 1500 && height > 960 ? 144 : kDefault; }

int Checked(int dpi) { return WindowDpi::Checked(dpi, "MAIN_WND DPI SET ERROR"); }

} // namespace MainWindowDpi
