#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The effect codes of one model: the "value" of each entry of the model's row
// of "DefaultLightName" in "default_light.json". A device sends the code at
// the effect index and reads a code back into its position. The model's row
// of "AreaLightName" names its light zones.
class LightValueList {
public:
    void Load(const std::filesystem::path& defaultLightFile, int modelIndex);
    void Set(std::vector<int> codes)
    {
        m_codes = std::move(codes);
        m_names.clear();
        m_visible.clear();
        m_areas.clear();
    }
    const std::vector<int>& Codes() const { return m_codes; }
    // The entries' "LightName" language keys, in the order of the codes.
    const std::vector<std::string>& Names() const { return m_names; }
    // The entries' "visible" flags (1: the effect is offered), in the same order.
    const std::vector<uint8_t>& Visible() const { return m_visible; }

    // The "LightName" language keys of the model's zones ("AreaLightName").
    const std::vector<std::string>& Areas() const { return m_areas; }

    // The code at the index; the index itself when the list has no such entry.
    uint8_t CodeOf(unsigned index) const;
    // The position of the code; the code itself when it is not in the list.
    uint8_t IndexOf(uint8_t code) const;

private:
    std::vector<int> m_codes;
    std::vector<std::string> m_names;
    std::vector<uint8_t> m_visible;
    std::vector<std::string> m_areas;
};
