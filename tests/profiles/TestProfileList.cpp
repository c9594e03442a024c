/*
 * Tests CProfileList, which keeps a folder of profile files together with a list file that names
 * them and records the selected index. Each test builds a ListFixture over a temporary folder and
 * a factory file, then seeds or loads the list and calls operations. It then checks that three
 * views agree: the in-memory items and selection, the list file on disk, and the profile files.
 * Further tests cover refusals: path-like identifiers, read-only folders, half-stored changes,
 * damaged list files and bad imports, with FileNotices observed through HeardNotices.
 */
#include "ProfileTestSupport.h"
#include "ReadOnlyFolder.h"

#include "profiles/JsonFile.h"
#include "profiles/ProfileList.h"
#include "profiles/TextConvert.h"

#include "platform/FileNotices.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>

namespace {

// A kind folder with a factory file, and the profile list over it.
struct ListFixture {
    TempFolder dir;
    // Profiles and the list file live in dir/mouse, while the factory file sits one level up. A
    // listing of folder therefore counts only the list file and the profiles.
    std::filesystem::path folder = dir / "mouse";
    CProfileList list;

    explicit ListFixture(DeviceKind kind = DeviceKind::Mouse)
    {
        std::filesystem::create_directories(folder);
        // Light 3 marks content that came from the factory file. Seeded profiles carry their own
        // index as Light instead.
        WriteText(dir / "factory.Json", R"({"Device": [{"LightInfo": {"Light": 3}}]})");
        list.SetKind(kind);
        list.SetFolders(folder, dir / "factory.Json");
    }
    // The list file holds JSON despite its extension. It is read again on every call, so the
    // checks see what is on disk rather than what the object holds.
    Json::Value ListFile() const { return ReadJsonFile(folder / "ProfileList.ini"); }
    std::string UuidAt(int i) const { return ListFile()["profilelist"][i]["profileUUID"].asString(); }
    Json::Value ProfileAt(int i) const { return ReadJsonFile(folder / (UuidAt(i) + ".Json")); }
    // A list file with the given names, each with its profile file.
    void Seed(const std::vector<std::string>& names, int select = 0)
    {
        Json::Value doc;
        for (Json::ArrayIndex i = 0; i < names.size(); ++i) {
            // For example, i = 1 gives the identifier 2022_01_01_00_00_00_001, which the
            // damaged-list test expects back in second place.
            const std::string uuid = "2022_01_01_00_00_00_00" + std::to_string(i);
            doc["profilelist"][i]["profilename"] = names[i];
            doc["profilelist"][i]["profileUUID"] = uuid;
            Json::Value profile;
            profile["profilename"] = names[i];
            profile["profileUUID"] = uuid;
            // Storing the index as Light lets copy, reset and rebuild checks tell whose content
            // ended up where.
            profile["Device"][0]["LightInfo"]["Light"] = static_cast<int>(i);
            StoreJsonFile(folder / (uuid + ".Json"), profile);
        }
        doc["profileselect"] = select;
        StoreJsonFile(folder / "ProfileList.ini", doc);
        // Reloading after writing makes the in-memory list match the seeded files.
        list.LoadProfileList();
    }
    std::vector<std::wstring> Names() const { return list.Items(); }
};

// What FileNotices hands on while it lives.
struct HeardNotices {
    std::vector<FileNotice> notices;
    int id = 0;
    HeardNotices()
    {
        FileNotices::Instance().Reset();
        // The listener captures this, so each HeardNotices must stay where it was made while the
        // singleton can call it. The singleton is reset both when listening starts and when it
        // ends.
        id = FileNotices::Instance().AddListener([this](const FileNotice& n) { notices.push_back(n); });
    }
    ~HeardNotices() { FileNotices::Instance().Reset(); }
};

} // namespace

