/*
 * Tests the audio light style file. Read parses one file into an AudioStyleSet, bringing
 * out-of-range numbers into range and filling empty names. Load prefers the user's file in the
 * given root, falls back to the shipped copy and writes that copy over the user's file, and gives
 * BuiltIn when neither can be read. Store writes a set that Load then returns unchanged.
 */
#include "ProfileTestSupport.h"

#include "platform/JsonText.h"
#include "profiles/AudioStyleFile.h"
#include "profiles/JsonFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

constexpr const char* kFile = AudioStyleFile::kFileName;

struct Folders {
    TempFolder root{"gd-audio-root"};
    std::filesystem::path UserFile() const { return root / kFile; }
};

// The user's file with one member of "AudioLightInfo" replaced.
std::string UserFileWith(const char* key, const Json::Value& value)
{
    // The file starts from a valid built-in set, renamed so it differs from the defaults. Only the
    // one replaced key can then make the file unusable or be corrected.
    AudioStyleSet set = AudioStyleFile::BuiltIn();
    set.names[0] = "Mine";
    Json::Value document = AudioStyleFile::ToJson(set);
    document["AudioLightInfo"][key] = value;
    return StyledJsonText(document);
}

} // namespace

TEST(AudioStyleFile, TheShippedFileReads)
{
    const std::optional<AudioStyleSet> shipped = AudioStyleFile::Read(SourceDefaultData() / kFile);
    ASSERT_TRUE(shipped);
    // Group four, every level 9: the music shows the colours as chosen until the user picks a group.
    EXPECT_EQ(shipped->selected, 3);
    EXPECT_EQ(shipped->names, AudioStyleFile::DefaultNames());
    EXPECT_EQ(shipped->levels[0], (std::array<uint8_t, 3>{9, 0, 0}));
    EXPECT_EQ(shipped->levels[3], (std::array<uint8_t, 3>{9, 9, 9}));
}

TEST(AudioStyleFile, AnUnusableUserFileGivesWayToTheShippedCopyWhichReplacesIt)
{
    const AudioStyleSet shipped = *AudioStyleFile::Read(SourceDefaultData() / kFile);
    struct Case { const char* what; std::string text; };
    const Case cases[] = {
        {"missing", ""},
        {"not JSON", "{\"AudioLightInfo\": {"},
        {"huge", std::string(AudioStyleFile::kMaxFileBytes + 1, ' ') + "{}"},
        {"no object", "[1, 2, 3]"},
        {"section of the wrong type", "{\"AudioLightInfo\": [0]}"},
        {"group chosen as text", UserFileWith("nAudioStyle", "two")},
        {"name as a number", UserFileWith("nStyleName2", 5)},
        {"level as text", UserFileWith("nStyleR0", "9")},
        {"level as a flag", UserFileWith("nStyleB3", true)},
        {"level as an object", UserFileWith("nStyleG1", Json::Value(Json::objectValue))},
    };
    for (const Case& c : cases) {
        Folders folders;
        if (std::string(c.what) != "missing")
            WriteText(folders.UserFile(), c.text);
        // Each case makes Load return the shipped set: a file over kMaxFileBytes, a wrong JSON
        // shape, or one member of the wrong type. The second check shows that Load also wrote the
        // shipped copy in its place.
        EXPECT_EQ(AudioStyleFile::Load(folders.root.Path(), SourceDefaultData()), shipped) << c.what;
        EXPECT_EQ(AudioStyleFile::Read(folders.UserFile()), shipped) << c.what << ": the copy replaced it";
    }
}

TEST(AudioStyleFile, NumbersOutOfRangeAreBroughtInAndEmptyNamesBecomeTheDefaults)
{
    struct Case { const char* key; Json::Value value; std::function<bool(const AudioStyleSet&)> check; };
    // Out-of-range values are brought in, not rejected. The group 7 becomes 3 and -2 becomes 0.
    // Levels are held to 0 to 9, so both 200 and 2^63 give 9. Empty or null names take their
    // slot's default. A 300-byte name ending in a two-byte character is cut to kMaxNameBytes bytes
    // of x.
    const Case cases[] = {
        {"nAudioStyle", 7, [](const AudioStyleSet& s) { return s.selected == 3; }},
        {"nAudioStyle", -2, [](const AudioStyleSet& s) { return s.selected == 0; }},
        {"nStyleR0", -4, [](const AudioStyleSet& s) { return s.levels[0][0] == 0; }},
        {"nStyleG2", 200, [](const AudioStyleSet& s) { return s.levels[2][1] == 9; }},
        {"nStyleB1", Json::Value(Json::UInt64(1) << 63), [](const AudioStyleSet& s) { return s.levels[1][2] == 9; }},
        {"nStyleName3", "", [](const AudioStyleSet& s) { return s.names[2] == "第三组"; }},
        {"nStyleName4", Json::Value(), [](const AudioStyleSet& s) { return s.names[3] == "第四组"; }},
        {"nStyleName1", std::string(300, 'x') + "é",
         [](const AudioStyleSet& s) { return s.names[0] == std::string(AudioStyleFile::kMaxNameBytes, 'x'); }},
    };
    for (const Case& c : cases) {
        Folders folders;
        WriteText(folders.UserFile(), UserFileWith(c.key, c.value));
        const std::optional<AudioStyleSet> set = AudioStyleFile::Read(folders.UserFile());
        ASSERT_TRUE(set) << c.key;
        EXPECT_TRUE(c.check(*set)) << c.key;
    }
}

TEST(AudioStyleFile, SettingsAreStoredAndReadBackWithoutTheShippedFileThereIsTheBuiltInSet)
{
    Folders folders;
    AudioStyleSet set = AudioStyleFile::BuiltIn();
    set.selected = 2;
    set.names = {"Bass", "第二组", "Treble", "Night"};
    set.levels[2] = {1, 2, 3};
    ASSERT_TRUE(AudioStyleFile::Store(folders.root.Path(), set));
    EXPECT_EQ(AudioStyleFile::Load(folders.root.Path(), SourceDefaultData()), set);

    Folders empty;
    TempFolder noDefaults{"gd-audio-none"};
    // A defaults folder without the file, together with no user file, gives BuiltIn. The next line
    // shows that no user file is created from it.
    EXPECT_EQ(AudioStyleFile::Load(empty.root.Path(), noDefaults.Path()), AudioStyleFile::BuiltIn());
    EXPECT_FALSE(std::filesystem::exists(empty.UserFile())) << "nothing written when nothing could be read";
}
