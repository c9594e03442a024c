/*
 * Checks how the profile data classes read and write sections of one JSON device entry, and what
 * reaches the profile file on disk. Fixture writes a factory file holding one device entry, points
 * the object at it and at a profile file, and Load writes profile text before calling
 * LoadDeviceEntry. Tests then call the Read and Write methods, call Save where the disk matters,
 * and read the file back through File. LightFixture adds a light configuration folder, and
 * WorkingDirectory swaps the process's current folder for one test, so the effect and user-effect
 * lookups can be checked against files placed in several folders.
 */
#include "ProfileTestSupport.h"

#include "profiles/Hs6533Profiledata.h"
#include "profiles/JsonFile.h"
#include "profiles/KeyboardProfiledata.h"
#include "profiles/MouseProfiledata.h"

#include <gtest/gtest.h>

namespace {

// A profile data object whose factory file holds the given device entry.
template <typename T>
struct Fixture {
    // Members are destroyed in reverse order, so data goes before the folder its files live in.
    TempFolder dir;
    T data;
    // The default entry's Light value of 3 is what the seeding tests look for to tell that the
    // factory entry was copied in.
    explicit Fixture(const std::string& factoryEntry = "{\"LightInfo\": {\"Light\": 3}}")
    {
        // The given entry becomes the only element of the factory file's "Device" array.
        WriteText(dir / "factory.Json", "{\"Device\": [" + factoryEntry + "]}");
        data.SetDefaultFile(dir / "factory.Json");
        data.SetProfileFile(dir / "p.Json");
    }
    // Load can run more than once on one fixture; each call overwrites the profile file and
    // reloads the entry, and the DPI test depends on this.
    void Load(const std::string& profileText)
    {
        WriteText(dir / "p.Json", profileText);
        data.LoadDeviceEntry(dir / "p.Json");
    }
    Json::Value File() const { return ReadJsonFile(dir / "p.Json"); }
};

// Positions 2 to 4 take the assignment bytes and positions 8 to 10 the default ones; for example,
// Key(0x70, 2, 0) is stored as Assignment 0x700200.
KeyEntry Key(uint8_t type, uint8_t p1, uint8_t p2, uint8_t dtype = 0, uint8_t dp1 = 0, uint8_t dp2 = 0)
{
    return KeyEntry{0, 0, type, p1, p2, 0, 0, 0, dtype, dp1, dp2, 0};
}

} // namespace

// The profile has no "Device" member, so the entry comes from the factory file and is written back
// next to the untouched members.
TEST(Profiledata, MissingDeviceEntryIsSeededFromTheFactoryFileKeepingNameAndId)
{
    Fixture<CBasicProfiledata> f;
    f.Load(R"({"profilename": "Game", "profileUUID": "2022_11_01_09_05_07_042", "Other": [1]})");
    EXPECT_EQ(f.data.DeviceEntry()["LightInfo"]["Light"].asInt(), 3);
    const Json::Value file = f.File();
    EXPECT_EQ(file["profilename"].asString(), "Game");
    EXPECT_EQ(file["profileUUID"].asString(), "2022_11_01_09_05_07_042");
    EXPECT_EQ(file["Other"][0].asInt(), 1);
    EXPECT_EQ(file["Device"][0]["LightInfo"]["Light"].asInt(), 3);
}

TEST(Profiledata, MissingOrBrokenProfileFileIsCreatedHoldingOnlyTheDevice)
{
    // The empty text writes no file at all, which is the missing case; the second text is a file
    // that fails to parse.
    for (const char* text : {"", "{ not json"}) {
        Fixture<CBasicProfiledata> f;
        if (*text)
            WriteText(f.dir / "p.Json", text);
        f.data.LoadDeviceEntry(f.dir / "p.Json");
        const Json::Value file = f.File();
        // Comparing the full list of member names shows that nothing except "Device" is written
        // into the new file.
        EXPECT_EQ(file.getMemberNames(), std::vector<std::string>{"Device"}) << text;
        EXPECT_EQ(file["Device"][0]["LightInfo"]["Light"].asInt(), 3) << text;
    }
}