TEST(ProfileList, EmptyFolderCreatesProfile1FromTheFactoryFile)
{
    ListFixture f;
    f.list.LoadProfileList();

    const Json::Value doc = f.ListFile();
    ASSERT_EQ(doc["profilelist"].size(), 1u);
    EXPECT_EQ(doc["profilelist"][0]["profilename"].asString(), "profile1");
    EXPECT_EQ(doc["profilelist"][0]["profileislink"].asInt(), 0);
    EXPECT_EQ(doc["profilelist"][0]["profilelinkmame"].asString(), "");
    EXPECT_EQ(doc["profileselect"].asInt(), 0);
    const Json::Value profile = f.ProfileAt(0);
    EXPECT_EQ(profile["profilename"].asString(), "profile1");
    EXPECT_EQ(profile["profileUUID"].asString(), f.UuidAt(0));
    EXPECT_EQ(profile["Device"][0]["LightInfo"]["Light"].asInt(), 3);
    // The current profile in use is the one the new list file names.
    EXPECT_EQ(WideToUtf8(f.list.GetCurrentUuid()), f.UuidAt(0));
    EXPECT_EQ(f.list.GetSelectedIndex(), 0);
}

TEST(ProfileList, AddNamesTheFirstFreeNumberAndSelectsIt)
{
    ListFixture f;
    // Profile2 differs from profile2 only in case, yet the add below skips number 2. So a taken
    // number is matched ignoring case.
    f.Seed({"profile1", "Profile2"}, 1);
    ASSERT_TRUE(f.list.AddProfile());
    EXPECT_EQ(f.Names(), (std::vector<std::wstring>{L"profile1", L"Profile2", L"profile3"}));
    // The list file, the working selection and the profile in use agree.
    EXPECT_EQ(f.ListFile()["profileselect"].asInt(), 2);
    EXPECT_EQ(f.list.GetSelectedIndex(), 2);
    EXPECT_EQ(WideToUtf8(f.list.GetCurrentUuid()), f.UuidAt(2));
    EXPECT_EQ(f.ProfileAt(2)["profilename"].asString(), "profile3");
    // The new profile gets factory content (Light 3), not a copy of the selected profile, which
    // has Light 1.
    EXPECT_EQ(f.ProfileAt(2)["Device"][0]["LightInfo"]["Light"].asInt(), 3);
}

TEST(ProfileList, AtMostFiftyProfiles)
{
    ListFixture f;
    f.list.LoadProfileList();
    // Loading creates profile1, and the loop adds until there are 49.
    while (f.list.Items().size() < 49)
        ASSERT_TRUE(f.list.AddProfile());
    EXPECT_TRUE(f.list.AddProfile()) << "the 50th can still be added";
    EXPECT_FALSE(f.list.AddProfile());
    EXPECT_FALSE(f.list.CopyProfile());
    StoreJsonFile(f.dir / "game.json", f.ProfileAt(0));
    EXPECT_FALSE(f.list.ImportProfile(f.dir / "game.json"));
    EXPECT_EQ(f.ListFile()["profilelist"].size(), 50u);
    EXPECT_EQ(f.list.Items().size(), 50u);
    // 51 files are 50 profiles plus the list file, so the refused add, copy and import left no
    // file behind.
    EXPECT_EQ(FileNames(f.folder).size(), 51u) << "50 profiles and the list, no file overwritten";
}

TEST(ProfileList, CopyAppendsCopySuffixesAndCopiesTheContent)
{
    ListFixture f;
    // "A copy" is taken, so a second " copy" is appended. Unlike add, copying leaves the selection
    // on A.
    f.Seed({"A", "A copy", "B"}, 0);
    ASSERT_TRUE(f.list.CopyProfile());
    EXPECT_EQ(f.Names().back(), L"A copy copy");
    EXPECT_EQ(f.ListFile()["profileselect"].asInt(), 0);
    const Json::Value copy = f.ProfileAt(3);
    EXPECT_EQ(copy["profilename"].asString(), "A copy copy");
    EXPECT_EQ(copy["profileUUID"].asString(), f.UuidAt(3));
    EXPECT_EQ(copy["Device"][0]["LightInfo"]["Light"].asInt(), 0) << "content of A";
}

