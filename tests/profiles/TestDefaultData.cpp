/*
 * Checks the files shipped in DefaultData. Each device's factory profile is loaded from a
 * temporary copy through its profile data class; it must hold the members and lists those classes
 * read, and loading must leave its text unchanged. The light name, shooting, language, colour and
 * audio files are checked directly as JSON. CDataFolders is tested for its paths, for creating
 * device folders only when asked, and for the permissions it leaves on the data folder.
 */
#include "ProfileTestSupport.h"

#include "profiles/DataFolders.h"
#include "profiles/DeviceKindNames.h"
#include "profiles/Hs6533Profiledata.h"
#include "profiles/JsonFile.h"
#include "profiles/KeyboardProfiledata.h"
#include "profiles/MouseProfiledata.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

namespace {

// Loads a shipped factory profile through a profile data object, from a
// copy so that nothing can write into the shipped folder.
template <typename T>
struct Factory {
    TempFolder dir;
    T data;
    Json::Value entry;
    explicit Factory(const char* name)
    {
        const std::string text = ReadFileText(SourceDefaultData() / name);
        EXPECT_FALSE(text.empty()) << name;
        WriteText(dir / name, text);
        // Both the default file and the loaded entry are the copy, so nothing reads or writes
        // DefaultData itself.
        data.SetDefaultFile(dir / name);
        entry = data.LoadDeviceEntry(dir / name);
        // The text is compared after loading, so any rewrite by LoadDeviceEntry shows up as a
        // failure.
        EXPECT_EQ(ReadFileText(dir / name), text) << "a complete factory file is not rewritten";
    }
};

// An ASSERT here only leaves the helper. For a non-object, the member checks are skipped, while
// the calling test goes on.
void ExpectMembers(const Json::Value& object, std::initializer_list<const char*> members, const std::string& where)
{
    ASSERT_TRUE(object.isObject()) << where;
    for (const char* member : members)
        EXPECT_TRUE(object.isMember(member)) << where << " lacks " << member;
}

// LightInfo must hold every listed member. ReadLightList must give exactly `leds` entries, each
// with present equal to 1; the keyboard passes 0.
void ExpectLighting(const Json::Value& entry, CBasicProfiledata& data, size_t leds, const std::string& where)
{
    ExpectMembers(entry["LightInfo"], {"SelectItem", "Light", "Speed", "Fx", "MultiColor", "Red", "Green", "Blue",
        "CLcolor", "ZZCCLedMode", "CustomGroup", "OldLedmode"}, where + " LightInfo");
    const auto list = data.ReadLightList();
    EXPECT_EQ(list.size(), leds) << where;
    for (const auto& led : list)
        EXPECT_EQ(led.present, 1) << where;
}

} // namespace

TEST(DefaultData, MouseProfile)
{
    Factory<CMouseProfiledata> f("mouse.Json");
    const auto keys = f.data.ReadKeyList();
    ASSERT_EQ(keys.size(), 11u);
    // Each of the 11 keys holds its default assignment, compared in packed form.
    for (const auto& k : keys)
        EXPECT_EQ(PackedAssignment(k), PackedDefaultAssignment(k));
    const auto stages = f.data.ReadDpiStages();
    ASSERT_EQ(stages.size(), 6u);
    for (Json::ArrayIndex i = 0; i < 6; ++i) {
        ExpectMembers(f.entry["DPIStages"]["StageDPIs"][i], {"StageActive", "StageXY", "StageDPIX", "StageDPIY",
            "StageColorR", "StageColorG", "StageColorB"}, "stage " + std::to_string(i));
        EXPECT_LE(stages[i].dpiX, 48) << "within the DPI slider";
    }
    ExpectMembers(f.entry["DPIStages"], {"StageActive"}, "DPIStages");
    ExpectMembers(f.entry["SystemStages"], {"DoubleClickTime", "MouseSpeed", "PointerPrecision", "ScorllPage",
        "WheelScorlllinse"}, "SystemStages");
    ExpectMembers(f.entry["ReportStages"], {"StageActive"}, "ReportStages");
    const auto correct = f.data.ReadCorrectInfo();
    ASSERT_FALSE(correct.empty());
    EXPECT_EQ(correct[0].selected, 1);
    for (const auto& e : f.entry["CorrectInfo"])
        ExpectMembers(e, {"CorrectPixThresh", "CorrectMinSq", "CorrectSelect", "CorrectName"}, "CorrectInfo");
    ExpectLighting(f.entry, f.data, 2, "mouse");
}

