#pragma once

#include <string_view>

// The DPI values a window accepts (48, 72, 96, 120, 144, 168, 192).
namespace WindowDpi {

inline constexpr int kDefault = 96;

bool IsAccepted(int dpi);
// dpi when accepted; else writes errorText (when not empty) to the debug
// output and gives 96.
int Checked(int dpi, std::string_view errorText);

} // namespace WindowDpi