TEST(ProfileList, ImportUsesTheFileNameWithAccumulatingSuffixes)
{
    ListFixture f;
    f.list.LoadProfileList();
    Json::Value game;
    game["profilename"] = "inside";
    // The identifier stored in the imported file is not used as a path. The profile gets a new
    // one.
    game["profileUUID"] = "../../elsewhere";
    game["Device"][0]["LightInfo"]["Speed"] = 4;
    StoreJsonFile(f.dir / "game.json", game);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(f.list.ImportProfile(f.dir / "game.json"));
    EXPECT_EQ(f.Names(), (std::vector<std::wstring>{L"profile1", L"game", L"game(1)", L"game(1)(2)"}));
    const Json::Value imported = f.ProfileAt(3);
    EXPECT_EQ(imported["profilename"].asString(), "game(1)(2)");
    EXPECT_EQ(imported["profileUUID"].asString(), f.UuidAt(3)) << "a new identifier, not the file's";
    EXPECT_EQ(imported["Device"][0]["LightInfo"]["Speed"].asInt(), 4);
    EXPECT_EQ(f.ListFile()["profileselect"].asInt(), 0);

    struct Case {
        const char* name;
        const char* text;
        bool imported;
    } cases[] = {
        {"noid.json", R"({"profilename": "x", "Device": []})", false},
        {"nullname.json", R"({"profilename": null, "profileUUID": "u"})", false},
        {"broken.json", R"({"profilename": "x", )", false},
        {"numbers.json", R"({"profilename": 1, "profileUUID": 2})", true},  // both are replaced anyway
    };
    // An import needs both keys present and not null in a file that parses, but their types do not
    // matter because both values are replaced.
    for (const auto& c : cases) {
        WriteText(f.dir / c.name, c.text);
        EXPECT_EQ(f.list.ImportProfile(f.dir / c.name).Done(), c.imported) << c.name;
    }
    // The list name comes from the file stem, so "numbers" rather than the 1 stored in the file.
    EXPECT_EQ(f.Names().back(), L"numbers");
    EXPECT_EQ(f.ProfileAt(4)["profileUUID"].asString(), f.UuidAt(4));
}

TEST(ProfileList, RenameResults)
{
    ListFixture f;
    f.Seed({"profile1", "profile2"}, 0);
    struct Case {
        const wchar_t* name;
        int result;
        const wchar_t* selectedName; // after the call
    } cases[] = {
        {L"   ", 2, L"profile1"},
        {L"PROFILE2", 0, L"profile1"},
        {L"PROFILE1", 1, L"PROFILE1"},
        {L" Game ", 1, L" Game "},
    };
    // The cases run in order on one list, each renaming the selected profile at index 0. A blank
    // name gives 2, and PROFILE2, held by another profile, gives 0. A case change of the profile's
    // own name is allowed (1), and " Game " is stored without trimming.
    for (const auto& c : cases) {
        EXPECT_EQ(CProfileList::RenameCode(f.list.RenameProfile(c.name)), c.result) << c.name;
        EXPECT_EQ(f.Names()[0], c.selectedName);
    }
    EXPECT_EQ(f.ListFile()["profilelist"][0]["profilename"].asString(), " Game ");
    EXPECT_EQ(f.ProfileAt(0)["profilename"].asString(), " Game ");
    // The name text follows the selected profile's new name.
    EXPECT_EQ(f.list.GetNameText(), L" Game ");
}

