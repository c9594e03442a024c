#pragma once

#include "profiles/LightRecords.h"
#include "profiles/ProfileRecords.h"
#include "profiles/UserLightEffects.h"

#include <json/value.h>

#include <cstdint>
#include <filesystem>
#include <vector>

// The settings of a device's current profile: the device entry ("Device"[index])
// of the profile file in memory, with typed reads and writes of its sections.
// Reads and writes touch only memory; Save and the other virtual operations
// write the file, and a write that fails goes to FileNotices, which tells the
// user. Missing files, members and members of an unexpected type read as zero
// or empty.
class CBasicProfiledata {
public:
    CBasicProfiledata() = default;
    virtual ~CBasicProfiledata() = default;
    CBasicProfiledata(const CBasicProfiledata&) = delete;
    CBasicProfiledata& operator=(const CBasicProfiledata&) = delete;

    // The four file operations, shared by every kind.
    virtual void Save();
    virtual void WriteDeviceEntry(const Json::Value& value, const std::filesystem::path& path);
    virtual void SaveScratchTo(const std::filesystem::path& path);
    virtual void WriteValueToFile(const Json::Value& value, const std::filesystem::path& path);

    // Takes other's profile in memory (entry, scratch entry, light
    // configuration and where they came from) for reading: this object has
    // no profile file, so saving it writes nothing.
    void AdoptForReading(const CBasicProfiledata& other);

    // An empty path is ignored.
    void SetProfileFile(const std::filesystem::path& path);
    // No profile file: loads take the factory entry, saves write nothing.
    void ClearProfileFile() { m_profileFile.clear(); }
    const std::filesystem::path& GetProfileFile() const { return m_profileFile; }
    void SetDefaultFile(const std::filesystem::path& path);
    const std::filesystem::path& GetDefaultFile() const { return m_defaultFile; }
    void SetDeviceIndex(int32_t index) { m_deviceIndex = index; }
    int32_t GetDeviceIndex() const { return m_deviceIndex; }

    // Reads the device entry of the file; a missing one is taken from the
    // factory file and written into the file, whose other members stay.
    Json::Value LoadDeviceEntry(const std::filesystem::path& path);
    Json::Value LoadScratchEntry(const std::filesystem::path& path);
    const Json::Value& DeviceEntry() const { return m_entry; }
    const Json::Value& ScratchEntry() const { return m_scratch; }

    std::vector<KeyEntry> ReadKeyList();
    void WriteKeyList(const std::vector<KeyEntry>& keys);
    std::vector<KeyEntry> ReadScratchKeyList();
    void WriteScratchKeyList(const std::vector<KeyEntry>& keys);

    LightInfoRecord ReadLightInfo();
    // A LightInfo as WriteLightInfo keeps it and ReadLightInfo gives it back.
    static LightInfoRecord StoredLightInfo(LightInfoRecord record);
    void WriteLightInfo(const LightInfoRecord& record);
    std::vector<LightInfoRecord> ReadLightList();
    void SetLightConfigFile(const std::filesystem::path& path) { m_lightConfigFile = path; }
    const std::filesystem::path& GetLightConfigFile() const { return m_lightConfigFile; }
    Json::Value LoadLightConfig(const std::filesystem::path& path);
    // The steps of the custom effect that the current LightInfo selects in
    // the light configuration: the file "Guid" + ".light" in the folder of the
    // configuration last loaded (the kind's data folder). A "Guid" that is no
    // plain file name gives no steps.
    //
    // The user's effects follow the firstUserEffect built-in ones in the
    // light list: an effect from there on is entry (effect - firstUserEffect)
    // of the configuration's row (the device slot's when row is negative); an
    // effect before them (the built-in light lists) is entry (effect).
    std::vector<CustomEffectStep> ReadCustomEffect(unsigned firstUserEffect = 0, int row = -1);
    // The user's effects of a row of the configuration last loaded.
    std::vector<UserLightEffect> ReadUserEffects(Json::ArrayIndex row) const;

protected:
    Json::ArrayIndex DeviceSlot() const;
    Json::Value& Entry() { return m_entry; }
    const Json::Value& EntryMember(const char* key) const;
    Json::Value& EntrySlot(const char* key);

private:
    Json::Value LoadEntry(const std::filesystem::path& path);

    std::filesystem::path m_profileFile;
    std::filesystem::path m_defaultFile;
    std::filesystem::path m_lightConfigFile;
    std::filesystem::path m_lightFolder;  // of the configuration last loaded
    Json::Value m_entry;
    Json::Value m_scratch;
    Json::Value m_lightConfig;
    LightInfoRecord m_lightInfo;
    const LightInfoRecord m_fallbackLightInfo{};
    std::vector<LightInfoRecord> m_lightList;
    std::vector<CustomEffectStep> m_customSteps;
    std::vector<KeyEntry> m_keys;
    std::vector<KeyEntry> m_scratchKeys;
    int32_t m_deviceIndex = 0;
};
