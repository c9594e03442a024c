/*
 * Checks CMacroStore and CMacroDeletion. CMacroStore keeps the macro list in macro.config as
 * MacroInfo entries of MacroName and Guid, plus an event file per macro found through
 * GetMacroFile. CMacroDeletion removes the selected macro and rewrites key assignments in the
 * other stored profiles and in the caller's current key list. StoreFixture gives each test a fresh
 * "mouse" folder with an empty loaded list; DeletionFixture adds three macros and three profiles.
 * Imports are checked by MacroFileCheck before the list changes, and PackMacroEvent turns one
 * event into four bytes.
 */
#include "ProfileTestSupport.h"
#include "ReadOnlyFolder.h"

#include "platform/FileNotices.h"
#include "profiles/BasicProfiledata.h"
#include "profiles/JsonFile.h"
#include "profiles/MacroDeletion.h"
#include "profiles/MacroEvent.h"
#include "profiles/MacroStore.h"
#include "profiles/ProfileList.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

// Members are built in declaration order, so dir must stay above folder, whose initializer uses
// it.
struct StoreFixture {
    TempFolder dir;
    std::filesystem::path folder = dir / "mouse";
    CMacroStore store;

    StoreFixture()
    {
        std::filesystem::create_directories(folder);
        store.SetFolder(folder);
        // No macro.config exists yet, so the list loads empty.
        store.LoadMacroList();
    }
    Json::Value ListFile() const { return ReadJsonFile(folder / "macro.config"); }
    std::vector<std::wstring> Names() const
    {
        std::vector<std::wstring> names;
        for (const auto& item : store.Items())
            names.push_back(item.name);
        return names;
    }
    // An ASSERT inside this void helper returns only from Add, and the calling test goes on after
    // a failure.
    void Add(int count)
    {
        for (int i = 0; i < count; ++i)
            ASSERT_FALSE(store.AddMacro().empty());
    }
};

// Builds event text without a Delay. For example, Event(10, "down", 4) gives
// {"Type":10,"Action":"down","Button":4}; SaveMacro adds the delay from the row.
std::string Event(int type, const char* action, int button)
{
    return "{\"Type\":" + std::to_string(type) + ",\"Action\":\"" + action + "\",\"Button\":" + std::to_string(button)
        + "}";
}

} // namespace

TEST(MacroStore, AddNamesTheFirstFreeNumberAndDeleteFreesIt)
{
    StoreFixture f;
    EXPECT_EQ(f.store.AddMacro(), L"macro_1");
    EXPECT_EQ(f.store.AddMacro(), L"macro_2");
    EXPECT_EQ(f.store.AddMacro(), L"macro_3");
    // Each added macro becomes the selected one, here index 2.
    EXPECT_EQ(f.store.GetSelectedMacro(), 2);
    const Json::Value list = f.ListFile()["MacroInfo"];
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2]["MacroName"].asString(), "macro_3");
    EXPECT_EQ(list[2]["Guid"].asString(), f.store.Items()[2].guid);
    EXPECT_NE(list[1]["Guid"].asString(), list[2]["Guid"].asString());
    EXPECT_FALSE(std::filesystem::exists(f.store.GetMacroFile(2))) << "no event file before the first save";

    f.store.SelectMacro(0);
    // DeleteMacro returns the removed index. The next entry moves to index 0 and stays selected.
    EXPECT_EQ(f.store.DeleteMacro(), 0);
    EXPECT_EQ(f.Names(), (std::vector<std::wstring>{L"macro_2", L"macro_3"}));
    EXPECT_EQ(f.ListFile()["MacroInfo"][0]["MacroName"].asString(), "macro_2");
    EXPECT_EQ(f.store.GetSelectedMacro(), 0);
    // Trace: the list is now MACRO_1, macro_3. Names compare without case, so MACRO_1 holds number
    // 1. The next add takes macro_2, the first free number; 3 is then taken, so the add after that
    // gives macro_4.
    ASSERT_EQ(f.store.RenameMacro(L"MACRO_1"), CMacroStore::RenameResult::Renamed);
    EXPECT_EQ(f.store.AddMacro(), L"macro_2") << "MACRO_1 blocks macro_1";
    EXPECT_EQ(f.store.AddMacro(), L"macro_4");
}