TEST(ProfileList, DeleteRemovesTheFileAndSelectsTheProfileBefore)
{
    struct Case {
        int selected;
        int expectSelect;
        std::vector<std::wstring> left;
    } cases[] = {
        {0, 0, {L"b", L"c"}},
        {2, 1, {L"a", L"b"}},
        {1, 0, {L"a", L"c"}},
    };
    // A fresh fixture for each case. Deleting index 0 keeps selection 0, because the next profile
    // moves up; otherwise the profile before the deleted one is selected.
    for (const auto& c : cases) {
        ListFixture f;
        f.Seed({"a", "b", "c"}, c.selected);
        const std::string gone = f.UuidAt(c.selected);
        f.list.DeleteProfile();
        EXPECT_EQ(f.Names(), c.left);
        EXPECT_EQ(f.ListFile()["profileselect"].asInt(), c.expectSelect);
        EXPECT_EQ(f.list.GetSelectedIndex(), c.expectSelect);
        EXPECT_FALSE(std::filesystem::exists(f.folder / (gone + ".Json")));
        // Three files are the two remaining profiles and the list file.
        EXPECT_EQ(FileNames(f.folder).size(), 3u);
    }

    ListFixture single;
    single.list.LoadProfileList();
    single.list.DeleteProfile();
    // Deleting the only profile leaves it in place.
    EXPECT_EQ(single.list.Items().size(), 1u) << "the last profile stays";
}

TEST(ProfileList, ResetRestoresTheFactoryProfileAndAHeadsetKeepsItsOwnCurves)
{
    for (DeviceKind kind : {DeviceKind::Mouse, DeviceKind::Headset}) {
        ListFixture f(kind);
        f.Seed({"mine"});
        Json::Value profile = f.ProfileAt(0);
        profile["Device"][0]["CustomEQNameInfo"][0]["Name"] = "Bass";
        profile["Device"][0]["CustomEQHzValueInfo"][0][0]["value"] = 6;
        StoreJsonFile(f.folder / (f.UuidAt(0) + ".Json"), profile);

        // The mouse profile loses the equaliser entries, which jsoncpp then reads as "" and 0. The
        // headset keeps them, while name, identifier and factory light are restored for both
        // kinds.
        f.list.ResetProfile();
        const Json::Value reset = f.ProfileAt(0);
        EXPECT_EQ(reset["profilename"].asString(), "mine");
        EXPECT_EQ(reset["profileUUID"].asString(), f.UuidAt(0));
        EXPECT_EQ(reset["Device"][0]["LightInfo"]["Light"].asInt(), 3);
        const bool kept = kind == DeviceKind::Headset;
        EXPECT_EQ(reset["Device"][0]["CustomEQNameInfo"][0]["Name"].asString(), kept ? "Bass" : "");
        EXPECT_EQ(reset["Device"][0]["CustomEQHzValueInfo"][0][0]["value"].asInt(), kept ? 6 : 0);
    }
}

TEST(ProfileList, ExportWritesTheSelectedProfileFile)
{
    ListFixture f;
    f.Seed({"a", "b"}, 1);
    EXPECT_TRUE(f.list.ExportProfile(f.dir / "out.json"));
    EXPECT_EQ(ReadJsonFile(f.dir / "out.json"), f.ProfileAt(1));
    // Exporting into a folder that does not exist fails rather than creating it.
    EXPECT_FALSE(f.list.ExportProfile(f.dir / "no-such-folder" / "out.json"));
}

TEST(ProfileList, SelectionOutsideTheListFallsBackToTheFirstProfile)
{
    for (int select : {7, -2}) {
        ListFixture f;
        // Both 7 and -2 are out of range, and the corrected selection is written back to the list
        // file.
        f.Seed({"a", "b"}, select);
        EXPECT_EQ(f.list.GetSelectedIndex(), 0);
        EXPECT_EQ(f.ListFile()["profileselect"].asInt(), 0);
    }
}

