// The profile list of a kind ("ProfileList.ini") with a profile file it may
// name, and the profile bar's changes on it. Input: the list, a NUL byte, the
// profile file "2024_01_01_00_00_00_000.Json", a NUL byte, a file to import.
#include "FuzzSupport.h"

#include "platform/FileNotices.h"
#include "profiles/JsonAccess.h"
#include "profiles/JsonFile.h"
#include "profiles/ProfileList.h"

namespace {

// After any change the list file is a list document.
void RequireWholeList(const CProfileList& list)
{
    const Json::Value stored = ReadJsonFile(list.ListFile());
    fuzz::Require(stored.isObject() && JsonMember(stored, "profilelist").isArray());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto parts = fuzz::Parts(data, size, 3);
    fuzz::ScratchFolder::Clear();
    FileNotices::Instance().Reset();
    const std::filesystem::path root = fuzz::ScratchFolder::Path();
    const std::filesystem::path folder = root / "mouse";
    std::filesystem::create_directories(folder);
    fuzz::WriteFile(folder / CProfileList::kListFileName, parts[0]);
    fuzz::WriteFile(folder / "2024_01_01_00_00_00_000.Json", parts[1]);
    fuzz::WriteFile(root / "import.json", parts[2]);
    fuzz::WriteFile(root / "factory.Json", R"({"Device":[{"KeyList":[]}]})");

    CProfileList list;
    list.SetKind(DeviceKind::Mouse);
    list.SetFolders(folder, root / "factory.Json");
    (void)list.LoadProfileList();
    RequireWholeList(list);
    const int count = list.GetProfileCount();
    for (int i = 0; i < count && i < 60; ++i) {
        const std::filesystem::path file = list.GetProfileFileAt(i);
        if (!file.empty())
            fuzz::Require(file.parent_path() == folder);
        (void)CProfileList::NameOfProfileFile(file);
    }

    list.SelectProfile(static_cast<int>(list.Items().size()) - 1);
    (void)list.CopyProfile();
    (void)list.RenameProfile(L"profile1");
    (void)list.ImportProfile(root / "import.json");
    (void)list.ExportProfile(root / "export");
    (void)list.AddProfile();
    list.SelectProfile(0);
    (void)list.ResetProfile();
    (void)list.DeleteProfile();
    RequireWholeList(list);
    return 0;
}