// Only LightInfo is changed, yet the file keeps profilename and the existing KeyList, so Save
// merges the entry into the file instead of rebuilding it.
TEST(Profiledata, SaveRewritesOnlyTheDeviceEntry)
{
    Fixture<CBasicProfiledata> f;
    f.Load(R"({"profilename": "A", "profileUUID": "u", "Device": [{"KeyList": [{"Assignment": 1}]}]})");
    LightInfoRecord light;
    light.selectItem = 2;
    f.data.WriteLightInfo(light);
    f.data.Save();
    const Json::Value file = f.File();
    EXPECT_EQ(file["profilename"].asString(), "A");
    EXPECT_EQ(file["Device"][0]["KeyList"][0]["Assignment"].asInt(), 1);
    EXPECT_EQ(file["Device"][0]["LightInfo"]["SelectItem"].asInt(), 2);
}

TEST(Profiledata, KeyListReadsTriplesAndWritesOnlyTheGivenKeys)
{
    Fixture<CBasicProfiledata> f;
    Json::Value file;
    for (Json::ArrayIndex i = 0; i < 8; ++i) {
        // Distinct values per key let the later checks see which entries a write touched.
        file["Device"][0]["KeyList"][i]["Assignment"] = 0x100000 + i;
        file["Device"][0]["KeyList"][i]["DefaultAssignment"] = 0x200000 + i;
    }
    // This is 0x100100: the bytes 16, 1 and 0 from high to low, and the test expects them at
    // positions 2 to 4 of key 1.
    file["Device"][0]["KeyList"][1u]["Assignment"] = 16 * 65536 + 1 * 256 + 0;
    f.Load(StyledJsonText(file));

    std::vector<KeyEntry> keys = f.data.ReadKeyList();
    ASSERT_EQ(keys.size(), 8u);
    EXPECT_EQ((std::array<uint8_t, 5>{keys[1][0], keys[1][1], keys[1][2], keys[1][3], keys[1][4]}),
        (std::array<uint8_t, 5>{1, 0, 16, 1, 0}));
    // Byte 8 of key 7 is 0x20, the high byte of its DefaultAssignment 0x200007.
    EXPECT_EQ(keys[7][6], 7);
    EXPECT_EQ(keys[7][8], 0x20);

    // Only three keys go back, yet the stored list keeps all eight, and keys 3 to 7 keep their
    // original assignments.
    keys.resize(3);
    keys[0] = Key(0x70, 2, 0);
    f.data.WriteKeyList(keys);
    f.data.Save();
    const Json::Value list = f.File()["Device"][0]["KeyList"];
    ASSERT_EQ(list.size(), 8u);
    EXPECT_EQ(list[0u]["Assignment"].asInt(), 0x700200);
    EXPECT_EQ(list[1u]["Assignment"].asInt(), 16 * 65536 + 256);
    // Key() left the default bytes at zero, but the stored DefaultAssignment is unchanged, so
    // WriteKeyList writes only Assignment.
    EXPECT_EQ(list[0u]["DefaultAssignment"].asInt(), 0x200000);
    for (Json::ArrayIndex i = 3; i < 8; ++i)
        EXPECT_EQ(list[i]["Assignment"].asInt(), static_cast<int>(0x100000 + i)) << i;
}