TEST(DefaultData, KeyboardProfile)
{
    Factory<CKeyboardProfiledata> f("keyboard.Json");
    EXPECT_EQ(f.data.ReadKeyList().size(), 170u);
    ExpectMembers(f.entry["SystemStages"], {"Repeat", "RepeatDelay", "Key6Flag", "PollingRate", "WFlag", "WinFlag"},
        "SystemStages");
    ExpectMembers(f.entry["AudioLightInfo"], {"AudioMode", "BkColorR", "BkColorG", "BkColorB", "FgColorR",
        "FgColorG", "FgColorB", "7ColorFlags", "ColorTypeFlags"}, "AudioLightInfo");
    ExpectMembers(f.entry["CustomLightMode"], {"CustomLightModeGroupIndex", "LightColorInfo"}, "CustomLightMode");
    // A copy of the entry is taken so the comparison below can show that reading every group for
    // 170 keys left the entry as it was.
    const Json::Value before = f.data.DeviceEntry();
    for (int group = 0; group < static_cast<int>(f.entry["CustomLightMode"]["LightColorInfo"].size()); ++group)
        EXPECT_EQ(f.data.ReadCustomLightColors(group, 170).size(), 170u);
    EXPECT_EQ(f.data.DeviceEntry(), before) << "every group holds a colour for every key";
    ExpectLighting(f.entry, f.data, 0, "keyboard");
}

TEST(DefaultData, MousePadProfile)
{
    Factory<CBasicProfiledata> f("MousePad.Json");
    ExpectLighting(f.entry, f.data, 15, "mouse pad");
}

TEST(DefaultData, HeadsetProfileHoldsThePresetCurves)
{
    Factory<CHs6533Profiledata> f("HD.Json");
    ExpectMembers(f.entry["SystemSetStages"], {"MagicEnable", "MagicType", "EqType", "CustomEqSeletIndex",
        "MicInSelect", "MicInValue", "MicMoniterSelect", "MicMoniterValue"}, "SystemSetStages");
    ExpectMembers(f.entry, {"CustomEQNameInfo", "CustomEQHzValueInfo"}, "headset");
    // ReadEqBands takes an EQ type from 1 to 12. Three types are fixed to their shipped ten-band
    // values, every type must give ten bands, and the entry must be unchanged afterwards.
    const Json::Value before = f.data.DeviceEntry();
    EXPECT_EQ(f.data.ReadEqBands(1), (std::vector<int32_t>{7, 11, 2, -3, -1, 4, 9, 12, 9, 5}));
    EXPECT_EQ(f.data.ReadEqBands(6), (std::vector<int32_t>{7, 14, -13, -6, -1, 8, 13, 7, 2, 6}));
    EXPECT_EQ(f.data.ReadEqBands(12), (std::vector<int32_t>{2, 1, -2, -4, -8, 4, 12, 16, 18, 15}));
    for (int type = 1; type <= 12; ++type)
        EXPECT_EQ(f.data.ReadEqBands(type).size(), 10u);
    EXPECT_EQ(f.data.DeviceEntry(), before) << "all twelve slots are complete";
    ExpectLighting(f.entry, f.data, 13, "headset");
}

