/*
 * Reads and writes the headset sections of a profile document: the system settings and surround
 * switch in "SystemSetStages", the ten-band curves of the equaliser preset slots and the custom
 * slot in "EQHzValueInfo", and the user's named curves in "CustomEQNameInfo" and
 * "CustomEQHzValueInfo". Reads go through EntryMember and the JsonAccess readers. Writes go
 * through EntrySlot and JsonSlot, which create what is missing. ReadBands and WriteBands serve
 * both curve lists behind one slot check, and EqSlot turns an equaliser type into its preset slot.
 */
#include "profiles/Hs6533Profiledata.h"

#include "profiles/JsonAccess.h"
#include "profiles/TextConvert.h"

namespace {

// User curves are limited to 20; an index far beyond comes from a damaged file.
constexpr int32_t kMaxCurveIndex = 255;

} // namespace

HeadsetSystemRecord CHs6533Profiledata::ReadHeadsetSystem()
{
    const Json::Value& s = EntryMember("SystemSetStages");
    HeadsetSystemRecord r;
    r.magicEnable = JsonField<int32_t>(JsonMember(s, "MagicEnable"));
    r.magicType = JsonField<int32_t>(JsonMember(s, "MagicType"));
    r.eqType = JsonField<int32_t>(JsonMember(s, "EqType"));
    r.customEqSelectIndex = JsonField<int32_t>(JsonMember(s, "CustomEqSeletIndex"));
    r.micInSelect = JsonField<int32_t>(JsonMember(s, "MicInSelect"));
    r.micInValue = JsonField<int32_t>(JsonMember(s, "MicInValue"));
    r.micMonitorSelect = JsonField<int32_t>(JsonMember(s, "MicMoniterSelect"));
    r.micMonitorValue = JsonField<int32_t>(JsonMember(s, "MicMoniterValue"));
    // The record read is kept in m_system as well as returned, as a write keeps the record it
    // stores.
    m_system = r;
    return r;
}

void CHs6533Profiledata::WriteHeadsetSystem(const HeadsetSystemRecord& r)
{
    m_system = r;
    Json::Value& s = EntrySlot("SystemSetStages");
    JsonSlot(s, "MagicEnable") = r.magicEnable;
    JsonSlot(s, "MagicType") = r.magicType;
    JsonSlot(s, "EqType") = r.eqType;
    JsonSlot(s, "CustomEqSeletIndex") = r.customEqSelectIndex;
    JsonSlot(s, "MicInSelect") = r.micInSelect;
    JsonSlot(s, "MicInValue") = r.micInValue;
    JsonSlot(s, "MicMoniterSelect") = r.micMonitorSelect;
    JsonSlot(s, "MicMoniterValue") = r.micMonitorValue;
}

int32_t CHs6533Profiledata::EqSlot(int32_t eqType)
{
    if (eqType == kCustomEqType)
        return -1;
    // Types 1 to 12 are their own slot, and 0, negatives and anything above 13 fall back to slot
    // 1. So type 20 reads slot 1, and type 13 gives -1, which ReadBands and WriteBands turn away.
    return eqType >= 1 && eqType <= 12 ? eqType : 1;
}

std::vector<int32_t> CHs6533Profiledata::ReadBands(const char* key, int32_t slot)
{
    std::vector<int32_t> bands;
    // This also catches the -1 of the custom type: the result is empty and the document is left
    // alone.
    if (slot < 0 || slot > kMaxCurveIndex)
        return bands;
    const auto at = static_cast<Json::ArrayIndex>(slot);
    const Json::Value& curve = JsonAt(EntryMember(key), at);
    for (Json::ArrayIndex i = 0; i < kBandCount; ++i) {
        // A missing curve, or one not stored as an array, reads as ten zeros and is written back
        // as ten zero "value" objects, so this read can change the document.
        if (curve.isArray()) {
            bands.push_back(JsonField<int32_t>(JsonMember(JsonAt(curve, i), "value")));
        } else {
            bands.push_back(0);
            JsonSlot(JsonSlot(JsonSlot(EntrySlot(key), at), i), "value") = 0;
        }
    }
    return bands;
}

