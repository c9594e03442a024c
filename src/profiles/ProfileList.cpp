/*
 * Keeps the profile list of one folder. m_list holds the list document, with "profilelist" entries
 * giving each profile's name and UUID plus "profileselect"; m_items holds the names in the same
 * order, and each profile lives in "<UUID>.Json". Most changes refresh m_list with ReadList, copy
 * it, edit it, and restore the copy when the checked write fails. Adding stores the profile file
 * before the list; deleting stores the list before removing the file. LoadProfileList rebuilds the
 * list from the profile files when the list file is missing or damaged.
 */
#include "profiles/ProfileList.h"

#include "profiles/JsonAccess.h"
#include "profiles/JsonFile.h"
#include "platform/PlainFileName.h"
#include "profiles/TextConvert.h"

#include "platform/FileNotices.h"
#include "platform/JsonText.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cctype>
#include <system_error>

namespace {

const Json::Value& EntryAt(const Json::Value& list, int index)
{
    // A negative index, such as no selection, gives the null value instead of an element.
    return index < 0 ? Json::Value::nullSingleton()
                     : JsonAt(JsonMember(list, "profilelist"), static_cast<Json::ArrayIndex>(index));
}

std::string UuidOf(const Json::Value& list, int index) { return JsonText(JsonMember(EntryAt(list, index), "profileUUID")); }

Json::Value NewEntry(const std::wstring& name, const std::string& uuid)
{
    Json::Value entry(Json::objectValue);
    entry["profilename"] = WideToUtf8(name);
    entry["profileUUID"] = uuid;
    entry["profileislink"] = 0;
    entry["profilelinkmame"] = "";
    return entry;
}

void Rename(Json::Value& profile, const std::wstring& name, const std::string& uuid)
{
    JsonSlot(profile, "profilename") = WideToUtf8(name);
    JsonSlot(profile, "profileUUID") = uuid;
}

std::wstring Numbered(const std::wstring& pattern, int n)
{
    wchar_t text[64];
    // The pattern takes one %d, so L"profile%d" with 3 gives profile3.
    std::swprintf(text, 64, pattern.c_str(), n);
    return text;
}

// As ReadJsonFile reads any document.
constexpr size_t kMaxListBytes = 64 * 1024 * 1024;

// An object with a "profilelist" array: what the program writes as the list.
bool IsListDocument(const Json::Value& doc)
{
    return doc.isObject() && JsonMember(doc, "profilelist").isArray();
}

bool HasProfileExtension(const std::filesystem::path& file)
{
    std::string extension = file.extension().string();
    // The extension is lowercased first, so .json, .JSON and .Json all count.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".json";
}

ProfileChange Change(ProfileChange::Status status, std::filesystem::path file = {}, int error = 0)
{
    ProfileChange change;
    change.status = status;
    change.file = std::move(file);
    change.error = error;
    return change;
}

ProfileChange WriteFailed(const FileWriteResult& write)
{
    return Change(ProfileChange::Status::WriteFailed, write.file, write.error);
}

ProfileChange Done(std::wstring name)
{
    ProfileChange change = Change(ProfileChange::Status::Done);
    change.name = std::move(name);
    return change;
}

// A name for the list: no control characters, no blanks at the ends.
std::wstring ListName(std::wstring_view name) { return Trimmed(WithoutControlCharacters(name)); }

// The damaged file renamed (or, where that fails, copied) beside itself.
std::filesystem::path KeepAside(const std::filesystem::path& file, const std::string& bytes)
{
    const std::string stamp = MakeUniqueTimeStampName([&](const std::string& candidate) {
        std::error_code ec;
        // The suffix search avoids overwriting a copy of the list kept aside earlier.
        return std::filesystem::exists(file.string() + ".damaged-" + candidate, ec);
    });
    const std::filesystem::path aside = file.string() + ".damaged-" + stamp;
    std::error_code ec;
    // Renaming moves the damaged file out of the way. Where that fails, the bytes already read are
    // written under the new name instead, and an empty path means neither worked.
    std::filesystem::rename(file, aside, ec);
    if (!ec)
        return aside;
    return StoreFileTextChecked(aside, bytes) ? aside : std::filesystem::path();
}

} // namespace

void CProfileList::SetFolders(std::filesystem::path folder, std::filesystem::path defaultFile)
{
    m_folder = std::move(folder);
    m_defaultFile = std::move(defaultFile);
}

