#pragma once

#include "hid/DeviceKind.h"
#include "hid/DeviceSlot.h"
#include "profiles/DataFolders.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>

// What a device model is and where its page and data live: kind, role and
// slot, the page settings discovery sets up, the current profile identifier
// and the folders of the kind's files.
class DeviceIdentity {
public:
    void SetPageLayoutPath(const std::string& path) { m_pageLayoutPath = path; }
    void SetProfileOwner(const std::string& owner) { m_profileOwner = owner; }
    void SetLightFilePrefix(const std::string& prefix) { m_lightFilePrefix = prefix; }
    void SetModelFolder(const std::string& folder) { m_modelFolder = folder; }
    void SetKeyCount(int count);
    void SetDeviceIndex(int index) { m_deviceIndex = index; }
    void SetPowerIndicator(int flag) { m_powerIndicator = flag; }
    // Also sets kind and role.
    void SetSlot(const DeviceSlot& slot);
    void SetDataFolders(const CDataFolders& folders) { m_folders = folders; }
    // The screen size the profile block carries (mouse).
    void SetScreenSize(int width, int height);
    // The current profile's identifier (the profile bar's selection).
    void SetProfileId(const std::wstring& id) { m_profileId = id; }
    const std::wstring& ProfileId() const { return m_profileId; }

    DeviceKind Kind() const { return m_kind; }
    uint16_t Role() const { return m_role; }
    int DeviceIndex() const { return m_deviceIndex; }
    int PowerIndicatorFlag() const { return m_powerIndicator; }
    int TrayFlag() const { return m_trayFlag.load(); }
    void SetTrayFlag(int flag);
    int KeyCount() const { return m_keyCount; }
    const DeviceSlot& Slot() const { return m_slot; }
    const std::string& PageLayoutPath() const { return m_pageLayoutPath; }
    const std::string& ProfileOwner() const { return m_profileOwner; }
    const std::string& LightFilePrefix() const { return m_lightFilePrefix; }
    const std::string& ModelFolder() const { return m_modelFolder; }
    int ScreenWidth() const { return m_screenWidth; }
    int ScreenHeight() const { return m_screenHeight; }

    // Folders.
    std::filesystem::path GetDefaultDataFolder() const;
    std::filesystem::path GetDefaultFile() const;
    std::filesystem::path GetDeviceDataFolder() const;
    std::filesystem::path GetAppDataFolder() const;
    const CDataFolders& Folders() const { return m_folders; }

protected:
    explicit DeviceIdentity(DeviceKind kind) : m_kind(kind) {}
    ~DeviceIdentity() = default;
    DeviceIdentity(const DeviceIdentity&) = delete;
    DeviceIdentity& operator=(const DeviceIdentity&) = delete;

    void SetKind(DeviceKind kind) { m_kind = kind; }
    // The profile file: the kind's data folder, the profile identifier, ".Json";
    // empty when the identifier is not a plain file name.
    std::filesystem::path ProfileFilePath() const;
    // The light configuration file: the kind's data folder, the prefix, ".config".
    std::filesystem::path LightConfigPath() const;

private:
    std::string m_pageLayoutPath;
    std::string m_profileOwner;
    std::string m_lightFilePrefix = "mirva_light";
    std::string m_modelFolder;
    std::wstring m_profileId;
    DeviceKind m_kind = DeviceKind::None;
    uint16_t m_role = kRoleCommand;
    DeviceSlot m_slot;
    int m_deviceIndex = -1;
    int m_powerIndicator = 0;
    std::atomic<int> m_trayFlag{0};
    int m_keyCount = 0;
    int m_screenWidth = 1920;
    int m_screenHeight = 1080;
    CDataFolders m_folders;
};
