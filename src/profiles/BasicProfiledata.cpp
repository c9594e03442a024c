/*
 * Holds one device's profile entry and a second scratch entry as JSON in memory, and turns their
 * key lists and light sections into typed records and back. LoadDeviceEntry or LoadScratchEntry
 * fills an entry from a profile file, falling back to the factory file's entry; the Read and Write
 * methods then work on memory only, caching each result in a member, and Save or SaveScratchTo
 * puts an entry back under "Device"[DeviceSlot()] of a file. ReadCustomEffect depends on
 * LoadLightConfig and on the LightInfo last read or written.
 */
#include "profiles/BasicProfiledata.h"

#include "profiles/JsonAccess.h"
#include "profiles/JsonFile.h"

namespace {

// Packs each KeyList element into a KeyEntry: bytes 0-1 and 6-7 carry the index low byte first,
// bytes 2-4 the Assignment and 8-10 the DefaultAssignment from bits 23-16 down to 7-0; higher bits
// are dropped and other bytes stay zero. Key 300 with Assignment 0x0A0B0C gives e[0]=0x2C,
// e[1]=0x01, e[2..4]=0A 0B 0C.
std::vector<KeyEntry> KeysOf(const Json::Value& entry)
{
    std::vector<KeyEntry> keys;
    const Json::Value& list = JsonMember(entry, "KeyList");
    for (Json::ArrayIndex i = 0; i < JsonSize(list); ++i) {
        const Json::Value& key = list[i];
        const auto current = static_cast<uint32_t>(JsonInt(JsonMember(key, "Assignment")));
        const auto factory = static_cast<uint32_t>(JsonInt(JsonMember(key, "DefaultAssignment")));
        KeyEntry e{};
        e[0] = e[6] = static_cast<uint8_t>(i & 0xFF);
        e[1] = e[7] = static_cast<uint8_t>((i >> 8) & 0xFF);
        e[2] = static_cast<uint8_t>(current >> 16);
        e[3] = static_cast<uint8_t>(current >> 8);
        e[4] = static_cast<uint8_t>(current);
        e[8] = static_cast<uint8_t>(factory >> 16);
        e[9] = static_cast<uint8_t>(factory >> 8);
        e[10] = static_cast<uint8_t>(factory);
        keys.push_back(e);
    }
    return keys;
}

// Writes only each key's Assignment, packed by PackedAssignment; DefaultAssignment and elements
// past keys.size() are not touched.
void StoreKeys(Json::Value& entry, const std::vector<KeyEntry>& keys)
{
    Json::Value& list = JsonSlot(entry, "KeyList");
    for (Json::ArrayIndex i = 0; i < keys.size(); ++i)
        JsonSlot(JsonSlot(list, i), "Assignment") = PackedAssignment(keys[i]);
}

} // namespace

void CBasicProfiledata::Save() { WriteDeviceEntry(m_entry, m_profileFile); }

void CBasicProfiledata::WriteDeviceEntry(const Json::Value& value, const std::filesystem::path& path)
{
    // An empty path writes nothing: this is how an object with no profile file, such as one after
    // AdoptForReading, saves nothing.
    if (path.empty())
        return;
    // The whole file is read and only Device[slot] replaced, so the other devices' entries and
    // other members stay.
    Json::Value file = ReadJsonFile(path);
    JsonSlot(JsonSlot(file, "Device"), DeviceSlot()) = value;
    StoreJsonFile(path, file);
}

void CBasicProfiledata::SaveScratchTo(const std::filesystem::path& path) { WriteDeviceEntry(m_scratch, path); }

void CBasicProfiledata::WriteValueToFile(const Json::Value& value, const std::filesystem::path& path)
{
    if (!path.empty())
        StoreJsonFile(path, value);
}

void CBasicProfiledata::AdoptForReading(const CBasicProfiledata& other)
{
    // Only the JSON documents, paths and device index are copied; the cached key lists, light
    // records and light folder keep this object's values until the Read or Load methods run.
    m_profileFile.clear();
    m_defaultFile = other.m_defaultFile;
    m_lightConfigFile = other.m_lightConfigFile;
    m_entry = other.m_entry;
    m_scratch = other.m_scratch;
    m_lightConfig = other.m_lightConfig;
    m_deviceIndex = other.m_deviceIndex;
}