void CProfileList::ReadList()
{
    Json::Value doc = ReadJsonFile(ListFile());
    // A disk document that is not a list does not replace one already held, so a damaged file read
    // mid-session leaves m_list as it was. Only a null m_list takes it anyway.
    if (IsListDocument(doc) || m_list.isNull())
        m_list = std::move(doc);
}

// The write result is dropped here; StoreListChecked returns it.
void CProfileList::StoreList() { StoreJsonFile(ListFile(), m_list); }

FileWriteResult CProfileList::StoreListChecked() { return StoreJsonFileChecked(ListFile(), m_list); }

std::filesystem::path CProfileList::FileOf(const Json::Value& list, int index) const
{
    const std::string uuid = UuidOf(list, index);
    // A UUID that is not a plain file name maps to an empty path, which callers take as no file.
    if (!IsPlainFileName(uuid))
        return {};
    return m_folder / (uuid + ".Json");
}

bool CProfileList::NameTaken(const std::wstring& name, int except) const
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        // except skips one index, so RenameProfile lets a profile keep its own name in another
        // case.
        if (static_cast<int>(i) != except && EqualsIgnoringCase(m_items[i], name))
            return true;
    }
    return false;
}

std::wstring CProfileList::Unique(std::wstring name) const
{
    // Suffixes pile up: with "a" and "a(1)" taken, "a" becomes "a(1)" and then "a(1)(2)".
    for (int k = 1; NameTaken(name); ++k)
        name += Numbered(L"(%d)", k);
    return name;
}

std::string CProfileList::NewUuid() const
{
    const Json::Value list = ReadJsonFile(ListFile());
    return MakeUniqueTimeStampName([&](const std::string& uuid) {
        // Checks both the list on disk and the one held, since the two may differ, and then any
        // existing profile file.
        for (const Json::Value* doc : {&list, &m_list}) {
            for (Json::ArrayIndex i = 0; i < JsonSize(JsonMember(*doc, "profilelist")); ++i) {
                if (UuidOf(*doc, static_cast<int>(i)) == uuid)
                    return true;
            }
        }
        std::error_code ec;
        return std::filesystem::exists(m_folder / (uuid + ".Json"), ec);
    });
}

Json::Value CProfileList::ListFromProfileFiles()
{
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // When the folder cannot be listed, ec is set and the loop sees no entries.
    for (const auto& entry : std::filesystem::directory_iterator(m_folder, ec)) {
        const std::filesystem::path& file = entry.path();
        std::error_code typeError;
        if (entry.is_regular_file(typeError) && HasProfileExtension(file) && IsPlainFileName(file.stem().string()))
            files.push_back(file);
    }
    // Sorting makes the rebuilt order independent of the directory order.
    std::sort(files.begin(), files.end());

    Json::Value doc(Json::objectValue);
    Json::Value& entries = doc["profilelist"] = Json::Value(Json::arrayValue);
    doc["profileselect"] = 0;
    // m_items is rebuilt as the entries are made, because NameTaken and Unique look at it.
    m_items.clear();
    for (const std::filesystem::path& file : files) {
        if (m_items.size() >= kMaxProfiles)
            break;
        const FileReadResult read = ReadFileChecked(file, kMaxImportBytes);
        const Json::Value profile = read.Ok() ? ParseJsonText(read.text) : Json::Value();
        // Only objects with a Device or profilename member count as profiles; unreadable,
        // oversized and other files are passed over.
        if (!profile.isObject() || (!profile.isMember("Device") && !profile.isMember("profilename")))
            continue;
        std::wstring name = ListName(Utf8ToWide(JsonText(JsonMember(profile, "profilename"))));
        if (name.empty()) {
            int n = 1;
            // A blank name takes the lowest free profileN, the same way AddProfile names.
            while (NameTaken(Numbered(L"profile%d", n)))
                ++n;
            name = Numbered(L"profile%d", n);
        }
        // The working list takes the names as they come, for the uniqueness checks.
        name = Unique(name);
        m_items.push_back(name);
        // The file's stem becomes the entry's UUID, so the entry names the file it came from.
        entries.append(NewEntry(name, file.stem().string()));
    }
    return doc;
}

void CProfileList::CreateFirstProfile()
{
    const std::string uuid = NewUuid();
    Json::Value profile = ReadJsonFile(m_defaultFile);
    Rename(profile, L"profile1", uuid);
    // The file first: a list entry never names a profile file that was not written.
    StoreJsonFile(m_folder / (uuid + ".Json"), profile);
    m_list = Json::Value(Json::objectValue);
    // The new list replaces whatever m_list held, with profile1 selected.
    m_list["profilelist"][0u] = NewEntry(L"profile1", uuid);
    m_list["profileselect"] = 0;
    StoreList();
}