TEST(DefaultData, LightNamesCoverTheEffectPositionsOfEveryModel)
{
    const Json::Value lights = ReadJsonFile(SourceDefaultData() / "default_light.json");
    // Model index: 0 keyboard, 1 mouse, 2 mouse pad, 3 headset; the highest
    // position a lighting layout or the same-mode table uses.
    const Json::ArrayIndex needed[] = {31, 10, 9, 9};
    // Both tables have one row per model, four in all, in the model order given above.
    ASSERT_EQ(lights["DefaultLightName"].size(), 4u);
    ASSERT_EQ(lights["AreaLightName"].size(), 4u);
    for (Json::ArrayIndex model = 0; model < 4; ++model) {
        const Json::Value row = lights["DefaultLightName"][model];
        // needed[model] is a lower bound on the row length; for example, the keyboard row needs at
        // least 31 names.
        EXPECT_GE(row.size(), needed[model]) << model;
        for (const auto& e : row) {
            EXPECT_TRUE(e["LightName"].isString());
            EXPECT_TRUE(e["visible"].isIntegral());
            EXPECT_TRUE(e["value"].isIntegral());
            EXPECT_EQ(e["LightName"].asString().find(' '), std::string::npos) << "names are language keys";
        }
        EXPECT_FALSE(lights["AreaLightName"][model].empty());
    }
}

TEST(DefaultData, ShootFilesHoldThirtyBulletsOfSixEvents)
{
    for (int gun = 0; gun < 4; ++gun) {
        // ShootData_0 to ShootData_3 each hold 180 events: six per bullet for 30 bullets.
        const Json::Value events = ReadJsonFile(SourceDefaultData() / ("ShootData_" + std::to_string(gun) + ".Shoot"))["Events"];
        ASSERT_EQ(events.size(), 180u) << gun;
        for (Json::ArrayIndex b = 0; b < 30; ++b) {
            // The six events of a bullet come in the type order 1, 1, 4, 5, 4, 5. Each is a down
            // or up action with a whole-number delay.
            const int types[] = {1, 1, 4, 5, 4, 5};
            for (Json::ArrayIndex e = 0; e < 6; ++e) {
                const Json::Value ev = events[6 * b + e];
                EXPECT_EQ(ev["Type"].asInt(), types[e]) << gun << " " << b;
                EXPECT_TRUE(ev["Delay"].isIntegral());
                EXPECT_TRUE(ev["Action"].asString() == "down" || ev["Action"].asString() == "up");
            }
            // Within a bullet, the first event's delay is 10 and the third event's is 5. The other
            // delays are only checked to be integers.
            EXPECT_EQ(events[6 * b]["Delay"].asInt(), 10);
            EXPECT_EQ(events[6 * b + 2]["Delay"].asInt(), 5);
        }
    }
}

TEST(DefaultData, ListsAndSettingsFiles)
{
    const Json::Value languages = ReadJsonFile(SourceDefaultData() / "Language.config")["Language"];
    ASSERT_GE(languages.size(), 2u);
    std::vector<int> ids;
    for (const auto& l : languages) {
        ExpectMembers(l, {"Language_name", "Language_file", "Language_ID", "Language_text"}, "Language");
        ids.push_back(l["Language_ID"].asInt());
    }
    // IDs 1033 and 2052 must both be listed; other languages may also be present.
    EXPECT_NE(std::find(ids.begin(), ids.end(), 1033), ids.end()) << "English";
    EXPECT_NE(std::find(ids.begin(), ids.end(), 2052), ids.end()) << "Simplified Chinese";

    const Json::Value colours = ReadJsonFile(SourceDefaultData() / "color_option_info.config")["coloroptioninfo"];
    ExpectMembers(colours, {"palletDialogcoloroption", "palletDialogcoloroption_selectitem",
        "palletDialogcollectcoloroption", "palletDialogcollectcoloroption_selectitem"}, "coloroptioninfo");
    EXPECT_EQ(colours["palletDialogcoloroption"].size(), 20u);

    const Json::Value audio = ReadJsonFile(SourceDefaultData() / "AudioFile.json")["AudioLightInfo"];
    ExpectMembers(audio, {"nAudioStyle", "nStyleName1", "nStyleName4", "nStyleR0", "nStyleB3"}, "AudioLightInfo");
}

