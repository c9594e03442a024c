/*
 * Loads one model's effect codes, names, visible flags and zone names from the light file, and
 * maps between effect indices and codes. Codes, names and flags stay parallel, one element per row
 * entry.
 */
#include "devices/memory/LightValueList.h"

#include "profiles/JsonAccess.h"
#include "profiles/JsonFile.h"

void LightValueList::Load(const std::filesystem::path& defaultLightFile, int modelIndex)
{
    // When the model's row is missing, the code, name and flag lists stay empty instead of keeping
    // the previous model's.
    m_codes.clear();
    m_names.clear();
    m_visible.clear();
    m_areas.clear();
    const Json::Value document = ReadJsonFile(defaultLightFile);
    if (!document.isObject() || modelIndex < 0)
        return;
    const auto index = static_cast<Json::ArrayIndex>(modelIndex);
    // Zone entries without a string name are skipped, so the list can be shorter than the row.
    for (const auto& entry : JsonAt(JsonMember(document, "AreaLightName"), index))
        if (const Json::Value& name = JsonMember(entry, "LightName"); name.isString())
            m_areas.push_back(name.asString());
    const Json::Value& rows = document["DefaultLightName"];
    if (!rows.isArray() || index >= rows.size())
        return;
    const Json::Value& row = rows[index];
    if (!row.isArray())
        return;
    // A non-object entry still takes a slot (code 0, empty name, hidden), so indices keep matching
    // the file's positions.
    for (const auto& entry : row) {
        const Json::Value& value = entry.isObject() ? entry["value"] : Json::Value();
        m_codes.push_back(value.isInt() ? value.asInt() : 0);
        const Json::Value& name = entry.isObject() ? entry["LightName"] : Json::Value();
        m_names.push_back(name.isString() ? name.asString() : std::string());
        m_visible.push_back(entry.isObject() && JsonFlag(entry["visible"]) ? 1 : 0);
    }
}

uint8_t LightValueList::CodeOf(unsigned index) const
{
    if (index < m_codes.size())
        return static_cast<uint8_t>(m_codes[index]);
    return static_cast<uint8_t>(index);
}

uint8_t LightValueList::IndexOf(uint8_t code) const
{
    // When a code repeats, the first position wins.
    for (size_t i = 0; i < m_codes.size(); ++i)
        if (m_codes[i] == code)
            return static_cast<uint8_t>(i);
    return code;
}