ProfileListLoad CProfileList::LoadProfileList()
{
    ProfileListLoad load;
    const FileReadResult read = ReadFileChecked(ListFile(), kMaxListBytes);
    const Json::Value doc = read.Ok() && !read.text.empty() ? ParseJsonText(read.text) : Json::Value();
    // A list is taken as it stands only when it is a list document with at least one entry.
    if (JsonSize(JsonMember(doc, "profilelist")) > 0 && IsListDocument(doc)) {
        m_list = doc;
    } else {
        // Missing is a first start; there but not a list (cut short, garbage)
        // is damage. An empty list of the program's own is neither.
        const bool missing = !read.tooLarge && read.error == ENOENT;
        // Examples: unparsable text is damaged, and so is {"profilelist": 5}. {"profilelist": []}
        // and an object without that member are not damaged.
        const bool damaged = !missing && !(doc.isObject() && (IsListDocument(doc) || !doc.isMember("profilelist")));
        if (damaged)
            load.keptAs = KeepAside(ListFile(), read.text);
        Json::Value rebuilt = ListFromProfileFiles();
        load.recovered = static_cast<int>(JsonSize(rebuilt["profilelist"]));
        // A notice follows damage or a recovery; a plain first start with nothing recovered
        // creates profile1 without one.
        load.rebuilt = damaged || load.recovered > 0;
        if (load.recovered > 0) {
            m_list = std::move(rebuilt);
            StoreList();
        } else {
            load.created = true;
            CreateFirstProfile();
        }
        if (load.rebuilt) {
            FileNotice notice;
            notice.kind = FileNotice::Kind::ProfileListRebuilt;
            notice.file = ListFile();
            notice.keptAs = load.keptAs;
            notice.count = load.recovered;
            FileNotices::Instance().Record(notice);
        }
    }
    m_items.clear();
    const Json::Value& entries = JsonMember(m_list, "profilelist");
    for (Json::ArrayIndex i = 0; i < JsonSize(entries); ++i)
        m_items.push_back(Utf8ToWide(JsonText(JsonMember(entries[i], "profilename"))));
    // The file's profileselect picks the selection, and SelectProfile turns an out-of-range value
    // into 0.
    SelectProfile(JsonField<int>(JsonMember(m_list, "profileselect")));
    return load;
}

void CProfileList::SelectProfile(int index)
{
    // With no profiles, the selection and name stay as they were.
    if (m_items.empty())
        return;
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        index = 0;
    m_selected = index;
    m_nameText = m_items[static_cast<size_t>(index)];
    // The list is refreshed before the UUID is read, so the UUID comes from the list on disk
    // whenever that file holds a list.
    ReadList();
    const std::string uuid = UuidOf(m_list, index);
    m_currentUuid = IsPlainFileName(uuid) ? Utf8ToWide(uuid) : std::wstring();
    // A selection the file holds already is not written again (a read-only
    // folder then says nothing at every start).
    if (const Json::Value& stored = JsonMember(m_list, "profileselect"); stored.isInt() && stored.asInt() == index)
        return;
    JsonSlot(m_list, "profileselect") = index;
    StoreList();
}

int CProfileList::GetProfileCount()
{
    // This is a separate snapshot: GetProfileFileAt reads m_countList, so it answers for the list
    // as of the last count, not for m_list.
    m_countList = ReadJsonFile(ListFile());
    return static_cast<int>(JsonSize(JsonMember(m_countList, "profilelist")));
}

std::filesystem::path CProfileList::GetProfileFileAt(int index) const { return FileOf(m_countList, index); }

ProfileChange CProfileList::AppendProfile(const std::wstring& name, Json::Value profile, bool select)
{
    const std::string uuid = NewUuid();
    const std::filesystem::path file = m_folder / (uuid + ".Json");
    Rename(profile, name, uuid);
    // The profile file is written before the list. When the list write then fails, the list is
    // restored and the new file removed.
    if (const FileWriteResult stored = StoreJsonFileChecked(file, profile); !stored)
        return WriteFailed(stored);
    ReadList();
    const Json::Value before = m_list;
    // The entry goes at index m_items.size(), the end of the working list.
    const auto last = static_cast<Json::ArrayIndex>(m_items.size());
    JsonSlot(JsonSlot(m_list, "profilelist"), last) = NewEntry(name, uuid);
    if (select)
        m_list["profileselect"] = static_cast<int>(last);
    if (const FileWriteResult stored = StoreListChecked(); !stored) {
        m_list = before;
        std::error_code ec;
        std::filesystem::remove(file, ec);
        return WriteFailed(stored);
    }
    m_items.push_back(name);
    return Done(name);
}