TEST(Profiledata, DpiStageListNeverShrinks)
{
    Fixture<CMouseProfiledata> f;
    Json::Value six;
    // Six stages with StageDPIX 300 to 305; StageColorR 256 is one more than a byte can hold.
    six["Device"][0]["DPIStages"]["StageActive"] = 4;
    for (Json::ArrayIndex i = 0; i < 6; ++i)
        six["Device"][0]["DPIStages"]["StageDPIs"][i] = ParseJson(
            "{\"StageActive\":1,\"StageXY\":0,\"StageDPIX\":" + std::to_string(300 + i) + ",\"StageDPIY\":2,"
            "\"StageColorR\":256,\"StageColorG\":7,\"StageColorB\":8}");
    f.Load(StyledJsonText(six));
    std::vector<DpiStage> stages = f.data.ReadDpiStages();
    ASSERT_EQ(stages.size(), 6u);
    EXPECT_EQ(stages[5].dpiX, 305);
    EXPECT_EQ(stages[0].red, 255) << "256 limited to a byte, not cut to 0";
    EXPECT_EQ(f.data.GetActiveStage(), 4);

    // Only two stages are given this time; the read still returns six, with stages 2 to 5 kept
    // from the previous load (stage 2 stays 302).
    f.Load(R"({"Device": [{"DPIStages": {"StageActive": 1, "StageDPIs": [{"StageDPIX": 10}, {"StageDPIX": 11}]}}]})");
    stages = f.data.ReadDpiStages();
    ASSERT_EQ(stages.size(), 6u);
    EXPECT_EQ(stages[0].dpiX, 10);
    EXPECT_EQ(stages[1].dpiX, 11);
    EXPECT_EQ(stages[2].dpiX, 302);
    EXPECT_EQ(f.data.GetActiveStage(), 1);

    f.Load(R"({"Device": [{"KeyList": []}]})");
    f.data.ReadDpiStages();
    EXPECT_EQ(f.data.GetActiveStage(), 1) << "no DPIStages keeps the active stage";
}

// Without ReportStages, the record's last field reads as 0; the other five come from SystemStages
// in the order shown.
TEST(Profiledata, MouseSystemWithoutReportStagesReadsStageZero)
{
    Fixture<CMouseProfiledata> f;
    f.Load(R"({"Device": [{"SystemStages": {"DoubleClickTime": 5, "MouseSpeed": 6, "PointerPrecision": 1,
              "ScorllPage": 0, "WheelScorlllinse": 3}}]})");
    EXPECT_EQ(f.data.ReadMouseSystem(), (MouseSystemRecord{5, 6, 1, 0, 3, 0}));
    // The sixth field is written as ReportStages.StageActive and the fifth as WheelScorlllinse,
    // which the two checks below confirm.
    f.data.WriteMouseSystem({1, 2, 3, 4, 5, 4});
    f.data.Save();
    EXPECT_EQ(f.File()["Device"][0]["ReportStages"]["StageActive"].asInt(), 4);
    EXPECT_EQ(f.File()["Device"][0]["SystemStages"]["WheelScorlllinse"].asInt(), 5);
}

TEST(Profiledata, EqualiserSlots)
{
    Fixture<CHs6533Profiledata> f;
    Json::Value file;
    for (Json::ArrayIndex slot = 1; slot <= 12; ++slot)
        for (Json::ArrayIndex band = 0; band < 10; ++band)
            file["Device"][0]["EQHzValueInfo"][slot][band]["value"] = static_cast<int>(slot * 100 + band);
    f.Load(StyledJsonText(file));

    struct Case {
        int type;
        int firstBand; // -1: no bands
    } cases[] = {{0, 100}, {1, 100}, {7, 700}, {12, 1200}, {13, -1}, {20, 100}, {-3, 100}};
    for (const auto& c : cases) {
        // A copy of the entry taken before each read shows that no case adds or changes members.
        const auto before = f.data.DeviceEntry();
        const auto bands = f.data.ReadEqBands(c.type);
        if (c.firstBand < 0) {
            EXPECT_TRUE(bands.empty());
        } else {
            ASSERT_EQ(bands.size(), 10u) << c.type;
            EXPECT_EQ(bands[0], c.firstBand) << c.type;
            EXPECT_EQ(bands[9], c.firstBand + 9) << c.type;
        }
        EXPECT_EQ(f.data.DeviceEntry(), before) << "reading an existing slot changes nothing, type " << c.type;
    }
}

