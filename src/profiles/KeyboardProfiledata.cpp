/*
 * Reads and writes a keyboard profile's sections: "SystemStages", "AudioLightInfo", and, under
 * "CustomLightMode", the LED colours of each group with the selected group index. Every read also
 * stores its result in a member (m_system, m_audio, m_colors, m_group), and every write sets that
 * member before the document. Numbers come through the JsonAccess readers, so a value of the wrong
 * type reads as 0.
 */
#include "profiles/KeyboardProfiledata.h"

#include "profiles/JsonAccess.h"

#include <algorithm>

namespace {

Json::Value ColorObject(const KeyColor& c)
{
    // All four channels are always present, both when a gap is filled on read and when a colour is
    // written.
    Json::Value v(Json::objectValue);
    v["Red"] = c.red;
    v["Green"] = c.green;
    v["Blue"] = c.blue;
    v["Alpha"] = c.alpha;
    return v;
}

// Groups are numbered by a byte of the lighting record and a keyboard has at
// most 512 LEDs; anything beyond comes from a damaged file and is not grown into
// the document.
constexpr int32_t kMaxGroup = 255;
constexpr int32_t kMaxColors = 512;

} // namespace

KeyboardSystemRecord CKeyboardProfiledata::ReadKeyboardSystem()
{
    const Json::Value& s = EntryMember("SystemStages");
    KeyboardSystemRecord r;
    // Values are clamped to 16 bits: 70000 reads as 65535 and -5 as 0.
    r.repeat = JsonClampedField<uint16_t>(JsonMember(s, "Repeat"));
    r.repeatDelay = JsonClampedField<uint16_t>(JsonMember(s, "RepeatDelay"));
    r.key6Flag = JsonClampedField<uint16_t>(JsonMember(s, "Key6Flag"));
    r.pollingRate = JsonClampedField<uint16_t>(JsonMember(s, "PollingRate"));
    r.wFlag = JsonClampedField<uint16_t>(JsonMember(s, "WFlag"));
    r.winFlag = JsonClampedField<uint16_t>(JsonMember(s, "WinFlag"));
    m_system = r;
    return r;
}

void CKeyboardProfiledata::WriteKeyboardSystem(const KeyboardSystemRecord& r)
{
    m_system = r;
    Json::Value& s = EntrySlot("SystemStages");
    JsonSlot(s, "Repeat") = r.repeat;
    JsonSlot(s, "RepeatDelay") = r.repeatDelay;
    JsonSlot(s, "Key6Flag") = r.key6Flag;
    JsonSlot(s, "PollingRate") = r.pollingRate;
    JsonSlot(s, "WFlag") = r.wFlag;
    JsonSlot(s, "WinFlag") = r.winFlag;
}

AudioLightRecord CKeyboardProfiledata::ReadAudioLighting()
{
    const Json::Value& a = EntryMember("AudioLightInfo");
    AudioLightRecord r;
    // Byte fields are truncated, not clamped: 300 reads as 44.
    r.audioMode = JsonMemberField<uint8_t>(a, "AudioMode");
    r.bkRed = JsonMemberField<uint8_t>(a, "BkColorR");
    r.bkGreen = JsonMemberField<uint8_t>(a, "BkColorG");
    r.bkBlue = JsonMemberField<uint8_t>(a, "BkColorB");
    r.fgRed = JsonMemberField<uint8_t>(a, "FgColorR");
    r.fgGreen = JsonMemberField<uint8_t>(a, "FgColorG");
    r.fgBlue = JsonMemberField<uint8_t>(a, "FgColorB");
    // Any non-zero number, or true, reads as 1.
    r.sevenColorFlag = JsonMemberFlag(a, "7ColorFlags");
    r.colorTypeFlag = JsonMemberFlag(a, "ColorTypeFlags");
    m_audio = r;
    return r;
}

void CKeyboardProfiledata::WriteAudioLighting(const AudioLightRecord& r)
{
    m_audio = r;
    Json::Value a(Json::objectValue);
    a["AudioMode"] = r.audioMode;
    a["BkColorR"] = r.bkRed;
    a["BkColorG"] = r.bkGreen;
    a["BkColorB"] = r.bkBlue;
    a["FgColorR"] = r.fgRed;
    a["FgColorG"] = r.fgGreen;
    a["FgColorB"] = r.fgBlue;
    a["7ColorFlags"] = r.sevenColorFlag;
    a["ColorTypeFlags"] = r.colorTypeFlag;
    // The whole object is replaced, so members of "AudioLightInfo" outside the record are dropped,
    // unlike the member-by-member write of "SystemStages".
    EntrySlot("AudioLightInfo") = a;
}

std::vector<KeyColor> CKeyboardProfiledata::ReadCustomLightColors(int32_t group, int32_t count)
{
    m_colors.clear();
    if (group < 0 || group > kMaxGroup) {
        // A group out of range gives count zero colours, clamped to 0..512, without touching the
        // document: group -1 with count 600 gives 512.
        m_colors.assign(static_cast<size_t>(std::clamp(count, 0, kMaxColors)), KeyColor{});
        return m_colors;
    }
    // A negative count gives an empty result, since the loop below does not run.
    count = std::min(count, kMaxColors);
    Json::Value& groups = JsonSlot(EntrySlot("CustomLightMode"), "LightColorInfo");
    // Reading creates the "CustomLightMode"."LightColorInfo" row of the group when it is missing.
    Json::Value& row = JsonSlot(groups, static_cast<Json::ArrayIndex>(group));
    for (int32_t i = 0; i < count; ++i) {
        const auto at = static_cast<Json::ArrayIndex>(i);
        const Json::Value& e = JsonAt(row, at);
        // Missing or non-object entries read as a zero colour and are written back as one, so the
        // row holds at least count entries after the read.
        if (!e.isObject()) {
            JsonSlot(row, at) = ColorObject({});
            m_colors.push_back({});
            continue;
        }
        m_colors.push_back({JsonMemberField<uint8_t>(e, "Red"), JsonMemberField<uint8_t>(e, "Green"),
            JsonMemberField<uint8_t>(e, "Blue"), JsonMemberField<uint8_t>(e, "Alpha")});
    }
    return m_colors;
}

void CKeyboardProfiledata::WriteCustomLightColors(const std::vector<KeyColor>& colors, int32_t group)
{
    m_colors = colors;
    // m_colors takes the colours even when the group is out of range and nothing is stored.
    if (group < 0 || group > kMaxGroup)
        return;
    Json::Value& groups = JsonSlot(EntrySlot("CustomLightMode"), "LightColorInfo");
    Json::Value& row = JsonSlot(groups, static_cast<Json::ArrayIndex>(group));
    // Only the first colors.size() entries are set; later entries of the row keep their colours.
    for (Json::ArrayIndex i = 0; i < colors.size(); ++i)
        JsonSlot(row, i) = ColorObject(colors[i]);
}

int32_t CKeyboardProfiledata::ReadCustomLightGroup()
{
    // The index is stored and returned without a range check.
    m_group = JsonField<int32_t>(JsonMember(EntryMember("CustomLightMode"), "CustomLightModeGroupIndex"));
    return m_group;
}

void CKeyboardProfiledata::WriteCustomLightGroup(int32_t group)
{
    m_group = group;
    JsonSlot(EntrySlot("CustomLightMode"), "CustomLightModeGroupIndex") = group;
}
