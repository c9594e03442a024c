#pragma once

#include <filesystem>
#include <string_view>

// Folders and file names of the update check.
class UpdatePaths {
public:
    // The application data folder: $XDG_DATA_HOME (default ~/.local/share)
    // followed by "Gaming device".
    static std::filesystem::path DefaultDataFolder();

    // The user's cache folder followed by "UpdateData", created for the user
    // alone (mode 0700) when missing. Empty when that path is not a folder of
    // this user (another owner, a link) or cannot be created.
    static std::filesystem::path InstallerFolder();

    // InstallerFolder()/<name>.exe, or empty when `name` is not a plain file
    // name or there is no installer folder.
    static std::filesystem::path LocalInstallerPath(std::string_view name);
};
