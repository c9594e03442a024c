/*
 * Runs the command-line tool through RunCli against a fresh data folder and checks its exit
 * status, its printed lines and the JSON files it leaves behind. Every call passes the folder's
 * data options first, so the calls within one test share a single data root and each sees what the
 * previous ones changed. Lines is for calls expected to succeed: it flags any nonzero status and
 * splits standard output into lines. Run is used where a refusal or its exit status is the point.
 */
#include "CliRun.h"
#include "ProfileTestSupport.h"

#include "profiles/JsonFile.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// gaming-device-cli on a fresh data root, with the shipped factory data.
struct CliFixture {
    CliFolder dir;
    std::filesystem::path root = dir.DataRoot();

    // The data options come first and the command's own arguments follow them, so every call reads
    // and writes the same fixture folder.
    CliRun Run(const std::vector<std::string>& args) const
    {
        std::vector<std::string> all = dir.DataOptions();
        all.insert(all.end(), args.begin(), args.end());
        return RunCli(all);
    }
    std::vector<std::string> Lines(const std::vector<std::string>& args) const
    {
        const CliRun r = Run(args);
        // EXPECT rather than ASSERT, so a failed run is reported and the test still compares
        // whatever output came back.
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<std::string> lines;
        std::istringstream in(r.out);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
};

} // namespace

TEST(ProfileCli, FirstListCreatesProfile1FromTheFactoryFile)
{
    CliFixture f;
    const auto lines = f.Lines({"profile", "mouse", "list"});
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_TRUE(lines[0].starts_with("0 * profile1 ")) << lines[0];
    // The prefix "0 * profile1 " is 13 characters, so the rest of the line is the profile's
    // identifier, which is also its file name under mouse.
    const std::string uuid = lines[0].substr(13);
    ASSERT_TRUE(IsTimeStampName(uuid)) << lines[0];
    const Json::Value profile = ReadJsonFile(f.root / "mouse" / (uuid + ".Json"));
    EXPECT_EQ(profile["profilename"].asString(), "profile1");
    EXPECT_EQ(profile["Device"][0]["KeyList"].size(), 11u);
    // The second run sees an existing list file and must reproduce the same line instead of
    // creating another profile.
    EXPECT_EQ(f.Lines({"profile", "mouse", "list"}), lines) << "the second run reads the same list";
}