ProfileChange CProfileList::AddProfile()
{
    if (m_items.size() >= kMaxProfiles)
        return Change(ProfileChange::Status::ListFull);
    int n = 1;
    // Picks the lowest free number: with profile1 and profile3 listed, the new one is profile2.
    while (NameTaken(Numbered(L"profile%d", n)))
        ++n;
    ProfileChange change = AppendProfile(Numbered(L"profile%d", n), ReadJsonFile(m_defaultFile), true);
    // SelectProfile then finds profileselect already stored for that index and writes nothing.
    if (change)
        SelectProfile(static_cast<int>(m_items.size()) - 1);
    return change;
}

ProfileChange CProfileList::DeleteProfile()
{
    const int s = m_selected;
    // At least two profiles are needed, so deleting never leaves the list empty.
    if (s < 0 || m_items.size() < 2)
        return Change(ProfileChange::Status::Unchanged);
    // The profile before the deleted one is selected. When the first is deleted, index 0 is
    // selected, which is then the profile that moved into its place.
    const int t = s > 0 ? s - 1 : 0;
    ReadList();
    const Json::Value before = m_list;
    // The path is taken before the entry is removed, while index s still names it.
    const std::filesystem::path file = FileOf(m_list, s);
    Json::Value& entries = JsonSlot(m_list, "profilelist");
    if (s < static_cast<int>(entries.size()))
        entries.removeIndex(static_cast<Json::ArrayIndex>(s), nullptr);
    m_list["profileselect"] = t;
    // The list first: an entry never names a profile file that is gone.
    if (const FileWriteResult stored = StoreListChecked(); !stored) {
        m_list = before;
        return WriteFailed(stored);
    }
    if (!file.empty()) {
        std::error_code ec;
        std::filesystem::remove(file, ec);
    }
    std::wstring name = m_items[static_cast<size_t>(s)];
    m_items.erase(m_items.begin() + s);
    SelectProfile(t);
    return Done(std::move(name));
}

ProfileChange CProfileList::CopyProfile()
{
    const int s = m_selected;
    if (s < 0)
        return Change(ProfileChange::Status::Unchanged);
    if (m_items.size() >= kMaxProfiles)
        return Change(ProfileChange::Status::ListFull);
    std::wstring name = m_items[static_cast<size_t>(s)] + L" copy";
    // "A" gives "A copy", and then "A copy copy" for as long as the name is taken.
    while (NameTaken(name))
        name += L" copy";
    ReadList();
    const std::filesystem::path source = FileOf(m_list, s);
    // A profile without a usable file is copied from a null value, and the copy is appended
    // without being selected.
    return AppendProfile(name, source.empty() ? Json::Value() : ReadJsonFile(source), false);
}

bool CProfileList::IsImportable(const Json::Value& profile)
{
    // Both members are replaced on import: they only have to be there.
    return !JsonMember(profile, "profilename").isNull() && !JsonMember(profile, "profileUUID").isNull();
}

ProfileChange CProfileList::ImportProfile(const std::filesystem::path& source)
{
    using Status = ProfileChange::Status;
    const FileReadResult read = ReadFileChecked(source, kMaxImportBytes);
    if (read.tooLarge)
        return Change(Status::ImportTooLarge, source);
    if (!read.Ok())
        return Change(Status::ImportUnreadable, source, read.error);
    Json::Value profile = ParseJsonText(read.text);
    if (profile.isNull())
        return Change(Status::ImportNotJson, source);
    if (!IsImportable(profile))
        return Change(Status::ImportNotAProfile, source);
    if (m_items.size() >= kMaxProfiles)
        return Change(Status::ListFull, source);
    // The name comes from the source file's stem, cleaned the way list names are; a stem with
    // nothing left becomes "profile".
    std::wstring name = ListName(Utf8ToWide(source.stem().string()));
    if (name.empty())
        name = L"profile";
    return AppendProfile(Unique(std::move(name)), std::move(profile), false);
}