TEST(Profiledata, TheCustomChoicesCurveIsSlotThirteenAndReadsAsNoneWhenAbsent)
{
    Fixture<CHs6533Profiledata> f;
    // EqType 13 is set, but no bands exist for slot 13.
    f.Load(R"({"Device": [{"SystemSetStages": {"EqType": 13}}]})");
    const auto before = f.data.DeviceEntry();
    EXPECT_FALSE(f.data.ReadCustomModeBands().has_value());
    EXPECT_EQ(f.data.DeviceEntry(), before) << "reading it adds nothing";
    f.data.WriteCustomModeBands({3, -2, 5, 0, 1, -7, 4, 2, -1, 6});
    f.data.Save();
    // The entry is reloaded from the saved text, so the round trip goes through the file and not
    // only through memory.
    f.Load(ReadFileText(f.dir / "p.Json"));
    EXPECT_EQ(f.data.ReadCustomModeBands(), (std::vector<int32_t>{3, -2, 5, 0, 1, -7, 4, 2, -1, 6}));
    EXPECT_EQ(f.File()["Device"][0]["EQHzValueInfo"][13][1]["value"].asInt(), -2);
    EXPECT_TRUE(f.data.ReadEqBands(13).empty()) << "the presets' reader keeps its slots";
}

TEST(Profiledata, ReadingMissingBandsAddsZeroBands)
{
    Fixture<CHs6533Profiledata> f;
    f.Load(R"({"Device": [{"SystemSetStages": {"EqType": 3}}]})");
    // Slot 3 is missing; the read returns ten zeros and also stores them, and the file written by
    // Save shows this.
    EXPECT_EQ(f.data.ReadEqBands(3), std::vector<int32_t>(10, 0));
    f.data.Save();
    const Json::Value slot = f.File()["Device"][0]["EQHzValueInfo"][3];
    ASSERT_EQ(slot.size(), 10u);
    EXPECT_EQ(slot[9]["value"].asInt(), 0);

    f.data.WriteCustomEqBands(1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    EXPECT_EQ(f.data.ReadCustomEqBands(1)[9], 10);
    // The second name is non-ASCII, so the names are checked to survive the wide-string
    // conversion.
    f.data.WriteCustomEqNames({L"Bass", L"低音"});
    EXPECT_EQ(f.data.ReadCustomEqNames(), (std::vector<std::wstring>{L"Bass", L"低音"}));
    // An empty list removes the CustomEQNameInfo member instead of leaving an empty array.
    f.data.WriteCustomEqNames({});
    EXPECT_TRUE(f.data.DeviceEntry()["CustomEQNameInfo"].isNull());
}

TEST(Profiledata, LightInfoAndLightList)
{
    Fixture<CBasicProfiledata> f;
    f.Load(R"({"Device": [{"KeyList": []}]})");
    // With no LightInfo, the read gives a default record, and writing that record produces all
    // twelve members.
    EXPECT_EQ(f.data.ReadLightInfo(), LightInfoRecord{});
    f.data.WriteLightInfo(LightInfoRecord{});
    EXPECT_EQ(f.data.DeviceEntry()["LightInfo"].size(), 12u);

    // MultiColor 7 reads as 1. The LightList holds a null entry, an entry with only LEDREGMode,
    // and one with a direction and a boolean.
    f.Load(R"({"Device": [{"LightInfo": {"Fx": 3, "CLcolor": 4, "MultiColor": 7},
              "LightList": [null, {"LEDREGMode": 2}, {"LEDDirection": 5, "LEDMultiColor": true}]}]})");
    const LightInfoRecord info = f.data.ReadLightInfo();
    EXPECT_EQ(info.fx, 3);
    EXPECT_EQ(info.clColor, 4);
    EXPECT_EQ(info.multiColor, 1);
    EXPECT_EQ(info.spare, 0);
    EXPECT_EQ(info.present, 0);

    const auto list = f.data.ReadLightList();
    ASSERT_EQ(list.size(), 3u);
    // The null entry reads as a default record; LEDREGMode 2 becomes selectItem 2 and sets present
    // to 1.
    EXPECT_EQ(list[0], LightInfoRecord{});
    LightInfoRecord second;
    second.selectItem = 2;
    second.present = 1;
    EXPECT_EQ(list[1], second);
    EXPECT_EQ(list[2].fx, 1) << "LightList direction is a flag";
    EXPECT_EQ(list[2].multiColor, 1);

    // The record just read is written back: spare is not stored, and the member count stays
    // twelve.
    f.data.WriteLightInfo(info);
    const Json::Value written = f.data.DeviceEntry()["LightInfo"];
    EXPECT_FALSE(written.isMember("Spare"));
    EXPECT_EQ(written.size(), 12u);
}