// List entries whose identifiers would name files outside the folder: no
// operation reads, writes or deletes anything outside it.
TEST(ProfileList, HostileIdentifiersTouchNothingOutsideTheFolder)
{
    ListFixture f;
    const std::filesystem::path outside = f.dir / "outside.Json";
    WriteText(outside, R"({"profilename": "victim", "Device": [{"LightInfo": {"Light": 1}}]})");
    const std::string before = ReadFileText(outside);
    Json::Value doc;
    // Four path-like identifiers, plus a number at index 4 below.
    const char* uuids[] = {"../outside", "/etc/passwd", "..", ""};
    for (Json::ArrayIndex i = 0; i < 4; ++i) {
        doc["profilelist"][i]["profilename"] = "bad" + std::to_string(i);
        doc["profilelist"][i]["profileUUID"] = uuids[i];
    }
    doc["profilelist"][4u]["profilename"] = "typed";
    doc["profilelist"][4u]["profileUUID"] = 5;
    doc["profileselect"] = 0;
    StoreJsonFile(f.folder / "ProfileList.ini", doc);

    f.list.LoadProfileList();
    // None of the entries resolves to a profile file, so there is no current identifier and every
    // file path is empty.
    EXPECT_TRUE(f.list.GetCurrentUuid().empty());
    EXPECT_EQ(f.list.GetProfileCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(f.list.GetProfileFileAt(i).empty()) << i;

    f.list.ResetProfile();
    // Rename still changes the list entry and reports 1. Copy succeeds, and delete then removes
    // selected entry 0, leaving 5 entries.
    EXPECT_EQ(CProfileList::RenameCode(f.list.RenameProfile(L"renamed")), 1);
    EXPECT_FALSE(f.list.ExportProfile(f.dir / "export.json"));
    EXPECT_TRUE(f.list.CopyProfile());
    f.list.DeleteProfile();

    EXPECT_EQ(ReadFileText(outside), before);
    EXPECT_FALSE(std::filesystem::exists(f.dir / "export.json"));
    EXPECT_EQ(f.ListFile()["profilelist"].size(), 5u) << "the entry went from the list, the copy came in";
    EXPECT_EQ(f.ListFile()["profilelist"][4u]["profilename"].asString(), "renamed copy");
    // Nothing was created or removed beside the kind folder.
    EXPECT_EQ(FileNames(f.dir.Path()), (std::vector<std::string>{"factory.Json", "mouse", "outside.Json"}));
}

// On a read-only folder no change shows success: each says which file and
// why, and the working list, the list file and the profile files stay as they
// were. The caller tells the user, so FileNotices stays quiet.
TEST(ProfileList, ChangesThatCannotBeStoredAreNotMade)
{
    using Op = ProfileChange (*)(CProfileList&, const std::filesystem::path&);
    struct Case {
        const char* name;
        Op op;
    } cases[] = {
        {"add", [](CProfileList& l, const std::filesystem::path&) { return l.AddProfile(); }},
        {"copy", [](CProfileList& l, const std::filesystem::path&) { return l.CopyProfile(); }},
        {"import", [](CProfileList& l, const std::filesystem::path& game) { return l.ImportProfile(game); }},
        {"rename", [](CProfileList& l, const std::filesystem::path&) { return l.RenameProfile(L"renamed"); }},
        {"delete", [](CProfileList& l, const std::filesystem::path&) { return l.DeleteProfile(); }},
        {"reset", [](CProfileList& l, const std::filesystem::path&) { return l.ResetProfile(); }},
    };
    for (const auto& c : cases) {
        ListFixture f;
        f.Seed({"a", "b"}, 1);
        const std::filesystem::path game = f.dir / "game.json";
        // The import source sits outside the folder, so it stays readable while the folder is
        // read-only.
        StoreJsonFile(game, f.ProfileAt(0));
        const std::vector<std::string> files = FileNames(f.folder);
        std::vector<std::string> contents;
        for (const std::string& name : files)
            contents.push_back(ReadFileText(f.folder / name));
        HeardNotices heard;

        ProfileChange change;
        {
            // The scope makes the folder writable again before the checks and before the temporary
            // folder is removed.
            const ReadOnlyFolder readOnly(f.folder);
            change = c.op(f.list, game);
        }
        // Every operation reports WriteFailed with the errno and the file inside the folder that
        // could not be written.
        EXPECT_EQ(change.status, ProfileChange::Status::WriteFailed) << c.name;
        EXPECT_EQ(change.error, EACCES) << c.name;
        EXPECT_EQ(change.file.parent_path(), f.folder) << c.name;
        EXPECT_EQ(f.Names(), (std::vector<std::wstring>{L"a", L"b"})) << c.name;
        EXPECT_EQ(f.list.GetSelectedIndex(), 1) << c.name;
        EXPECT_EQ(f.list.GetNameText(), L"b") << c.name;
        ASSERT_EQ(FileNames(f.folder), files) << c.name;
        for (size_t i = 0; i < files.size(); ++i)
            EXPECT_EQ(ReadFileText(f.folder / files[i]), contents[i]) << c.name << " " << files[i];
        // The caller reports the failure, so no notice is sent.
        EXPECT_TRUE(heard.notices.empty()) << c.name;
    }
}

// Where only the second of a change's two files fails, the first is taken back.
TEST(ProfileList, APartlyStoredChangeIsTakenBack)
{
    {
        ListFixture f;
        f.Seed({"a"});
        // A folder where the list file was: the list cannot be replaced.
        std::filesystem::remove(f.folder / "ProfileList.ini");
        // A directory stands where the list file was, so writing the list fails with EISDIR.
        std::filesystem::create_directories(f.folder / "ProfileList.ini" / "in-the-way");
        const std::vector<std::string> before = FileNames(f.folder);
        // Copy writes the new profile file first and the list second, so the list failure must
        // remove the profile file again.
        const ProfileChange change = f.list.CopyProfile();
        EXPECT_EQ(change.status, ProfileChange::Status::WriteFailed);
        EXPECT_EQ(change.file, f.folder / "ProfileList.ini");
        EXPECT_EQ(change.error, EISDIR);
        EXPECT_EQ(FileNames(f.folder), before) << "the copy's profile file is gone again";
        EXPECT_EQ(f.Names(), std::vector<std::wstring>{L"a"});
    }
    {
        ListFixture f;
        f.Seed({"a", "b"});
        const std::filesystem::path profile = f.folder / (f.UuidAt(0) + ".Json");
        std::filesystem::remove(profile);
        // A directory replaces profile 0's file. Rename changes the list first, and when the
        // profile write then fails, the old name is put back in the list.
        std::filesystem::create_directories(profile / "in-the-way");
        const ProfileChange change = f.list.RenameProfile(L"renamed");
        EXPECT_EQ(change.status, ProfileChange::Status::WriteFailed);
        EXPECT_EQ(change.file, profile);
        EXPECT_EQ(f.ListFile()["profilelist"][0]["profilename"].asString(), "a") << "the list has its old name again";
        EXPECT_EQ(f.Names()[0], L"a");
    }
}

// A list file cut short or overwritten with garbage: it is kept aside, the
// list is made again from the profile files, and FileNotices says so.
TEST(ProfileList, ADamagedListIsKeptAsideAndMadeAgainFromTheProfileFiles)
{
    // Five kinds of damage: a list cut short, an empty file, binary bytes, a JSON array, and a
    // profilelist that is not an array. The length argument keeps the leading NUL byte that a
    // plain literal would end at.
    const std::string cases[] = {
        "{\n   \"profilelist\" : \n   [\n      {\n         \"profilename\" : \"ga",
        "",
        std::string("\0\x89PNG\r\n\x1a\n", 8),
        "[1, 2]",
        R"({"profilelist": "a", "profileselect": 0})",
    };
    for (const std::string& damaged : cases) {
        ListFixture f;
        f.Seed({"game", "work"}, 1);
        // Neither a .Json file that is not a profile nor the macro file counts, so two profiles
        // are recovered.
        WriteText(f.folder / "stray.Json", "not a profile");
        WriteText(f.folder / "macro.config", R"({"MacroInfo": []})");
        {
            // The damage is written in binary and truncating mode, so the bytes reach the disk
            // exactly as given.
            std::ofstream out(f.folder / "ProfileList.ini", std::ios::binary | std::ios::trunc);
            out << damaged;
        }
        HeardNotices heard;
        // A fresh object, so nothing held in f.list's memory can help the rebuild.
        CProfileList again;
        again.SetKind(DeviceKind::Mouse);
        again.SetFolders(f.folder, f.dir / "factory.Json");
        const ProfileListLoad load = again.LoadProfileList();

        EXPECT_TRUE(load.rebuilt);
        EXPECT_FALSE(load.created);
        EXPECT_EQ(load.recovered, 2);
        ASSERT_FALSE(load.keptAs.empty());
        EXPECT_EQ(load.keptAs.parent_path(), f.folder);
        EXPECT_EQ(ReadFileText(load.keptAs), damaged) << "the damaged file is kept as it was";
        EXPECT_EQ(again.Items(), (std::vector<std::wstring>{L"game", L"work"}));
        EXPECT_EQ(f.ListFile()["profilelist"].size(), 2u);
        // The rebuilt order follows the identifiers: _001 is "work", at index 1.
        EXPECT_EQ(f.ListFile()["profilelist"][1]["profileUUID"].asString(), "2022_01_01_00_00_00_001");
        EXPECT_EQ(f.ProfileAt(1)["Device"][0]["LightInfo"]["Light"].asInt(), 1) << "the profile files are untouched";
        ASSERT_EQ(heard.notices.size(), 1u);
        EXPECT_EQ(heard.notices[0].kind, FileNotice::Kind::ProfileListRebuilt);
        EXPECT_EQ(heard.notices[0].keptAs, load.keptAs);
        EXPECT_EQ(heard.notices[0].count, 2);
    }
}

TEST(ProfileList, RebuildingNamesEveryProfileOnceAndMakesOneWhenNoneIsLeft)
{
    {
        // No list at all, profile files with awkward names.
        ListFixture f;
        // The newline becomes a space, giving "a b". "A B" clashes with it ignoring case and
        // becomes "A B(1)". The file with no name gets "profile1".
        WriteText(f.folder / "2023_01_01_00_00_00_000.Json", R"({"profilename": "a\nb", "Device": []})");
        WriteText(f.folder / "2023_01_01_00_00_00_001.Json", R"({"profilename": "A B", "Device": []})");
        WriteText(f.folder / "2023_01_01_00_00_00_002.Json", R"({"Device": []})");
        HeardNotices heard;
        const ProfileListLoad load = f.list.LoadProfileList();
        EXPECT_TRUE(load.rebuilt);
        EXPECT_TRUE(load.keptAs.empty()) << "there was nothing to keep";
        EXPECT_EQ(f.Names(), (std::vector<std::wstring>{L"a b", L"A B(1)", L"profile1"}));
        EXPECT_EQ(heard.notices.size(), 1u);
    }
    {
        ListFixture f;
        WriteText(f.folder / "ProfileList.ini", "{\"profilel");
        // A damaged list with no profile files is both rebuilt and created, and the damaged file
        // is still kept.
        const ProfileListLoad load = f.list.LoadProfileList();
        EXPECT_TRUE(load.rebuilt && load.created);
        EXPECT_EQ(load.recovered, 0);
        EXPECT_EQ(f.Names(), std::vector<std::wstring>{L"profile1"});
        EXPECT_TRUE(std::filesystem::exists(load.keptAs));
    }
    {
        // A first start is no damage.
        ListFixture f;
        HeardNotices heard;
        // With no list file and no profile files, profile1 is created without any notice.
        const ProfileListLoad load = f.list.LoadProfileList();
        EXPECT_FALSE(load.rebuilt);
        EXPECT_TRUE(load.created);
        EXPECT_TRUE(heard.notices.empty());
    }
}

TEST(ProfileList, ImportsAreRefusedWithTheirReason)
{
    using Status = ProfileChange::Status;
    ListFixture f;
    f.list.LoadProfileList();
    // A directory named like a profile file, to make reading it fail with EISDIR.
    std::filesystem::create_directories(f.dir / "folder.json");
    {
        // A valid start, but larger than any profile: refused by its size.
        std::ofstream big(f.dir / "big.json", std::ios::binary);
        big << R"({"profilename": "x", "profileUUID": "y", "pad": ")";
        // The padding alone is kMaxImportBytes, so the file exceeds the limit whatever the parser
        // would make of it.
        big << std::string(CProfileList::kMaxImportBytes, 'a') << "\"}";
    }
    struct Case {
        const char* file;
        const char* text;  // nullptr: made above or missing
        Status status;
        int error;
    } cases[] = {
        {"big.json", nullptr, Status::ImportTooLarge, 0},
        {"missing.json", nullptr, Status::ImportUnreadable, ENOENT},
        {"folder.json", nullptr, Status::ImportUnreadable, EISDIR},
        {"garbage.json", "\x7f" "ELF\x02\x01", Status::ImportNotJson, 0},
        {"empty.json", "", Status::ImportNotJson, 0},
        {"noid.json", R"({"profilename": "x"})", Status::ImportNotAProfile, 0},
        {"list.json", "[1]", Status::ImportNotAProfile, 0},
    };
    // Only cases with text are written here. Each refusal names the import path, and the list
    // keeps only profile1.
    for (const auto& c : cases) {
        if (c.text)
            WriteText(f.dir / c.file, c.text);
        const ProfileChange change = f.list.ImportProfile(f.dir / c.file);
        EXPECT_EQ(change.status, c.status) << c.file;
        EXPECT_EQ(change.error, c.error) << c.file;
        EXPECT_EQ(change.file, f.dir / c.file) << c.file;
    }
    EXPECT_EQ(f.Names(), std::vector<std::wstring>{L"profile1"});

    // Control characters of the file name do not reach the list.
    WriteText(f.dir / "\tnight\x1b[31mred\n.json", R"({"profilename": "x", "profileUUID": "y"})");
    // The leading tab and the trailing newline disappear and the escape becomes a space, so the
    // name is "night [31mred".
    const ProfileChange imported = f.list.ImportProfile(f.dir / "\tnight\x1b[31mred\n.json");
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported.name, L"night [31mred");
    EXPECT_EQ(f.Names().back(), L"night [31mred");
}