TEST(MacroStore, AtMostFiftyMacros)
{
    StoreFixture f;
    f.Add(50);
    // The 51st add is refused with an empty name.
    EXPECT_TRUE(f.store.AddMacro().empty());
    WriteText(f.dir / "in.mac", R"({"Events": []})");
    const std::string before = ReadFileText(f.store.GetMacroFile(f.store.GetSelectedMacro()));
    // The full list refuses the import through listFull, and the selected macro's file is not
    // overwritten.
    const CMacroStore::Imported imported = f.store.ImportMacro(f.dir / "in.mac");
    EXPECT_TRUE(imported.name.empty());
    EXPECT_TRUE(imported.listFull);
    EXPECT_EQ(ReadFileText(f.store.GetMacroFile(f.store.GetSelectedMacro())), before)
        << "a refused import overwrites no macro";
    EXPECT_EQ(f.ListFile()["MacroInfo"].size(), 50u);
}

TEST(MacroStore, RenameResults)
{
    StoreFixture f;
    f.Add(2);
    f.store.SelectMacro(1);
    // The cases run in order on one store, so each "after" is the name left by the earlier cases.
    // A blank name changes nothing. A name equal to any entry without regard to case is in use,
    // even the selected macro's own. An accepted name keeps its surrounding spaces.
    struct Case {
        const wchar_t* name;
        CMacroStore::RenameResult result;
        const wchar_t* after;
    } cases[] = {
        {L"  ", CMacroStore::RenameResult::Unchanged, L"macro_2"},
        {L"Macro_2", CMacroStore::RenameResult::NameInUse, L"macro_2"},
        {L"MACRO_1", CMacroStore::RenameResult::NameInUse, L"macro_2"},
        {L" Jump ", CMacroStore::RenameResult::Renamed, L" Jump "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(f.store.RenameMacro(c.name), c.result) << c.name;
        EXPECT_EQ(f.store.Items()[1].name, c.after);
    }
    EXPECT_EQ(f.ListFile()["MacroInfo"][1]["MacroName"].asString(), " Jump ");
    // With no selection, renaming does nothing.
    f.store.SelectMacro(-1);
    EXPECT_EQ(f.store.RenameMacro(L"x"), CMacroStore::RenameResult::Unchanged);
}

TEST(MacroStore, SaveWritesDelaysAsTextAndStopsAtARowWithoutEvent)
{
    StoreFixture f;
    f.Add(1);
    // Trace: "120" stays. The empty delay becomes "0" and is written back into the row. "007x" is
    // read as 7. The row without event text ends the save, so the fourth and fifth rows are
    // dropped.
    std::vector<MacroRow> rows = {
        {"120", Event(10, "down", 4)},
        {"", Event(10, "up", 4)},
        {"007x", Event(1, "down", 1)},
        {"5", ""},
        {"9", Event(1, "up", 1)},
    };
    f.store.SaveMacro(rows);
    const Json::Value file = ReadJsonFile(f.store.GetMacroFile(0));
    EXPECT_EQ(file["MacroName"].asString(), "macro_1");
    EXPECT_EQ(file["Guid"].asString(), f.store.Items()[0].guid);
    EXPECT_EQ(file["Version"].asInt(), 64);
    ASSERT_EQ(file["Events"].size(), 3u);
    EXPECT_EQ(file["Events"][0]["Delay"].asString(), "120");
    EXPECT_EQ(file["Events"][1]["Delay"].asString(), "0");
    EXPECT_EQ(file["Events"][2]["Delay"].asString(), "7");
    EXPECT_EQ(rows[1].delayText, "0") << "the emptied field shows 0";
    // Saving also writes each row's Delay into that row's event text.
    EXPECT_EQ(ParseJson(rows[0].eventText)["Delay"].asString(), "120");
    EXPECT_EQ(f.store.ReadMacroEvents(0), file["Events"]);
}

TEST(MacroStore, PackedEvents)
{
    // Expected bytes: the delay's low byte, its high byte, then Type with 0x80 added when Action
    // is exactly "down" ("Down" adds nothing), then Button. A non-numeric or missing delay packs
    // as 0, and Button 258 keeps only its low byte 2. Wrong field types or a non-object give four
    // zero bytes.
    struct Case {
        const char* event;
        std::array<uint8_t, 4> bytes;
    } cases[] = {
        {R"({"Type": 1, "Action": "down", "Button": 1, "Delay": "10"})", {10, 0, 0x81, 1}},
        {R"({"Type": 1, "Action": "up", "Button": 1, "Delay": "0"})", {0, 0, 0x01, 1}},
        {R"({"Type": 4, "Action": "down", "Button": 3, "Delay": "5"})", {5, 0, 0x84, 3}},
        {R"({"Type": 5, "Action": "up", "Button": 12, "Delay": "80"})", {80, 0, 0x05, 12}},
        {R"({"Type": 10, "Action": "Down", "Button": 4, "Delay": "1"})", {1, 0, 0x0A, 4}},
        // Longer than 16 bits hold: the longest pause, never a wrapped short one.
        {R"({"Type": 1, "Action": "up", "Button": 1, "Delay": "70000"})", {0xFF, 0xFF, 0x01, 1}},
        {R"({"Type": 1, "Action": "up", "Button": 1, "Delay": 70000})", {0xFF, 0xFF, 0x01, 1}},
        {R"({"Type": 1, "Action": "up", "Button": 1, "Delay": "65535"})", {0xFF, 0xFF, 0x01, 1}},
        {R"({"Type": 9, "Action": "down", "Button": 2, "Delay": "abc"})", {0, 0, 0x89, 2}},
        {R"({"Type": 9, "Action": "down", "Button": 258})", {0, 0, 0x89, 2}},
        {R"({"Type": "x", "Action": 1, "Button": [], "Delay": {}})", {0, 0, 0, 0}},
        {R"([1, 2])", {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PackMacroEvent(ParseJson(c.event)), c.bytes) << c.event;
    // Delay text saturates at the largest 32-bit value instead of wrapping. It skips the leading
    // space and stops at the first non-digit, so " 42ms" gives 42.
    EXPECT_EQ(ParseDelayText("99999999999999"), 4294967295u);
    EXPECT_EQ(ParseDelayText(" 42ms"), 42u);
}

TEST(MacroStore, ImportKeepsTheFilesNameAndEventsInTheProgramsForm)
{
    StoreFixture f;
    f.Add(1);
    WriteText(f.dir / "jump.mac", "{\"Events\": [{\"Type\": 1, \"Action\": \"down\", \"Button\": 1, \"Delay\": 3,"
                                  " \"Extra\": 1}], \"MacroName\": \"Jump\", \"Guid\": \"../x\"}\n");
    // Cases run in order. The first import takes the file's MacroName; importing it again gives
    // "Jump (2)" because Jump is in use. A file without MacroName gets the next macro_N, and so
    // does a name that is no plain file name such as "a/b".
    struct Case {
        const char* file;
        const wchar_t* name;
    } cases[] = {
        {"jump.mac", L"Jump"},
        {"jump.mac", L"Jump (2)"},
        {"unnamed.mac", L"macro_2"},
        {"slash.mac", L"macro_3"},
    };
    WriteText(f.dir / "unnamed.mac", R"({"Events": []})");
    WriteText(f.dir / "slash.mac", R"({"Events": [], "MacroName": "a/b"})");
    for (const Case& c : cases) {
        const CMacroStore::Imported imported = f.store.ImportMacro(f.dir / c.file);
        EXPECT_EQ(imported.name, c.name) << c.file;
        EXPECT_EQ(f.store.Items()[static_cast<size_t>(f.store.GetSelectedMacro())].name, c.name);
    }
    EXPECT_EQ(f.ListFile()["MacroInfo"][1]["MacroName"].asString(), "Jump");
    const Json::Value stored = ReadJsonFile(f.store.GetMacroFile(1));
    // The stored file carries the store's own Guid, not the file's "../x". It keeps only Type,
    // Action, Button and Delay, with Delay as text, and drops Extra.
    EXPECT_EQ(stored["Guid"].asString(), f.store.Items()[1].guid);
    EXPECT_EQ(stored["Events"], ParseJson(R"([{"Type": 1, "Action": "down", "Button": 1, "Delay": "3"}])"));

    const CMacroStore::Imported missing = f.store.ImportMacro(f.dir / "missing.mac");
    EXPECT_TRUE(missing.name.empty());
    // An unreadable file reports its errno in readError and adds nothing, leaving one added and
    // four imported macros.
    EXPECT_EQ(missing.readError, ENOENT);
    EXPECT_EQ(f.store.Items().size(), 5u);

    f.store.SelectMacro(1);
    EXPECT_TRUE(f.store.ExportMacro(f.dir / "out.mac"));
    // Export copies the stored event file unchanged.
    EXPECT_EQ(ReadFileText(f.dir / "out.mac"), ReadFileText(f.store.GetMacroFile(1)));
    f.store.SelectMacro(0);
    // Macro 0 was never saved and has no event file, yet export succeeds and writes an empty file.
    EXPECT_TRUE(f.store.ExportMacro(f.dir / "unsaved.mac"));
    EXPECT_TRUE(std::filesystem::exists(f.dir / "unsaved.mac"));
    EXPECT_EQ(std::filesystem::file_size(f.dir / "unsaved.mac"), 0u) << "a never saved macro exports empty";
}

TEST(MacroStore, AnExportFileWithoutExtensionGetsMac)
{
    struct Case {
        const char* chosen;
        const char* written;
    } cases[] = {{"/h/jump", "/h/jump.mac"}, {"/h/jump.mac", "/h/jump.mac"}, {"/h/jump.txt", "/h/jump.txt"},
                 {"/h/.hidden", "/h/.hidden.mac"}, {"", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(CMacroStore::WithMacroExtension(c.chosen), std::filesystem::path(c.written)) << c.chosen;
}

// Numbers a crafted file puts where a macro event has small ones: refused,
// or for a delay the longest pause a device holds; never a crash, never a
// wrapped value on the device.
TEST(MacroStore, ImportedNumbersAreRefusedOrLimitedNeverWrapped)
{
    // Type or Button out of range, a negative value, and a fractional or 1e30 delay refuse the
    // file. An integral 10.0 Type is accepted. Integer delays above 65535, whether number or text,
    // are stored as "65535".
    struct Case {
        const char* event;
        const char* delay;  // nullptr: the file is refused
    } cases[] = {
        {R"({"Type": 9223372036854775808, "Action": "down", "Button": 1})", nullptr},
        {R"({"Type": 18446744073709551615, "Action": "down", "Button": 1})", nullptr},
        {R"({"Type": 10.0, "Action": "down", "Button": 4, "Delay": 7})", "7"},
        {R"({"Type": 1, "Action": "down", "Button": 9223372036854775808})", nullptr},
        {R"({"Type": 1, "Action": "down", "Button": -1})", nullptr},
        {R"({"Type": 1, "Action": "down", "Button": 256})", nullptr},
        {R"({"Type": 1, "Action": "down", "Button": 1, "Delay": 9223372036854775808})", "65535"},
        {R"({"Type": 1, "Action": "down", "Button": 1, "Delay": 18446744073709551615})", "65535"},
        {R"({"Type": 1, "Action": "down", "Button": 1, "Delay": 70000})", "65535"},
        {R"({"Type": 1, "Action": "down", "Button": 1, "Delay": "70000"})", "65535"},
        {R"({"Type": 1, "Action": "down", "Button": 1, "Delay": "9999999999"})", "65535"},
        {R"({"Type": 1, "Action": "down", "Button": 1, "Delay": 65535})", "65535"},
        {R"({"Type": 1, "Action": "down", "Button": 1, "Delay": 1e30})", nullptr},
        {R"({"Type": 1, "Action": "down", "Button": 1, "Delay": 1.5})", nullptr},
        {R"({"Type": 1, "Action": "down", "Button": 1, "Delay": -1})", nullptr},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh fixture, so a refused import can be checked against an empty
        // list.
        StoreFixture f;
        WriteText(f.dir / "in.mac", std::string(R"({"Events": [)") + c.event + "]}");
        CMacroStore::Imported imported;
        ASSERT_NO_THROW(imported = f.store.ImportMacro(f.dir / "in.mac")) << c.event;
        if (!c.delay) {
            EXPECT_EQ(imported.problem, MacroFileCheck::Problem::BadEvent) << c.event;
            EXPECT_TRUE(f.store.Items().empty()) << c.event;
            continue;
        }
        ASSERT_FALSE(imported.name.empty()) << c.event;
        const Json::Value events = f.store.ReadMacroEvents(0);
        ASSERT_EQ(events.size(), 1u) << c.event;
        EXPECT_EQ(events[0]["Delay"].asString(), c.delay) << c.event;
        const auto bytes = PackMacroEvent(events[0]);
        // The first two packed bytes, low byte first, give back the stored delay.
        EXPECT_EQ(bytes[0] | bytes[1] << 8, std::stoi(c.delay)) << c.event;
    }
}

TEST(MacroStore, FilesThatAreNoMacroAreRefusedBeforeTheListChanges)
{
    std::string many = R"({"Events": [)";
    // The loop runs kMaxEvents + 1 times, one event over the limit.
    for (size_t i = 0; i <= MacroFileCheck::kMaxEvents; ++i)
        many += std::string(i ? "," : "") + R"({"Type": 10, "Action": "down", "Button": 4})";
    many += "]}";
    struct Case {
        std::string content;
        MacroFileCheck::Problem problem;
    } cases[] = {
        {"[1,2,3]", MacroFileCheck::Problem::NotMacro},
        {"", MacroFileCheck::Problem::NotJson},
        {std::string(MacroFileCheck::kMaxBytes + 1, ' '), MacroFileCheck::Problem::TooLarge},
        {many, MacroFileCheck::Problem::TooManyEvents},
    };
    for (const Case& c : cases) {
        StoreFixture f;
        WriteText(f.dir / "in.mac", c.content);
        const CMacroStore::Imported imported = f.store.ImportMacro(f.dir / "in.mac");
        EXPECT_EQ(imported.problem, c.problem) << c.content.substr(0, 20);
        EXPECT_TRUE(imported.name.empty());
        // A refused file never causes the list file to be created.
        EXPECT_FALSE(std::filesystem::exists(f.folder / "macro.config"));
    }
}

TEST(MacroStore, HostileGuidsTouchNothingOutsideTheFolder)
{
    StoreFixture f;
    WriteText(f.dir / "victim.mac", "precious");
    // These Guids climb out of the folder, are absolute, are not strings, or are "..". Each gives
    // no event file path, so nothing outside the folder is read or written through it.
    WriteText(f.folder / "macro.config", R"({"MacroInfo": [
        {"MacroName": "a", "Guid": "../victim"}, {"MacroName": "b", "Guid": "/tmp"},
        {"MacroName": "c", "Guid": 12}, {"MacroName": "d", "Guid": ".."}]})");
    f.store.LoadMacroList();
    ASSERT_EQ(f.store.Items().size(), 4u) << "entries keep their positions";
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(f.store.GetMacroFile(i).empty()) << i;
        EXPECT_TRUE(f.store.ReadMacroEvents(i).isNull()) << i;
    }
    f.store.SelectMacro(0);
    std::vector<MacroRow> rows = {{"1", Event(1, "down", 1)}};
    f.store.SaveMacro(rows);
    EXPECT_FALSE(f.store.ExportMacro(f.dir / "out.mac"));
    // Save and export have no path for macro 0, but deletion still removes its list entry. Nothing
    // is deleted through its Guid, so victim.mac keeps its text.
    EXPECT_EQ(f.store.DeleteMacro(), 0);
    EXPECT_EQ(ReadFileText(f.dir / "victim.mac"), "precious");
    EXPECT_FALSE(std::filesystem::exists(f.dir / "out.mac"));
    EXPECT_EQ(f.ListFile()["MacroInfo"].size(), 3u);
}

namespace {

// Three profiles whose keys use macros 0, 1 and 2 of a three-macro list.
struct DeletionFixture {
    StoreFixture macros;
    CProfileList profiles;
    CBasicProfiledata data;
    std::vector<KeyEntry> currentKeys;

    // All three profiles get the same four keys with Assignment and DefaultAssignment, so deleting
    // macro 1 must change p0 and p2 alike.
    static Json::Value MacroProfile(const std::string& name)
    {
        Json::Value profile;
        profile["profilename"] = name;
        profile["profileUUID"] = name;
        const int keys[][2] = {{0x700000, 0x100100}, {0x700100, 0x100200}, {0x710200, 0x100400}, {0x100800, 0x100800}};
        for (Json::ArrayIndex i = 0; i < 4; ++i) {
            profile["Device"][0]["KeyList"][i]["Assignment"] = keys[i][0];
            profile["Device"][0]["KeyList"][i]["DefaultAssignment"] = keys[i][1];
        }
        return profile;
    }

    DeletionFixture()
    {
        macros.Add(3);
        Json::Value doc;
        for (Json::ArrayIndex i = 0; i < 3; ++i) {
            const std::string name = "p" + std::to_string(i);
            doc["profilelist"][i]["profilename"] = name;
            doc["profilelist"][i]["profileUUID"] = name;
            StoreJsonFile(macros.folder / (name + ".Json"), MacroProfile(name));
        }
        // p1 is the selected profile. Its keys, loaded into data and copied into currentKeys, act
        // as the profile being edited.
        doc["profileselect"] = 1;
        StoreJsonFile(macros.folder / "ProfileList.ini", doc);
        profiles.SetFolders(macros.folder, macros.dir / "factory.Json");
        profiles.LoadProfileList();
        data.LoadDeviceEntry(macros.folder / "p1.Json");
        currentKeys = data.ReadKeyList();
    }
    // Reads each Assignment straight from the stored file, so checks see what reached disk.
    std::vector<uint32_t> Assignments(const std::string& profile) const
    {
        std::vector<uint32_t> out;
        const Json::Value list = ReadJsonFile(macros.folder / (profile + ".Json"))["Device"][0]["KeyList"];
        for (const auto& key : list)
            out.push_back(key["Assignment"].asUInt());
        return out;
    }
};

} // namespace

TEST(MacroDeletion, KeysOfTheDeletedMacroGetTheirDefaultAndLaterOnesMoveDown)
{
    DeletionFixture f;
    f.macros.store.SelectMacro(1);
    std::vector<std::string> asked;
    // The callback gets each question's key, records it and answers yes.
    const auto result = CMacroDeletion::Run(f.macros.store, f.profiles, f.data, f.currentKeys,
        [&](std::string_view key) { asked.emplace_back(key); return true; });

    EXPECT_EQ(result.deleted, 1);
    EXPECT_TRUE(result.currentKeysChanged);
    EXPECT_EQ(asked, (std::vector<std::string>{"message_text_4", "message_text_2"}));
    // Trace with macro 1 deleted: 0x700100 falls back to its DefaultAssignment 0x100200, and
    // 0x710200 becomes 0x710100 as macro 2 moves down. 0x700000 and 0x100800 stay.
    const std::vector<uint32_t> expected = {0x700000, 0x100200, 0x710100, 0x100800};
    for (const char* other : {"p0", "p2"})
        EXPECT_EQ(f.Assignments(other), expected) << other;
    EXPECT_EQ(f.Assignments("p1"), (std::vector<uint32_t>{0x700000, 0x700100, 0x710200, 0x100800}))
        << "the current profile is the caller's to store";
    std::vector<uint32_t> current;
    for (const auto& k : f.currentKeys)
        current.push_back(PackedAssignment(k));
    EXPECT_EQ(current, expected);
    EXPECT_EQ(f.macros.Names(), (std::vector<std::wstring>{L"macro_1", L"macro_3"}));
}

TEST(MacroDeletion, DecliningChangesNothing)
{
    struct Case {
        const char* declined;
    } cases[] = {{"message_text_4"}, {"message_text_2"}};
    for (const auto& c : cases) {
        DeletionFixture f;
        f.macros.store.SelectMacro(1);
        std::vector<MacroRow> rows = {{"1", Event(1, "up", 1)}};
        // Macro 1 is saved first so that its event file exists and its survival can be checked.
        f.macros.store.SaveMacro(rows);
        const std::string listBefore = ReadFileText(f.macros.folder / "macro.config");
        const auto p0 = f.Assignments("p0");
        const auto result = CMacroDeletion::Run(f.macros.store, f.profiles, f.data, f.currentKeys,
            [&](std::string_view key) { return key != c.declined; });
        EXPECT_EQ(result.deleted, -1) << c.declined;
        EXPECT_EQ(f.Assignments("p0"), p0) << c.declined;
        EXPECT_EQ(ReadFileText(f.macros.folder / "macro.config"), listBefore) << c.declined;
        EXPECT_TRUE(std::filesystem::exists(f.macros.store.GetMacroFile(1))) << c.declined;
        EXPECT_EQ(f.macros.store.Items().size(), 3u);
    }
}

// A read-only folder: no change of the list shows what was not stored, and
// the user is told once (FileNotices) rather than once per attempt.
TEST(MacroStore, ChangesThatCannotBeStoredAreNotMade)
{
    StoreFixture f;
    f.Add(2);
    f.store.SelectMacro(0);
    WriteText(f.dir / "m.mac", R"({"Events": []})");
    const std::string before = ReadFileText(f.folder / "macro.config");
    FileNotices::Instance().Reset();
    std::vector<FileNotice> heard;
    FileNotices::Instance().AddListener([&heard](const FileNotice& n) { heard.push_back(n); });
    {
        const ReadOnlyFolder readOnly(f.folder);
        // While the folder is read-only, every change fails and leaves names, selection and list
        // file as they were.
        EXPECT_TRUE(f.store.AddMacro().empty());
        EXPECT_TRUE(f.store.ImportMacro(f.dir / "m.mac").name.empty());
        EXPECT_EQ(f.store.RenameMacro(L"jump"), CMacroStore::RenameResult::NotSaved);
        EXPECT_EQ(f.store.DeleteMacro(), -1);
        std::vector<MacroRow> rows{{"5", Event(1, "down", 1)}};
        EXPECT_FALSE(f.store.SaveMacro(rows));
    }
    EXPECT_EQ(f.Names(), (std::vector<std::wstring>{L"macro_1", L"macro_2"}));
    EXPECT_EQ(f.store.GetSelectedMacro(), 0);
    EXPECT_EQ(ReadFileText(f.folder / "macro.config"), before);
    // The many failing calls give only two notices: the list file, then the event file.
    ASSERT_EQ(heard.size(), 2u) << "the list file once, the event file once";
    EXPECT_EQ(heard[0].file, f.folder / "macro.config");
    EXPECT_EQ(heard[1].file, f.store.GetMacroFile(0));
    FileNotices::Instance().Reset();
}

// When the list cannot be stored, no profile's keys are renumbered.
TEST(MacroDeletion, NothingIsRenumberedWhenTheListCannotBeStored)
{
    DeletionFixture f;
    f.macros.store.SelectMacro(1);
    const auto before = f.Assignments("p0");
    // A folder where the list was: it cannot be replaced.
    std::filesystem::remove(f.macros.folder / "macro.config");
    std::filesystem::create_directories(f.macros.folder / "macro.config" / "in-the-way");
    const std::vector<KeyEntry> keysBefore = f.currentKeys;
    const auto result = CMacroDeletion::Run(f.macros.store, f.profiles, f.data, f.currentKeys,
        [](std::string_view) { return true; });
    EXPECT_EQ(result.deleted, -1);
    EXPECT_FALSE(result.currentKeysChanged);
    EXPECT_EQ(f.currentKeys, keysBefore);
    EXPECT_EQ(f.Assignments("p0"), before);
    EXPECT_EQ(f.macros.store.Items().size(), 3u);
    FileNotices::Instance().Reset();
}