namespace {

// A light configuration in dir/kind whose second effect names guid.
struct LightFixture : Fixture<CBasicProfiledata> {
    // The light configuration and its effect files live in this subfolder of the fixture's folder.
    std::filesystem::path kind = dir / "kind";

    LightFixture()
    {
        // SelectItem 1 picks the row's second entry, which is the one StepsFor gives the tested
        // Guid.
        Load(R"({"Device": [{"LightInfo": {"SelectItem": 1}}]})");
        std::filesystem::create_directories(kind);
    }

    // Each effect file has one step whose mode identifies the file, so a test can tell which copy
    // was read.
    void WriteEffect(const std::filesystem::path& file, int mode)
    {
        std::filesystem::create_directories(file.parent_path());
        WriteText(file, R"({"LEDEffectList": [{"LEDREGMode": )" + std::to_string(mode) + "}]}");
    }

    // Row 0 holds two entries, and only the second has a Guid. The configuration is saved and
    // reloaded before the steps are read.
    std::vector<CustomEffectStep> StepsFor(const std::string& guid)
    {
        Json::Value config;
        config["LightInfo"][0u][0u]["LightName"] = "a";
        config["LightInfo"][0u][1u]["LightName"] = "b";
        config["LightInfo"][0u][1u]["Guid"] = guid;
        EXPECT_TRUE(StoreJsonFileChecked(kind / "mirva_light.config", config));
        data.ReadLightInfo();
        data.LoadLightConfig(kind / "mirva_light.config");
        return data.ReadCustomEffect();
    }
};

// Runs the test in another working directory and back.
class WorkingDirectory {
public:
    // The current folder is saved before the change so that the destructor can go back to it;
    // copying is deleted so the restore happens only once.
    explicit WorkingDirectory(const std::filesystem::path& folder) : m_saved(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~WorkingDirectory() { std::filesystem::current_path(m_saved); }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    std::filesystem::path m_saved;
};

} // namespace

TEST(Profiledata, CustomEffectStepsComeFromTheSelectedLightFile)
{
    LightFixture f;
    // The fixture has loaded no configuration yet, so there is nothing to look up.
    EXPECT_TRUE(f.data.ReadCustomEffect().empty()) << "no light configuration";

    WriteText(f.kind / "effect.light",
        R"({"LEDEffectList": [{"LEDREGMode": 1, "LEDDirection": 5, "red": 300, "Time": 70000, "Cyle": -2}]})");
    const auto steps = f.StepsFor("effect");
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].mode, 1);
    EXPECT_EQ(steps[0].direction, 5) << "effect steps read the direction as a number";
    EXPECT_EQ(steps[0].red, 300 % 256);
    EXPECT_EQ(steps[0].time, 70000);
    EXPECT_EQ(steps[0].cycles, -2);
}