std::wstring CProfileList::NameOfProfileFile(const std::filesystem::path& profileFile)
{
    // Only the exact ".Json" extension the program writes is accepted here.
    if (profileFile.extension() != ".Json")
        return {};
    // The list file beside the profile file is read, so this works for any folder, not only
    // m_folder.
    const Json::Value list = ReadJsonFile(profileFile.parent_path() / kListFileName);
    const std::string uuid = profileFile.stem().string();
    for (Json::ArrayIndex i = 0; i < JsonSize(JsonMember(list, "profilelist")); ++i) {
        if (UuidOf(list, static_cast<int>(i)) == uuid)
            return Utf8ToWide(JsonText(JsonMember(EntryAt(list, static_cast<int>(i)), "profilename")));
    }
    return {};
}

std::filesystem::path CProfileList::WithProfileExtension(const std::filesystem::path& chosen)
{
    if (chosen.empty() || chosen.filename().empty() || !chosen.extension().empty())
        return chosen;
    std::filesystem::path file = chosen;
    file += ".json";
    return file;
}

ProfileChange CProfileList::ExportProfile(const std::filesystem::path& target)
{
    ReadList();
    const std::filesystem::path source = FileOf(m_list, m_selected);
    if (m_selected < 0 || source.empty() || target.empty())
        return Change(ProfileChange::Status::Unchanged);
    // The profile is parsed and written again as JSON rather than copied byte for byte.
    if (const FileWriteResult stored = StoreJsonFileChecked(target, ReadJsonFile(source)); !stored)
        return WriteFailed(stored);
    return Done(m_items[static_cast<size_t>(m_selected)]);
}

ProfileChange CProfileList::ResetProfile()
{
    ReadList();
    const std::filesystem::path file = FileOf(m_list, m_selected);
    if (m_selected < 0 || file.empty())
        return Change(ProfileChange::Status::Unchanged);
    // The name comes from m_list after the refresh, and the UUID is kept, so the reset profile
    // stays the same list entry.
    const std::wstring name = Utf8ToWide(JsonText(JsonMember(EntryAt(m_list, m_selected), "profilename")));
    Json::Value profile = ReadJsonFile(m_defaultFile);
    Rename(profile, name, UuidOf(m_list, m_selected));
    // A headset keeps its custom EQ names and values from the old file's first Device element;
    // everything else comes from the default.
    if (m_kind == DeviceKind::Headset) {
        const Json::Value old = ReadJsonFile(file);
        const Json::Value& oldEntry = JsonAt(JsonMember(old, "Device"), 0);
        Json::Value& entry = JsonSlot(JsonSlot(profile, "Device"), 0u);
        for (const char* key : {"CustomEQNameInfo", "CustomEQHzValueInfo"})
            JsonSlot(entry, key) = JsonMember(oldEntry, key);
    }
    if (const FileWriteResult stored = StoreJsonFileChecked(file, profile); !stored)
        return WriteFailed(stored);
    return Done(name);
}

ProfileChange CProfileList::RenameProfile(const std::wstring& typed)
{
    using Status = ProfileChange::Status;
    // Control characters are stripped before the blank and length checks, and a name that is too
    // long reports its length in error.
    const std::wstring name = WithoutControlCharacters(typed);
    if (IsBlank(name))
        return Change(Status::BlankName);
    if (name.size() > kMaxNameChars)
        return Change(Status::NameTooLong, {}, static_cast<int>(name.size()));
    const int s = m_selected;
    if (s < 0)
        return Change(Status::Unchanged);
    if (NameTaken(name, s))
        return Change(Status::NameTaken);
    ReadList();
    const Json::Value before = m_list;
    JsonSlot(JsonSlot(JsonSlot(m_list, "profilelist"), static_cast<Json::ArrayIndex>(s)), "profilename")
        = WideToUtf8(name);
    // The list is written first, then the name inside the profile file itself.
    if (const FileWriteResult stored = StoreListChecked(); !stored) {
        m_list = before;
        return WriteFailed(stored);
    }
    if (const std::filesystem::path file = FileOf(m_list, s); !file.empty()) {
        Json::Value profile = ReadJsonFile(file);
        JsonSlot(profile, "profilename") = WideToUtf8(name);
        if (const FileWriteResult stored = StoreJsonFileChecked(file, profile); !stored) {
            // The list goes back to the old name, so list and file agree.
            m_list = before;
            StoreList();
            return WriteFailed(stored);
        }
    }
    m_items[static_cast<size_t>(s)] = name;
    m_nameText = name;
    return Done(name);
}

int CProfileList::RenameCode(const ProfileChange& change)
{
    if (change.status == ProfileChange::Status::BlankName)
        return 2;
    // Returns 2 for a blank name, 1 when the rename was done, and 0 for every other outcome.
    return change.Done() ? 1 : 0;
}
