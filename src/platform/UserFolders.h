#pragma once

#include <filesystem>

// The per-user folders of the program, after the XDG base directory rules.
namespace UserFolders {

// $XDG_DATA_HOME (default ~/.local/share) followed by "Gaming device".
std::filesystem::path AppDataRoot();

// $XDG_CONFIG_HOME (default ~/.config) followed by "Gaming device".
std::filesystem::path ConfigFolder();

// $XDG_CACHE_HOME (default ~/.cache) followed by "Gaming device".
std::filesystem::path CacheFolder();

// $XDG_CONFIG_HOME (default ~/.config) followed by "autostart": the desktop's
// entries started at login.
std::filesystem::path AutostartFolder();

} // namespace UserFolders