// The effect file is read from the folder of the configuration, whatever the
// working directory; a "Guid" that leads anywhere else gives no steps, even
// when the file it names exists.
TEST(Profiledata, LightFileIsAPlainNameInTheConfigurationsFolder)
{
    LightFixture f;
    const auto elsewhere = f.dir / "elsewhere";
    f.WriteEffect(f.kind / "effect.light", 1);
    f.WriteEffect(elsewhere / "effect.light", 2);
    f.WriteEffect(elsewhere / "sub" / "effect.light", 3);
    f.WriteEffect(f.dir / "up.light", 4);
    f.WriteEffect(f.dir / "..light", 5);
    f.WriteEffect(f.kind / "..light", 6);

    // The working folder holds its own effect.light with mode 2, so mode 1 shows that the lookup
    // used the kind folder.
    const WorkingDirectory cwd(elsewhere);
    const auto plain = f.StepsFor("effect");
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].mode, 1) << "the kind's folder, not the working directory";

    // Each Guid either leads outside the kind folder or is not a plain name. "." plus the ".light"
    // extension would name the "..light" files written above, and the 8-character string hides a
    // NUL after "effect".
    const std::string refused[] = {
        (elsewhere / "effect").string(),  // a full path without the extension
        "../up",
        "sub/effect",
        "..\\up",
        ".",
        "",
        std::string("effect\0x", 8),
    };
    for (const std::string& guid : refused)
        EXPECT_TRUE(f.StepsFor(guid).empty()) << guid;
}

TEST(Profiledata, UserEffectsAreTheRowsNamedEntriesEachWithWhyItCannotPlay)
{
    LightFixture f;
    using P = UserLightEffect::Problem;
    const auto config = f.kind / "mirva_light.config";
    // An empty file, a truncated object, a top-level array, a non-array LightInfo, and an entry
    // without a name all give nothing for row 0.
    for (const char* text : {"", "{", "[1, 2]", R"({"LightInfo": 3})", R"({"LightInfo": [[{"Guid": "x"}]]})"}) {
        WriteText(config, text);
        EXPECT_TRUE(UserLightEffects::ReadFile(config, 0).empty()) << text;
    }
    EXPECT_TRUE(UserLightEffects::ReadFile(f.kind / "none.config", 0).empty()) << "no configuration";

    f.WriteEffect(f.kind / "good.light", 2);
    WriteText(f.kind / "garbage.light", "not json");
    WriteText(f.kind / "empty.light", R"({"LEDEffectList": []})");
    // Row 0 has a single named entry without a Guid. Row 1 mixes a good file, a missing one, an
    // unparsable one, one with no steps, a path, an entry without a name and one with a non-string
    // name.
    WriteText(config, R"({"LightInfo": [[{"LightName": "first row"}],
        [{"LightName": "Sunset", "Guid": "good"}, {"LightName": "Gone", "Guid": "gone"},
         {"LightName": "Noise", "Guid": "garbage"}, {"LightName": "Nothing", "Guid": "empty"},
         {"LightName": "Away", "Guid": "../good"}, {"Guid": "good"}, {"LightName": 5, "Guid": "good"}]]})");
    const std::vector<UserLightEffect> expected = {
        {"Sunset", "good", P::None}, {"Gone", "gone", P::Missing}, {"Noise", "garbage", P::Unreadable},
        {"Nothing", "empty", P::Unreadable}, {"Away", "../good", P::NotAFileName}};
    EXPECT_EQ(UserLightEffects::ReadFile(config, 1), expected) << "entries without a name are left out";
    // The row 0 entry is listed even though it has no Guid.
    EXPECT_EQ(UserLightEffects::ReadFile(config, 0).size(), 1u) << "the row asked for";
    // A row past the end gives an empty list instead of failing.
    EXPECT_TRUE(UserLightEffects::ReadFile(config, 2).empty());
}

