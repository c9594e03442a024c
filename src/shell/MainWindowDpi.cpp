#include "shell/MainWindowDpi.h"

#include "platform/DebugLog.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace MainWindowDpi {

bool IsAllowed(int dpi)
{
    static constexpr std::array<int, 7> kAllowed = {48, 72, 96, 120, 144, 168, 192};
    return std::find(kAllowed.begin(), kAllowed.end(), dpi) != kAllowed.end();
}

int ForMonitor(int width, int height) { return width > 1500 && height > 960 ? 144 : kDefault; }

int Checked(int dpi)
{
    if (IsAllowed(dpi))
        return dpi;
    DebugOutput("MAIN_WND DPI SET ERROR");
    return kDefault;
}

QSize ClientSize(int dpi, double screenLogicalDpi)
{
    const double logical = screenLogicalDpi > 0 ? screenLogicalDpi : kDefault;
    const double scale = std::max(1.0, Checked(dpi) / logical);
    return {static_cast<int>(std::lround(kBaseWidth * scale)), static_cast<int>(std::lround(kBaseHeight * scale))};
}

} // namespace MainWindowDpi