void CBasicProfiledata::SetProfileFile(const std::filesystem::path& path)
{
    if (!path.empty())
        m_profileFile = path;
}

void CBasicProfiledata::SetDefaultFile(const std::filesystem::path& path)
{
    if (!path.empty())
        m_defaultFile = path;
}

Json::ArrayIndex CBasicProfiledata::DeviceSlot() const
{
    // A negative index falls back to the first slot.
    return m_deviceIndex < 0 ? 0 : static_cast<Json::ArrayIndex>(m_deviceIndex);
}

const Json::Value& CBasicProfiledata::EntryMember(const char* key) const { return JsonMember(m_entry, key); }

Json::Value& CBasicProfiledata::EntrySlot(const char* key) { return JsonSlot(m_entry, key); }

Json::Value CBasicProfiledata::LoadEntry(const std::filesystem::path& path)
{
    Json::Value file = ReadJsonFile(path);
    Json::Value entry = JsonAt(JsonMember(file, "Device"), DeviceSlot());
    // A missing or non-object entry is taken from the factory file's same slot; when that fails
    // too the entry is a null value.
    if (!entry.isObject()) {
        entry = JsonAt(JsonMember(ReadJsonFile(m_defaultFile), "Device"), DeviceSlot());
        if (!entry.isObject())
            entry = Json::Value();
        // The fallback, null or not, is written into the file so the next load finds it, unless
        // there is no path.
        JsonSlot(JsonSlot(file, "Device"), DeviceSlot()) = entry;
        if (!path.empty())
            StoreJsonFile(path, file);
    }
    return entry;
}

Json::Value CBasicProfiledata::LoadDeviceEntry(const std::filesystem::path& path)
{
    m_entry = LoadEntry(path);
    return m_entry;
}

Json::Value CBasicProfiledata::LoadScratchEntry(const std::filesystem::path& path)
{
    m_scratch = LoadEntry(path);
    return m_scratch;
}

std::vector<KeyEntry> CBasicProfiledata::ReadKeyList()
{
    m_keys = KeysOf(m_entry);
    return m_keys;
}

void CBasicProfiledata::WriteKeyList(const std::vector<KeyEntry>& keys)
{
    m_keys = keys;
    StoreKeys(m_entry, keys);
}

std::vector<KeyEntry> CBasicProfiledata::ReadScratchKeyList()
{
    m_scratchKeys = KeysOf(m_scratch);
    return m_scratchKeys;
}

void CBasicProfiledata::WriteScratchKeyList(const std::vector<KeyEntry>& keys)
{
    m_scratchKeys = keys;
    StoreKeys(m_scratch, keys);
}

LightInfoRecord CBasicProfiledata::ReadLightInfo()
{
    const Json::Value& info = EntryMember("LightInfo");
    if (!info.isObject()) {
        // A missing or non-object LightInfo gives the value-initialized fallback record.
        m_lightInfo = m_fallbackLightInfo;
        return m_lightInfo;
    }
    LightInfoRecord r;
    r.selectItem = JsonClampedField<uint8_t>(JsonMember(info, "SelectItem"));
    r.light = JsonClampedField<uint8_t>(JsonMember(info, "Light"));
    r.speed = JsonClampedField<uint8_t>(JsonMember(info, "Speed"));
    r.fx = JsonClampedField<uint8_t>(JsonMember(info, "Fx"));
    r.multiColor = JsonMemberFlag(info, "MultiColor");
    r.red = JsonClampedField<uint8_t>(JsonMember(info, "Red"));
    r.green = JsonClampedField<uint8_t>(JsonMember(info, "Green"));
    r.blue = JsonClampedField<uint8_t>(JsonMember(info, "Blue"));
    r.clColor = JsonClampedField<uint8_t>(JsonMember(info, "CLcolor"));
    r.zzccLedMode = JsonClampedField<uint8_t>(JsonMember(info, "ZZCCLedMode"));
    r.customGroup = JsonClampedField<uint8_t>(JsonMember(info, "CustomGroup"));
    r.oldLedMode = JsonClampedField<uint8_t>(JsonMember(info, "OldLedmode"));
    m_lightInfo = r;
    return r;
}