// The user's effects follow the built-in ones: the effect after the last
// built-in one is the row's first entry.
TEST(Profiledata, AUserEffectIsReadByItsPlaceAfterTheBuiltInEffects)
{
    LightFixture f;
    f.WriteEffect(f.kind / "a.light", 1);
    f.WriteEffect(f.kind / "b.light", 2);
    // Row 0 is empty and row 1 holds the user's effects a (mode 1) and b (mode 2).
    WriteText(f.kind / "mirva_light.config", R"({"LightInfo": [[], [{"LightName": "A", "Guid": "a"},
                                                              {"LightName": "B", "Guid": "b"}]]})");
    f.data.LoadLightConfig(f.kind / "mirva_light.config");
    struct Case { uint8_t effect; int mode; };
    // With arguments 10 and 1: effects 10 and 11 read a and b, and 12 is past the row's end, so it
    // gives no steps. Effects 0 and 1 also read a and b.
    for (const Case c : {Case{10, 1}, Case{11, 2}, Case{12, 0}, Case{1, 2}, Case{0, 1}}) {
        LightInfoRecord light;
        light.selectItem = c.effect;
        f.data.WriteLightInfo(light);
        const std::vector<CustomEffectStep> steps = f.data.ReadCustomEffect(10, 1);
        // Mode 0 here stands for an empty step list.
        EXPECT_EQ(steps.empty() ? 0 : steps[0].mode, c.mode) << int{c.effect};
    }
}

TEST(Profiledata, KeyboardCustomColoursFillMissingPositions)
{
    Fixture<CKeyboardProfiledata> f;
    f.Load(R"({"Device": [{"KeyList": []}]})");
    // Asking for group 2 with 3 colours creates the array up to index 2. Groups 0 and 1 stay null,
    // and group 2 gets three zeroed colours.
    EXPECT_EQ(f.data.ReadCustomLightColors(2, 3), std::vector<KeyColor>(3));
    const Json::Value groups = f.data.DeviceEntry()["CustomLightMode"]["LightColorInfo"];
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_TRUE(groups[0u].isNull());
    EXPECT_TRUE(groups[1u].isNull());
    ASSERT_EQ(groups[2u].size(), 3u);
    EXPECT_EQ(groups[2u][2u]["Alpha"].asInt(), 0);

    // A single colour is written to group 2, and its four components read back unchanged.
    f.data.WriteCustomLightColors({{1, 2, 3, 4}}, 2);
    EXPECT_EQ(f.data.ReadCustomLightColors(2, 3)[0], (KeyColor{1, 2, 3, 4}));
    f.data.WriteCustomLightGroup(5);
    EXPECT_EQ(f.data.ReadCustomLightGroup(), 5);

    f.data.WriteKeyboardSystem({1, 2, 3, 4, 5, 6});
    EXPECT_EQ(f.data.ReadKeyboardSystem(), (KeyboardSystemRecord{1, 2, 3, 4, 5, 6}));
    f.data.WriteAudioLighting({1, 2, 3, 4, 5, 6, 7, 1, 0});
    EXPECT_EQ(f.data.ReadAudioLighting(), (AudioLightRecord{1, 2, 3, 4, 5, 6, 7, 1, 0}));
}

