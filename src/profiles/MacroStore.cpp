/*
 * Keeps the macro list of one folder. m_items mirrors the list file's "MacroInfo" entries, and
 * m_selected picks the macro that DeleteMacro, RenameMacro, SaveMacro and ExportMacro act on. Each
 * change reads the list file afresh, edits it and writes it back, and m_items is touched only
 * after that write succeeds. Event files are named from each entry's Guid through GetMacroFile,
 * and imports pass MacroFileCheck before AddMacroWithEvents makes the entry and saves the events.
 */
#include "profiles/MacroStore.h"

#include "profiles/JsonAccess.h"
#include "profiles/JsonFile.h"
#include "profiles/MacroEvent.h"
#include "platform/PlainFileName.h"
#include "profiles/TextConvert.h"

#include <json/writer.h>

#include <memory>
#include <system_error>

namespace {

std::string CompactText(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    // No indentation and UTF-8 output keep each event on one line, the form a MacroRow holds.
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}

} // namespace

void CMacroStore::SetFolder(std::filesystem::path folder, std::string listFileName)
{
    m_folder = std::move(folder);
    m_listFileName = std::move(listFileName);
}

bool CMacroStore::LoadMacroList()
{
    // The list is cleared and the selection dropped first, so a failed load leaves nothing of the
    // previous folder.
    m_items.clear();
    m_selected = -1;
    if (m_folder.empty())
        return false;
    const Json::Value file = ReadJsonFile(ListFile());
    const Json::Value list = JsonMember(file, "MacroInfo");
    for (Json::ArrayIndex i = 0; i < JsonSize(list); ++i) {
        m_items.push_back(
            {Utf8ToWide(JsonText(JsonMember(list[i], "MacroName"))), JsonText(JsonMember(list[i], "Guid"))});
    }
    return !file.isNull();
}

void CMacroStore::SelectMacro(int index)
{
    m_selected = index >= 0 && index < static_cast<int>(m_items.size()) ? index : -1;
}

bool CMacroStore::NameTaken(const std::wstring& name) const
{
    for (const auto& item : m_items) {
        if (EqualsIgnoringCase(item.name, name))
            return true;
    }
    return false;
}

std::filesystem::path CMacroStore::GetMacroFile(int index) const
{
    if (m_folder.empty() || index < 0 || index >= static_cast<int>(m_items.size()))
        return {};
    const std::string& guid = m_items[static_cast<size_t>(index)].guid;
    // A Guid that is not a plain file name maps to an empty path, which every caller here treats
    // as no file.
    return IsPlainFileName(guid) ? m_folder / (guid + ".mac") : std::filesystem::path();
}

Json::Value CMacroStore::ReadMacroEvents(int index) const
{
    const std::filesystem::path file = GetMacroFile(index);
    return file.empty() ? Json::Value() : JsonMember(ReadJsonFile(file), "Events");
}

std::wstring CMacroStore::AddMacro()
{
    if (m_items.size() >= kMaxMacros)
        return {};
    int n = 1;
    std::wstring name;
    // Tries macro_1, macro_2 and so on, taking the first name no entry uses, ignoring case; with
    // macro_1 and macro_3 listed it gives macro_2. At most kMaxMacros names exist, so the search
    // ends.
    do {
        name = L"macro_";
        name += std::to_wstring(n++);
    } while (NameTaken(name));
    return AddNamed(name);
}

std::wstring CMacroStore::AddNamed(const std::wstring& name)
{
    if (m_items.size() >= kMaxMacros)
        return {};
    const auto k = static_cast<Json::ArrayIndex>(m_items.size());
    // The Guid must be new both in the list and as a file in the folder, so an existing event file
    // is never reused.
    const std::string guid = MakeUniqueTimeStampName([&](const std::string& candidate) {
        for (const auto& item : m_items) {
            if (item.guid == candidate)
                return true;
        }
        std::error_code ec;
        return std::filesystem::exists(m_folder / (candidate + ".mac"), ec);
    });
    Json::Value file = ReadJsonFile(ListFile());
    Json::Value entry(Json::objectValue);
    entry["MacroName"] = WideToUtf8(name);
    entry["Guid"] = guid;
    // The entry goes at index m_items.size(), which takes the file's list and the working list to
    // be the same length.
    JsonSlot(JsonSlot(file, "MacroInfo"), k) = entry;
    if (!StoreJsonFile(ListFile(), file))
        return {};
    m_items.push_back({name, guid});
    m_selected = static_cast<int>(m_items.size() - 1);
    return name;
}

int CMacroStore::DeleteMacro()
{
    const int d = m_selected;
    if (d < 0)
        return -1;
    Json::Value file = ReadJsonFile(ListFile());
    Json::Value& list = JsonSlot(file, "MacroInfo");
    if (d < static_cast<int>(list.size()))
        list.removeIndex(static_cast<Json::ArrayIndex>(d), nullptr);
    // The list first: a listed macro never loses its event file.
    if (!StoreJsonFile(ListFile(), file))
        return -1;
    // The event file path is taken before m_items.erase, while index d still names the deleted
    // macro.
    if (const std::filesystem::path events = GetMacroFile(d); !events.empty()) {
        std::error_code ec;
        std::filesystem::remove(events, ec);
    }
    m_items.erase(m_items.begin() + d);
    // With the last macro deleted, SelectMacro(0) leaves nothing selected.
    SelectMacro(0);
    return d;
}