LightInfoRecord CBasicProfiledata::StoredLightInfo(LightInfoRecord record)
{
    // Mirrors what a write and a read give back: multiColor stored as 0 or 1, spare and present
    // not stored at all.
    record.multiColor = record.multiColor ? 1 : 0;
    record.spare = 0;
    record.present = 0;
    return record;
}

void CBasicProfiledata::WriteLightInfo(const LightInfoRecord& r)
{
    m_lightInfo = r;
    Json::Value info(Json::objectValue);
    info["SelectItem"] = r.selectItem;
    info["Light"] = r.light;
    info["Speed"] = r.speed;
    info["Fx"] = r.fx;
    info["MultiColor"] = r.multiColor ? 1 : 0;
    info["Red"] = r.red;
    info["Green"] = r.green;
    info["Blue"] = r.blue;
    info["CLcolor"] = r.clColor;
    info["ZZCCLedMode"] = r.zzccLedMode;
    info["CustomGroup"] = r.customGroup;
    info["OldLedmode"] = r.oldLedMode;
    // Replaces the whole LightInfo object in memory; it reaches a file only on Save.
    EntrySlot("LightInfo") = info;
}

std::vector<LightInfoRecord> CBasicProfiledata::ReadLightList()
{
    m_lightList.clear();
    const Json::Value& list = EntryMember("LightList");
    for (Json::ArrayIndex i = 0; i < JsonSize(list); ++i) {
        const Json::Value& e = list[i];
        LightInfoRecord r;
        // A non-object element still gives a record, so the result has one record per list
        // element; present is set to 1 only for objects.
        if (e.isObject()) {
            r.selectItem = JsonMemberField<uint8_t>(e, "LEDREGMode");
            r.light = JsonMemberField<uint8_t>(e, "LEDBrightness");
            r.speed = JsonMemberField<uint8_t>(e, "LEDSpeed");
            r.fx = JsonMemberFlag(e, "LEDDirection");
            r.multiColor = JsonMemberFlag(e, "LEDMultiColor");
            r.red = JsonMemberField<uint8_t>(e, "red");
            r.green = JsonMemberField<uint8_t>(e, "green");
            r.blue = JsonMemberField<uint8_t>(e, "blue");
            r.present = 1;
        }
        m_lightList.push_back(r);
    }
    return m_lightList;
}

Json::Value CBasicProfiledata::LoadLightConfig(const std::filesystem::path& path)
{
    m_lightConfig = ReadJsonFile(path);
    // The folder is kept because custom effect files are looked up next to the configuration.
    m_lightFolder = path.parent_path();
    return m_lightConfig;
}

std::vector<CustomEffectStep> CBasicProfiledata::ReadCustomEffect(unsigned firstUserEffect, int row)
{
    m_customSteps.clear();
    const Json::ArrayIndex slot = row < 0 ? DeviceSlot() : static_cast<Json::ArrayIndex>(row);
    // Uses the LightInfo last read or written, so ReadLightInfo or WriteLightInfo must come first.
    const unsigned effect = m_lightInfo.selectItem;
    // With firstUserEffect 8, effect 10 is entry 2 and effect 3 stays entry 3; with
    // firstUserEffect 0 the effect is the entry.
    const unsigned entry = firstUserEffect > 0 && effect >= firstUserEffect ? effect - firstUserEffect : effect;
    const Json::Value& entries = JsonAt(JsonMember(m_lightConfig, "LightInfo"), slot);
    const std::string guid = JsonText(JsonMember(JsonAt(entries, entry), "Guid"));
    // When ReadSteps gives nothing, the list cleared above is returned empty.
    if (std::optional<std::vector<CustomEffectStep>> steps =
            UserLightEffects::ReadSteps(UserLightEffects::EffectFile(m_lightFolder, guid)))
        m_customSteps = std::move(*steps);
    return m_customSteps;
}

std::vector<UserLightEffect> CBasicProfiledata::ReadUserEffects(Json::ArrayIndex row) const
{
    return UserLightEffects::Read(m_lightConfig, m_lightFolder, row);
}