// Every section holds a value of the wrong JSON type: reads give zeros and
// empty lists, writes replace the bad values, nothing throws.
TEST(Profiledata, MembersOfUnexpectedTypeReadAsAbsent)
{
    // Every section has the wrong JSON type or holds items of the wrong type, so each reader's
    // fallback is tested for all three device classes.
    const std::string hostile = R"({"Device": [{
        "KeyList": [7, "x", {"Assignment": "big", "DefaultAssignment": [1]}],
        "LightInfo": {"SelectItem": "9", "Light": {"a": 1}, "Red": 1e300},
        "LightList": "all",
        "DPIStages": {"StageActive": "2", "StageDPIs": {"0": 1}},
        "SystemStages": [1, 2],
        "ReportStages": 5,
        "CorrectInfo": [null, {"CorrectName": 5}],
        "SystemSetStages": "on",
        "EQHzValueInfo": [[], 5, {"x": 1}],
        "CustomEQNameInfo": [{"Name": 1}],
        "CustomEQHzValueInfo": "none",
        "AudioLightInfo": [],
        "CustomLightMode": {"CustomLightModeGroupIndex": "3", "LightColorInfo": [9, [null, 4]]}
    }]})";
    Fixture<CMouseProfiledata> mouse;
    mouse.Load(hostile);
    // Non-object items still count as keys, and the string Assignment packs to 0.
    EXPECT_EQ(mouse.data.ReadKeyList().size(), 3u);
    EXPECT_EQ(PackedAssignment(mouse.data.ReadKeyList()[2]), 0u);
    EXPECT_EQ(mouse.data.ReadLightInfo(), LightInfoRecord{});
    EXPECT_TRUE(mouse.data.ReadLightList().empty());
    EXPECT_TRUE(mouse.data.ReadDpiStages().empty());
    EXPECT_EQ(mouse.data.ReadMouseSystem(), MouseSystemRecord{});
    // The null item and the item with a numeric name both become records, and the name reads as
    // empty.
    ASSERT_EQ(mouse.data.ReadCorrectInfo().size(), 2u);
    EXPECT_TRUE(mouse.data.ReadCorrectInfo()[1].name.empty());
    // The writes replace the bad sections: StageDPIs becomes an array, and the number 5 under
    // ReportStages becomes an object.
    mouse.data.WriteDpiStages({DpiStage{1, 0, 5, 5, 1, 2, 3}});
    mouse.data.WriteMouseSystem({1, 1, 1, 1, 1, 1});
    mouse.data.WriteKeyList({Key(0x10, 1, 0)});
    mouse.data.Save();
    EXPECT_EQ(mouse.File()["Device"][0]["DPIStages"]["StageDPIs"][0]["StageDPIX"].asInt(), 5);
    EXPECT_EQ(mouse.File()["Device"][0]["ReportStages"]["StageActive"].asInt(), 1);

    Fixture<CHs6533Profiledata> headset;
    headset.Load(hostile);
    EXPECT_EQ(headset.data.ReadHeadsetSystem(), HeadsetSystemRecord{});
    // Slot 1 is an empty array and slot 2 is a number; both read as ten zeros, and the write to
    // slot 2 takes effect.
    EXPECT_EQ(headset.data.ReadEqBands(1), std::vector<int32_t>(10, 0));
    EXPECT_EQ(headset.data.ReadEqBands(2), std::vector<int32_t>(10, 0));
    // One item with a numeric Name reads as one empty name.
    EXPECT_EQ(headset.data.ReadCustomEqNames(), std::vector<std::wstring>{L""});
    EXPECT_EQ(headset.data.ReadCustomEqBands(0), std::vector<int32_t>(10, 0));
    headset.data.WriteEqBands(2, std::vector<int32_t>(10, 4));
    EXPECT_EQ(headset.data.ReadEqBands(2), std::vector<int32_t>(10, 4));

    Fixture<CKeyboardProfiledata> keyboard;
    keyboard.Load(hostile);
    EXPECT_EQ(keyboard.data.ReadAudioLighting(), AudioLightRecord{});
    EXPECT_EQ(keyboard.data.ReadKeyboardSystem(), KeyboardSystemRecord{});
    // The group number is the string "3", so it reads as 0.
    EXPECT_EQ(keyboard.data.ReadCustomLightGroup(), 0);
    EXPECT_EQ(keyboard.data.ReadCustomLightColors(0, 2), std::vector<KeyColor>(2));
    EXPECT_EQ(keyboard.data.ReadCustomLightColors(1, 2), std::vector<KeyColor>(2));
    EXPECT_EQ(keyboard.data.ReadCustomLightColors(1 << 30, 2), std::vector<KeyColor>(2))
        << "a group number from a damaged file does not grow the document";

    // A non-array Device, a Device holding a string, a top-level array and a top-level string all
    // count as having no device entry.
    for (const char* deviceless : {R"({"Device": 5})", R"({"Device": ["entry"]})", "[1, 2]", "\"text\""}) {
        Fixture<CBasicProfiledata> f;
        f.Load(deviceless);
        EXPECT_EQ(f.data.DeviceEntry()["LightInfo"]["Light"].asInt(), 3) << deviceless << " is seeded";
    }
}