TEST(ProfileCli, ProfileOperations)
{
    CliFixture f;
    // Add prints the new name and selects it, which is why the following rename acts on profile2.
    EXPECT_EQ(f.Lines({"profile", "keyboard", "add"}), std::vector<std::string>{"profile2"});
    EXPECT_EQ(f.Lines({"profile", "keyboard", "rename", "Game"}), std::vector<std::string>{"result 1"})
        << "the add marked profile2 selected";
    // Result 0 means the name is taken: profile1 holds it, ignoring case. Result 2 is a blank
    // name. Neither call changes "Game".
    EXPECT_EQ(f.Lines({"profile", "keyboard", "rename", "PROFILE1"}), std::vector<std::string>{"result 0"});
    EXPECT_EQ(f.Lines({"profile", "keyboard", "rename", "  "}), std::vector<std::string>{"result 2"});
    EXPECT_EQ(f.Lines({"profile", "keyboard", "copy"}), std::vector<std::string>{"Game copy"});

    const auto exported = f.dir / "game.json";
    f.Lines({"profile", "keyboard", "export", exported.string()});
    EXPECT_EQ(ReadJsonFile(exported)["profilename"].asString(), "Game");
    // An import is named after the file's stem and not after the name stored inside the file.
    EXPECT_EQ(f.Lines({"profile", "keyboard", "import", exported.string()}), std::vector<std::string>{"game(1)"})
        << "\"game\" is taken by \"Game\"";

    f.Lines({"profile", "keyboard", "select", "0"});
    // In the listing "*" marks the selected profile and "-" marks the others.
    const auto list = f.Lines({"profile", "keyboard", "list"});
    ASSERT_EQ(list.size(), 4u);
    EXPECT_TRUE(list[0].starts_with("0 * profile1 "));
    EXPECT_TRUE(list[1].starts_with("1 - Game "));
    EXPECT_TRUE(list[2].starts_with("2 - Game copy "));
    EXPECT_TRUE(list[3].starts_with("3 - game(1) "));

    // Delete acts on the selected profile1, leaving three.
    f.Lines({"profile", "keyboard", "delete"});
    EXPECT_EQ(f.Lines({"profile", "keyboard", "list"}).size(), 3u);
    f.Lines({"profile", "keyboard", "reset"});

    WriteText(f.dir / "plain.json", R"({"Device": []})");
    const CliRun refused = f.Run({"profile", "keyboard", "import", (f.dir / "plain.json").string()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("not a profile file"), std::string::npos);
    // Exit status 2 covers an index past the three remaining profiles and an unknown device kind.
    EXPECT_EQ(f.Run({"profile", "keyboard", "select", "9"}).status, 2);
    EXPECT_EQ(f.Run({"profile", "lamp", "list"}).status, 2);
}

TEST(ProfileCli, MacroOperationsAndDeletionAcrossProfiles)
{
    CliFixture f;
    EXPECT_EQ(f.Lines({"macro", "mouse", "add"}), std::vector<std::string>{"macro_1"});
    EXPECT_EQ(f.Lines({"macro", "mouse", "add"}), std::vector<std::string>{"macro_2"});
    // Index 1 is macro_2. The name MACRO_1 clashes with macro_1 ignoring case, so the rename is
    // refused with result 0.
    EXPECT_EQ(f.Lines({"macro", "mouse", "rename", "1", "MACRO_1"}), std::vector<std::string>{"result 0"});
    EXPECT_EQ(f.Lines({"macro", "mouse", "rename", "1", "Jump"}), std::vector<std::string>{"result 1"});

    WriteText(f.dir / "in.mac", R"({"Events": [{"Type": 1, "Action": "up", "Button": 1, "Delay": "70000"},
        {"Type": 4, "Action": "down", "Button": 3, "Delay": 5}]})");
    // The rename freed macro_2, so the import takes that name and lands at index 2.
    EXPECT_EQ(f.Lines({"macro", "mouse", "import", (f.dir / "in.mac").string()}), std::vector<std::string>{"macro_2"});
    // A delay beyond 16 bits is the longest pause, not 4464 ms.
    EXPECT_EQ(f.Lines({"macro", "mouse", "pack", "2"}), (std::vector<std::string>{"FF FF 01 01", "05 00 84 03"}));
    f.Lines({"macro", "mouse", "export", "2", (f.dir / "out.mac").string()});
    const Json::Value exported = ReadJsonFile(f.dir / "out.mac");
    // The export writes the clamped delay as a string, so the clamp reaches the saved file as well
    // as the packed bytes.
    EXPECT_EQ(exported["Events"][0]["Delay"].asString(), "65535");
    EXPECT_EQ(exported["Events"][1]["Delay"].asString(), "5");

    const auto macros = f.Lines({"macro", "mouse", "list"});
    ASSERT_EQ(macros.size(), 3u);
    EXPECT_TRUE(macros[1].starts_with("1 Jump "));

    // Two profiles, each with keys on macros 1 and 2.
    f.Lines({"profile", "mouse", "add"});
    const auto profiles = f.Lines({"profile", "mouse", "list"});
    ASSERT_EQ(profiles.size(), 2u);
    const auto folder = f.root / "mouse";
    std::vector<std::filesystem::path> files;
    for (const auto& line : profiles)
        files.push_back(folder / (line.substr(line.rfind(' ') + 1) + ".Json"));
    for (const auto& file : files) {
        Json::Value p = ReadJsonFile(file);
        // Key 0 points at macro 1 and key 1 at macro 2, in both profile files.
        p["Device"][0]["KeyList"][0]["Assignment"] = 0x700100;
        p["Device"][0]["KeyList"][1]["Assignment"] = 0x710200;
        StoreJsonFile(file, p);
    }

    // Without --yes the call exits 2 and deletes nothing: Jump is still there for the next call to
    // delete.
    EXPECT_EQ(f.Run({"macro", "mouse", "delete", "1"}).status, 2) << "needs --yes";
    EXPECT_EQ(f.Lines({"macro", "mouse", "delete", "1", "--yes"}), std::vector<std::string>{"deleted Jump"});
    for (const auto& file : files) {
        const Json::Value keys = ReadJsonFile(file)["Device"][0]["KeyList"];
        // In every profile, not only the selected one, the key on the deleted macro returns to its
        // default. The key on macro 2 now holds 0x710100, following its macro down one place.
        EXPECT_EQ(keys[0]["Assignment"].asInt(), keys[0]["DefaultAssignment"].asInt()) << file;
        EXPECT_EQ(keys[1]["Assignment"].asInt(), 0x710100) << file;
    }
    EXPECT_EQ(f.Lines({"macro", "mouse", "list"}).size(), 2u);
}

// The command line imports through the same check as the window.
TEST(ProfileCli, MacroImportRefusesWhatIsNoMacro)
{
    CliFixture f;
    // Builds a macro document containing count identical key-down events.
    const auto events = [](int count) {
        std::string text = R"({"Events": [)";
        for (int i = 0; i < count; ++i)
            text += std::string(i ? "," : "") + R"({"Type":10,"Action":"down","Button":4})";
        return text + "]}";
    };
    struct Case {
        const char* name;
        std::string content;
        const char* says;
    } cases[] = {
        {"array", "[1,2,3]", "not a macro file"},
        {"many", events(4001), "more than 4000 events"},
        {"hundred_thousand", events(100000), "larger than a macro file"},
        {"huge", std::string(2 * 1024 * 1024, ' '), "larger than a macro file"},
        {"hostile_type", R"({"Events": [{"Type": 9223372036854775808, "Action": "down", "Button": 1}]})",
         "an event this program does not know"},
    };
    // Each file is refused with status 1 and its own message. The list must still be empty
    // afterwards, so one case cannot hide behind another's import. The 100000-event file gets the
    // size message rather than the count message, which shows the size check runs first.
    for (const Case& c : cases) {
        const auto file = f.dir / (std::string(c.name) + ".mac");
        WriteText(file, c.content);
        const CliRun r = f.Run({"macro", "mouse", "import", file.string()});
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.name << ": " << r.err;
        EXPECT_TRUE(f.Lines({"macro", "mouse", "list"}).empty()) << c.name;
    }
}
