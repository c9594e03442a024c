#include "shell/MainWindowDpi.h"

#include <algorithm>
#include <cmath>

namespace MainWindowDpi {

int ForMonitor(int width, int height) { return width > 1500 && height > 960 ? 144 : kDefault; }

int Checked(int dpi) { return WindowDpi::Checked(dpi, "MAIN_WND DPI SET ERROR"); }

QSize ClientSize(int dpi, double screenLogicalDpi)
{
    const double logical = screenLogicalDpi > 0 ? screenLogicalDpi : kDefault;
    const double scale = std::max(1.0, Checked(dpi) / logical);
    return {static_cast<int>(std::lround(kBaseWidth * scale)), static_cast<int>(std::lround(kBaseHeight * scale))};
}

} // namespace MainWindowDpi