void CHs6533Profiledata::WriteBands(const char* key, int32_t slot, const std::vector<int32_t>& bands)
{
    if (slot < 0 || slot > kMaxCurveIndex)
        return;
    Json::Value& curve = JsonSlot(EntrySlot(key), static_cast<Json::ArrayIndex>(slot));
    // Only the first kBandCount values are written; a shorter vector leaves the remaining bands as
    // they were.
    for (Json::ArrayIndex i = 0; i < kBandCount && i < bands.size(); ++i)
        JsonSlot(JsonSlot(curve, i), "value") = bands[i];
}

std::vector<int32_t> CHs6533Profiledata::ReadEqBands(int32_t eqType)
{
    return ReadBands("EQHzValueInfo", EqSlot(eqType));
}

void CHs6533Profiledata::WriteEqBands(int32_t eqType, const std::vector<int32_t>& bands)
{
    WriteBands("EQHzValueInfo", EqSlot(eqType), bands);
}

std::optional<std::vector<int32_t>> CHs6533Profiledata::ReadCustomModeBands() const
{
    const Json::Value& curve = JsonAt(EntryMember("EQHzValueInfo"), static_cast<Json::ArrayIndex>(kCustomEqType));
    // Unlike ReadBands, this method is const and adds nothing: a missing slot 13 is reported as
    // nothing instead of being filled with zeros.
    if (!curve.isArray())
        return std::nullopt;
    std::vector<int32_t> bands;
    for (Json::ArrayIndex i = 0; i < kBandCount; ++i)
        bands.push_back(JsonField<int32_t>(JsonMember(JsonAt(curve, i), "value")));
    return bands;
}

void CHs6533Profiledata::WriteCustomModeBands(const std::vector<int32_t>& bands)
{
    WriteBands("EQHzValueInfo", kCustomEqType, bands);
}

std::vector<std::wstring> CHs6533Profiledata::ReadCustomEqNames()
{
    std::vector<std::wstring> names;
    const Json::Value& list = EntryMember("CustomEQNameInfo");
    // A list that is not an array has size 0 and gives no names.
    for (Json::ArrayIndex i = 0; i < JsonSize(list); ++i)
        names.push_back(Utf8ToWide(JsonText(JsonMember(list[i], "Name"))));
    return names;
}

void CHs6533Profiledata::WriteCustomEqNames(const std::vector<std::wstring>& names)
{
    Json::Value list;
    for (Json::ArrayIndex i = 0; i < names.size(); ++i)
        JsonSlot(JsonSlot(list, i), "Name") = WideToUtf8(names[i]);
    // The whole list is replaced; with no names the section becomes null rather than an empty
    // array.
    EntrySlot("CustomEQNameInfo") = list;
}

std::vector<int32_t> CHs6533Profiledata::ReadCustomEqBands(int32_t index)
{
    return ReadBands("CustomEQHzValueInfo", index);
}

void CHs6533Profiledata::WriteCustomEqBands(int32_t index, const std::vector<int32_t>& bands)
{
    WriteBands("CustomEQHzValueInfo", index, bands);
}

int32_t CHs6533Profiledata::ReadSurround()
{
    // Any non-zero stored value, 2 for example, reads as 1.
    return JsonField<int32_t>(JsonMember(EntryMember("SystemSetStages"), "Virtual71Enable")) != 0 ? 1 : 0;
}

void CHs6533Profiledata::WriteSurround(int32_t on)
{
    JsonSlot(EntrySlot("SystemSetStages"), "Virtual71Enable") = on != 0 ? 1 : 0;
}

void CHs6533Profiledata::TrimCustomEqBands(int32_t count)
{
    Json::Value& curves = EntrySlot("CustomEQHzValueInfo");
    if (!curves.isArray() || count < 0)
        return;
    Json::Value kept(Json::arrayValue);
    // The first count curves are kept in order: with five curves and count 3, indices 0 to 2 stay,
    // and a count at or above the size keeps them all.
    for (Json::ArrayIndex i = 0; i < curves.size() && i < static_cast<Json::ArrayIndex>(count); ++i)
        kept.append(curves[i]);
    curves = kept;
}