TEST(ProfileList, AnExportNameWithoutExtensionGetsTheProfileExtension)
{
    struct Case {
        const char* chosen;
        const char* written;
    } cases[] = {
        {"/home/u/game", "/home/u/game.json"},
        {"/home/u/game.json", "/home/u/game.json"},
        {"/home/u/game.JSON", "/home/u/game.JSON"},
        {"/home/u/game.v2", "/home/u/game.v2"},
        {"/home/u/.profile", "/home/u/.profile.json"},
        {"", ""},
    };
    // .json is added only when there is no extension, and an existing extension is kept whatever
    // its case. For std::filesystem ".profile" has no extension, so it becomes ".profile.json". An
    // empty path stays empty.
    for (const auto& c : cases)
        EXPECT_EQ(CProfileList::WithProfileExtension(c.chosen), std::filesystem::path(c.written)) << c.chosen;
}

// Loading the list on a read-only folder writes nothing and so says nothing;
// a selection that cannot be kept is told once.
TEST(ProfileList, ASelectionIsWrittenOnlyWhenItChanges)
{
    ListFixture f;
    f.Seed({"a", "b"}, 1);
    HeardNotices heard;
    // The folder is read-only before loading. A valid stored selection means the load writes
    // nothing, so it gives no notice.
    const ReadOnlyFolder readOnly(f.folder);
    CProfileList again;
    again.SetFolders(f.folder, f.dir / "factory.Json");
    again.LoadProfileList();
    // Selecting the already-selected index 1 writes nothing.
    again.SelectProfile(1);
    EXPECT_TRUE(heard.notices.empty());
    // Selecting 0 fails to write and gives the one notice. Switching back and forth afterwards
    // adds no further notice.
    again.SelectProfile(0);
    again.SelectProfile(1);
    again.SelectProfile(0);
    ASSERT_EQ(heard.notices.size(), 1u);
    EXPECT_EQ(heard.notices[0].file, f.folder / "ProfileList.ini");
    EXPECT_EQ(heard.notices[0].error, EACCES);
}
