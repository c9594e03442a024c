/*
 * Holds the DeviceIdentity members that do more than store a value: the slot-to-kind mapping, the
 * guarded tray flag, and the paths of the model's files built from CDataFolders and the model
 * folder.
 */
#include "devices/models/DeviceIdentity.h"

#include "platform/PlainFileName.h"
#include "profiles/TextConvert.h"

// A negative key count is stored as 0.
void DeviceIdentity::SetKeyCount(int count) { m_keyCount = count < 0 ? 0 : count; }

void DeviceIdentity::SetSlot(const DeviceSlot& slot)
{
    m_slot = slot;
    // A receiver slot is folded into the kind it serves: MouseReceiver makes the kind Mouse and
    // KeyboardReceiver makes it Keyboard. A None slot leaves the kind as it was, but the role is
    // taken from the slot in every case.
    if (slot.kind == DeviceKind::MouseReceiver)
        m_kind = DeviceKind::Mouse;
    else if (slot.kind == DeviceKind::KeyboardReceiver)
        m_kind = DeviceKind::Keyboard;
    else if (slot.kind != DeviceKind::None)
        m_kind = slot.kind;
    m_role = slot.role;
}

void DeviceIdentity::SetScreenSize(int width, int height)
{
    m_screenWidth = width;
    m_screenHeight = height;
}

void DeviceIdentity::SetTrayFlag(int flag)
{
    // With a power indicator flag of 0 the call is ignored and the tray flag keeps its value.
    if (m_powerIndicator != 0)
        m_trayFlag.store(flag);
}

std::filesystem::path DeviceIdentity::GetDefaultDataFolder() const { return m_folders.GetDefaultDataFolder(); }

std::filesystem::path DeviceIdentity::GetDefaultFile() const { return m_folders.GetDefaultFile(m_modelFolder); }

std::filesystem::path DeviceIdentity::GetDeviceDataFolder() const { return m_folders.GetDeviceDataFolder(m_modelFolder); }

std::filesystem::path DeviceIdentity::GetAppDataFolder() const { return m_folders.GetAppDataRoot(); }

std::filesystem::path DeviceIdentity::ProfileFilePath() const
{
    // The identifier is converted to UTF-8 only for this check. A name that is not plain yields an
    // empty path, which callers must treat as no profile file.
    if (!IsPlainFileName(WideToUtf8(m_profileId)))
        return {};
    return GetDeviceDataFolder() / std::filesystem::path(m_profileId + L".Json");
}

std::filesystem::path DeviceIdentity::LightConfigPath() const
{
    // With the default prefix this is the device data folder joined with mirva_light.config.
    return GetDeviceDataFolder() / (m_lightFilePrefix + ".config");
}
