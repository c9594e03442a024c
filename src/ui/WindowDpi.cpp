/*
 * Accepts a window DPI only when it is one of seven fixed values; any other value falls back to
 * the 96 default, with an optional log line.
 */
#include "ui/WindowDpi.h"

#include "platform/DebugLog.h"

#include <algorithm>
#include <array>

namespace WindowDpi {

bool IsAccepted(int dpi)
{
    constexpr std::array<int, 7> accepted{48, 72, 96, 120, 144, 168, 192};
    return std::find(accepted.begin(), accepted.end(), dpi) != accepted.end();
}

int Checked(int dpi, std::string_view errorText)
{
    if (IsAccepted(dpi))
        return dpi;
    if (!errorText.empty())
        DebugOutput(errorText);
    return kDefault;
}

} // namespace WindowDpi