CMacroStore::RenameResult CMacroStore::RenameMacro(const std::wstring& name)
{
    if (m_selected < 0 || IsBlank(name))
        return RenameResult::Unchanged;
    // NameTaken counts the selected macro too, so giving it its own name again, in any case,
    // yields NameInUse.
    if (NameTaken(name))
        return RenameResult::NameInUse;
    Json::Value file = ReadJsonFile(ListFile());
    Json::Value& entry = JsonSlot(JsonSlot(file, "MacroInfo"), static_cast<Json::ArrayIndex>(m_selected));
    JsonSlot(entry, "MacroName") = WideToUtf8(name);
    if (!StoreJsonFile(ListFile(), file))
        return RenameResult::NotSaved;
    m_items[static_cast<size_t>(m_selected)].name = name;
    return RenameResult::Renamed;
}

bool CMacroStore::SaveMacro(std::vector<MacroRow>& rows)
{
    const std::filesystem::path target = GetMacroFile(m_selected);
    if (target.empty())
        return false;
    const MacroItem& item = m_items[static_cast<size_t>(m_selected)];
    Json::Value document(Json::objectValue);
    document["MacroName"] = WideToUtf8(item.name);
    document["Guid"] = item.guid;
    Json::Value& events = document["Events"] = Json::Value(Json::arrayValue);
    for (Json::ArrayIndex r = 0; r < rows.size(); ++r) {
        MacroRow& row = rows[r];
        if (row.delayText.empty())
            row.delayText.push_back('0');
        // Delay text is normalised through ParseDelayText: "007" is stored as "7" and "abc" as
        // "0", and no clamp to kMaxMacroDelay is applied here.
        const std::string delay = std::to_string(ParseDelayText(row.delayText));
        // The first row without an event ends the list, and rows after it are not saved.
        if (row.eventText.empty())
            break;
        Json::Value event = ParseJsonText(row.eventText);
        JsonSlot(event, "Delay") = delay;
        events[r] = event;
        // The row gets its event back in compact form with the stored Delay, so the editor shows
        // what the file holds.
        row.eventText = CompactText(event);
    }
    document["Version"] = kFileVersion;
    return StoreJsonFile(target, document);
}

CMacroStore::Imported CMacroStore::ImportMacro(const std::filesystem::path& source)
{
    Imported imported;
    // This is checked first, so a full list never reads the source file.
    if (m_items.size() >= kMaxMacros) {
        imported.listFull = true;
        return imported;
    }
    const FileReadResult read = ReadFileChecked(source, MacroFileCheck::kMaxBytes);
    if (read.tooLarge) {
        imported.problem = MacroFileCheck::Problem::TooLarge;
        return imported;
    }
    if (read.error != 0) {
        imported.readError = read.error;
        return imported;
    }
    const MacroFileCheck::Result checked = MacroFileCheck::Check(read.text);
    imported.problem = checked.problem;
    if (checked.problem != MacroFileCheck::Problem::None)
        return imported;
    imported.name = AddMacroWithEvents(checked.events, ImportName(checked.name));
    return imported;
}

std::wstring CMacroStore::ImportName(const std::string& fileName) const
{
    const std::wstring name = Utf8ToWide(fileName);
    // An unusable file name gives an empty name, which AddMacroWithEvents replaces with AddMacro's
    // macro_N naming.
    if (CheckName(name) != NameProblem::None)
        return {};
    if (!NameTaken(name))
        return name;
    // Tries "name (2)" up to "name (51)"; with "Fire" and "Fire (2)" taken it returns "Fire (3)".
    // A numbered form longer than kMaxNameLength, as for a 29-character name, stops the search,
    // and the default naming is used.
    for (size_t n = 2; n <= kMaxMacros + 1; ++n) {
        std::wstring numbered = name + L" (" + std::to_wstring(n) + L")";
        if (numbered.size() > kMaxNameLength)
            break;
        if (!NameTaken(numbered))
            return numbered;
    }
    return {};
}

CMacroStore::NameProblem CMacroStore::CheckName(const std::wstring& name)
{
    if (IsBlank(name))
        return NameProblem::Empty;
    if (name.size() > kMaxNameLength)
        return NameProblem::TooLong;
    // Characters below 0x20 and DEL are rejected before the file-name check on the UTF-8 form.
    for (const wchar_t c : name)
        if (c < 0x20 || c == 0x7F)
            return NameProblem::NotPlain;
    return IsPlainFileName(WideToUtf8(name)) ? NameProblem::None : NameProblem::NotPlain;
}

std::wstring CMacroStore::AddMacroWithEvents(const Json::Value& events, const std::wstring& wanted)
{
    const std::wstring name = wanted.empty() ? AddMacro() : AddNamed(wanted);
    if (name.empty())
        return {};
    std::vector<MacroRow> rows;
    // Each row takes the event's Delay as text plus the event itself, so SaveMacro stores it the
    // same way it stores editor rows.
    for (const Json::Value& event : events)
        rows.push_back({DelayText(JsonMember(event, "Delay")), CompactText(event)});
    if (!SaveMacro(rows)) {
        // A macro without the imported events is not kept.
        DeleteMacro();
        return {};
    }
    return name;
}

bool CMacroStore::ExportMacro(const std::filesystem::path& target) const
{
    const std::filesystem::path source = GetMacroFile(m_selected);
    if (source.empty() || target.empty())
        return false;
    return StoreFileTextChecked(target, ReadFileText(source)).Ok();
}

std::filesystem::path CMacroStore::WithMacroExtension(const std::filesystem::path& chosen)
{
    // "fire" becomes "fire.mac", while "fire.txt" and a path ending in a separator, whose file
    // name is empty, stay as chosen.
    if (chosen.empty() || chosen.filename().empty() || !chosen.extension().empty())
        return chosen;
    std::filesystem::path file = chosen;
    file += ".mac";
    return file;
}
