#pragma once

#include <filesystem>
#include <string_view>

// Where user data and shipped data live. The application data root is
// "$XDG_DATA_HOME/Gaming device" ("~/.local/share/Gaming device" without it);
// the shipped data is the "DefaultData" folder the program ships (beside the
// executable, else the installed one; see ProgramFiles). Either
// can be given explicitly (command-line options, tests).
class CDataFolders {
public:
    explicit CDataFolders(std::filesystem::path appDataRoot = {}, std::filesystem::path defaultDataFolder = {});

    // The application data root, created when missing (errors are ignored).
    // Its folders are the user's alone (0700) and so are its files (0600,
    // as AtomicFile makes them); the first call of a process takes group and
    // other access from what earlier versions left there.
    std::filesystem::path GetAppDataRoot() const;
    // The root + the kind's folder name, created (0700) when missing.
    std::filesystem::path GetDeviceDataFolder(std::string_view folderName) const;
    std::filesystem::path GetDefaultDataFolder() const;
    // The factory profile of a device kind: folder name + ".Json" in the default data folder.
    std::filesystem::path GetDefaultFile(std::string_view folderName) const;

    static std::filesystem::path DefaultAppDataRoot();

private:
    std::filesystem::path m_root;
    std::filesystem::path m_defaultData;
};