TEST(DataFolders, PathsAndLazyCreation)
{
    TempFolder dir;
    // Constructing CDataFolders creates nothing. The root and a device folder appear only when
    // GetDeviceDataFolder is called, and it returns the folder with a trailing separator.
    const CDataFolders folders(dir / "root", dir / "DefaultData");
    EXPECT_FALSE(std::filesystem::exists(dir / "root"));
    EXPECT_EQ(folders.GetDeviceDataFolder(NamesOf(DeviceKind::MousePad).folderName), dir / "root" / "MousePad" / "");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "root" / "MousePad"));
    // The headset's default file is HD.Json in the defaults folder, the same file that the headset
    // profile test loads.
    EXPECT_EQ(folders.GetDefaultFile(NamesOf(DeviceKind::Headset).folderName), dir / "DefaultData" / "HD.Json");
    EXPECT_EQ(NamesOf(DeviceKind::MouseReceiver).macroListFile, "macro.config");
    EXPECT_EQ(NamesOf(DeviceKind::Headset).macroListFile, "mirva_macro.config");

    ::setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
    // DefaultAppDataRoot uses XDG_DATA_HOME when it is set. The variable is removed afterwards so
    // that later tests see the usual environment.
    EXPECT_EQ(CDataFolders::DefaultAppDataRoot(), dir / "xdg" / "Gaming device");
    ::unsetenv("XDG_DATA_HOME");
}

namespace {

// st_mode is masked with 07777, so only the permission, setuid, setgid and sticky bits are
// compared. lstat reads a link itself, not its target.
unsigned Mode(const std::filesystem::path& path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// The umask most desktops run with, for one test.
class UsualUmask {
public:
    // umask returns the previous mask, and the destructor puts it back, so other tests keep their
    // own mask.
    UsualUmask() : m_old(::umask(022)) {}
    ~UsualUmask() { ::umask(m_old); }

private:
    mode_t m_old;
};

} // namespace

// Recorded macros hold keystrokes: the data folder is the user's alone, also
// where an earlier version left it readable to everyone.
TEST(DataFolders, TheDataIsTheUsersAloneAlsoWhatEarlierVersionsLeft)
{
    // Under umask 022, new files come out 0644 and folders 0755. The expected 0600 and 0700 must
    // therefore come from the code under test, not from the mask.
    const UsualUmask umask;
    TempFolder dir;
    const auto root = dir / "root";
    std::filesystem::create_directories(root / "mouse" / "old");
    for (const auto& folder : {root, root / "mouse", root / "mouse" / "old"})
        ::chmod(folder.c_str(), 0755);
    for (const auto& file : {root / "main.ini", root / "mouse" / "2024_01_01_00_00_00_000.mac"}) {
        std::ofstream(file) << "{}";
        ::chmod(file.c_str(), 0644);
    }
    // A link out of the folder is not followed.
    std::ofstream(dir / "elsewhere") << "x";
    ::chmod((dir / "elsewhere").c_str(), 0644);
    // The link points at a 0644 file outside the root. The cases below show that this file keeps
    // 0644 after the root is made private.
    std::filesystem::create_symlink(dir / "elsewhere", root / "link");

    const CDataFolders folders(root, dir / "DefaultData");
    const auto keyboard = folders.GetDeviceDataFolder(NamesOf(DeviceKind::Keyboard).folderName);
    ASSERT_TRUE(StoreFileText(keyboard / "macro.config", "{}"));
    // StoreFileText writes 0600 even outside the data root, so the private mode also comes from
    // storing, not only from the folder.
    ASSERT_TRUE(StoreFileText(dir / "outside.txt", "x"));

    // After construction, GetDeviceDataFolder and StoreFileText, every folder under root is
    // expected at 0700 and every file at 0600, whether it is old or new.
    struct Case {
        std::filesystem::path path;
        unsigned mode;
    } cases[] = {
        {root, 0700},
        {root / "mouse", 0700},
        {root / "mouse" / "old", 0700},
        {root / "main.ini", 0600},
        {root / "mouse" / "2024_01_01_00_00_00_000.mac", 0600},
        {keyboard, 0700},
        {keyboard / "macro.config", 0600},
        {dir / "elsewhere", 0644},
        {dir / "outside.txt", 0600},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Mode(c.path), c.mode) << c.path;
}
