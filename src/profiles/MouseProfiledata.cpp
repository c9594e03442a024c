/*
 * Reads and writes the mouse sections of the current profile entry, using EntryMember to read and
 * EntrySlot to write. The last values are kept in m_stages, m_activeStage, m_system and m_correct.
 * Reads fill these caches from the JSON, and writes set the cache and the JSON together.
 */
#include "profiles/MouseProfiledata.h"

#include "profiles/JsonAccess.h"
#include "profiles/TextConvert.h"

std::vector<DpiStage> CMouseProfiledata::ReadDpiStages()
{
    std::vector<DpiStage> read;
    const Json::Value& dpi = EntryMember("DPIStages");
    if (dpi.isObject()) {
        // StageActive is taken only when DPIStages is an object; otherwise m_activeStage keeps its
        // earlier value.
        m_activeStage = JsonField<int32_t>(JsonMember(dpi, "StageActive"));
        const Json::Value& list = JsonMember(dpi, "StageDPIs");
        for (Json::ArrayIndex i = 0; i < JsonSize(list); ++i) {
            const Json::Value& e = list[i];
            // Flags as flags and numbers limited, not cut to their width: a
            // file from elsewhere may hold anything (a flag 256 is on, not off).
            DpiStage s;
            s.active = JsonMemberFlag(e, "StageActive");
            s.xy = JsonMemberFlag(e, "StageXY");
            s.dpiX = JsonClampedField<uint16_t>(JsonMember(e, "StageDPIX"));
            s.dpiY = JsonClampedField<uint16_t>(JsonMember(e, "StageDPIY"));
            s.red = JsonClampedField<uint8_t>(JsonMember(e, "StageColorR"));
            s.green = JsonClampedField<uint8_t>(JsonMember(e, "StageColorG"));
            s.blue = JsonClampedField<uint8_t>(JsonMember(e, "StageColorB"));
            read.push_back(s);
        }
    }
    // Read stages overwrite the cache position by position and never shrink it. With five cached
    // stages and three in the file, stages 4 and 5 stay as cached and all five are returned.
    for (size_t i = 0; i < read.size(); ++i) {
        if (i < m_stages.size())
            m_stages[i] = read[i];
        else
            m_stages.push_back(read[i]);
    }
    return m_stages;
}

void CMouseProfiledata::WriteDpiStages(const std::vector<DpiStage>& stages)
{
    m_stages = stages;
    Json::Value& list = JsonSlot(EntrySlot("DPIStages"), "StageDPIs");
    // Entries are written by index. List entries past stages.size() are left as they are, and
    // members other than these seven stay in each entry.
    for (Json::ArrayIndex i = 0; i < stages.size(); ++i) {
        Json::Value& e = JsonSlot(list, i);
        const DpiStage& s = stages[i];
        JsonSlot(e, "StageActive") = s.active;
        JsonSlot(e, "StageXY") = s.xy;
        JsonSlot(e, "StageDPIX") = s.dpiX;
        JsonSlot(e, "StageDPIY") = s.dpiY;
        JsonSlot(e, "StageColorR") = s.red;
        JsonSlot(e, "StageColorG") = s.green;
        JsonSlot(e, "StageColorB") = s.blue;
    }
}

void CMouseProfiledata::WriteActiveStage(int32_t stage)
{
    m_activeStage = stage;
    JsonSlot(EntrySlot("DPIStages"), "StageActive") = stage;
}

MouseSystemRecord CMouseProfiledata::ReadMouseSystem()
{
    const Json::Value& system = EntryMember("SystemStages");
    MouseSystemRecord r;
    // When SystemStages is not an object, every field stays at its default, reportStage included,
    // even if ReportStages is present.
    if (system.isObject()) {
        r.doubleClickTime = JsonField<uint16_t>(JsonMember(system, "DoubleClickTime"));
        r.mouseSpeed = JsonField<uint16_t>(JsonMember(system, "MouseSpeed"));
        r.pointerPrecision = JsonField<uint16_t>(JsonMember(system, "PointerPrecision"));
        // These member texts must match the ones in WriteMouseSystem exactly, since they are the
        // keys the profile files hold.
        r.scrollPage = JsonField<uint16_t>(JsonMember(system, "ScorllPage"));
        r.wheelScrollLines = JsonField<uint16_t>(JsonMember(system, "WheelScorlllinse"));
        r.reportStage = JsonField<uint16_t>(JsonMember(EntryMember("ReportStages"), "StageActive"));
    }
    m_system = r;
    return r;
}

void CMouseProfiledata::WriteMouseSystem(const MouseSystemRecord& r)
{
    m_system = r;
    Json::Value& system = EntrySlot("SystemStages");
    JsonSlot(system, "DoubleClickTime") = r.doubleClickTime;
    JsonSlot(system, "MouseSpeed") = r.mouseSpeed;
    JsonSlot(system, "PointerPrecision") = r.pointerPrecision;
    JsonSlot(system, "ScorllPage") = r.scrollPage;
    JsonSlot(system, "WheelScorlllinse") = r.wheelScrollLines;
    // The report stage lives in its own ReportStages section, beside SystemStages.
    JsonSlot(EntrySlot("ReportStages"), "StageActive") = r.reportStage;
}

std::vector<CorrectEntry> CMouseProfiledata::ReadCorrectInfo()
{
    // Unlike the DPI cache, the correction list is rebuilt from empty on every read.
    m_correct.clear();
    const Json::Value& list = EntryMember("CorrectInfo");
    for (Json::ArrayIndex i = 0; i < JsonSize(list); ++i) {
        const Json::Value& e = list[i];
        CorrectEntry c;
        c.pixThresh = JsonField<uint8_t>(JsonMember(e, "CorrectPixThresh"));
        c.minSquare = JsonField<uint8_t>(JsonMember(e, "CorrectMinSq"));
        c.selected = JsonField<uint8_t>(JsonMember(e, "CorrectSelect"));
        c.name = Utf8ToWide(JsonText(JsonMember(e, "CorrectName")));
        m_correct.push_back(c);
    }
    return m_correct;
}
