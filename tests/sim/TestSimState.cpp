/*
 * Tests the emulator's state file through SimHidBackend and HidBackendChoice. It covers a save and
 * load round trip, and refusal of malformed, oversized or wrongly shaped files without changing
 * any memory. It also covers partial loads and the start-up path that moves a damaged or
 * non-regular state file aside and runs on fresh memories. Each test works in its own temporary
 * folder made by the fixture and writes its input files there with Write. The two set-aside tests
 * reset the FileNotices singleton before adding a listener and again at the end.
 */
#include "NotAFile.h"
#include "platform/FileNotices.h"
#include "sim/SimStateFile.h"
#include "sim/HidBackendChoice.h"
#include "sim/SimHidBackend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

class SimStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name make the folder distinct per test and per run, so tests
        // running in separate processes do not share files.
        folder = std::filesystem::temp_directory_path()
                 / ("gd-sim-state-" + std::to_string(::getpid()) + "-"
                    + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Writes the text in binary mode so the bytes land exactly as given. The temporary stream
    // closes at the end of the statement, so the file is complete before the path is returned.
    std::string Write(const std::string& name, const std::string& text)
    {
        const auto path = (folder / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::filesystem::path folder;
};

TEST_F(SimStateTest, RoundTripKeepsEveryMemory)
{
    const auto file = (folder / "state.json").string();
    std::vector<uint8_t> keys;
    {
        // The first backend lives only in this block, so every value checked after it can only
        // come from the saved file.
        SimHidBackend sim;
        // Two bytes at offset 5 fill offsets 5 and 6. The checks below read offset 6 through Mouse
        // and the KeyColors byte through KeyboardReceiver, so the test expects a receiver and its
        // device to share one memory.
        sim.Memory(SimProductKind::MouseReceiver).Write(SimRegion::Params, 5, std::vector<uint8_t>{7, 7}.data(), 2);
        auto& colors = sim.Memory(SimProductKind::Keyboard);
        colors.Write(SimRegion::KeyColors, 4095, std::vector<uint8_t>{0xEE}.data(), 1);
        sim.Memory(SimProductKind::Headset).Write(SimRegion::Lights, 0, std::vector<uint8_t>{0x11}.data(), 1);
        // An area that was never written must also keep its default contents through the round
        // trip.
        keys = sim.Memory(SimProductKind::Keyboard).Bytes(SimRegion::Keymap);
        std::string error;
        ASSERT_TRUE(sim.SaveState(file, &error)) << error;
    }
    // A successful save must leave no ".tmp" file beside the state.
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
    // Built with only the mouse, yet the load must still restore the keyboard and headset memories
    // the file names.
    SimHidBackend sim({SimProductKind::Mouse});
    std::string error;
    ASSERT_TRUE(sim.LoadState(file, &error)) << error;
    EXPECT_EQ(sim.Memory(SimProductKind::Mouse).At(SimRegion::Params, 6), 7);
    EXPECT_EQ(sim.Memory(SimProductKind::KeyboardReceiver).At(SimRegion::KeyColors, 4095), 0xEE);
    EXPECT_EQ(sim.Memory(SimProductKind::Headset).At(SimRegion::Lights, 0), 0x11);
    EXPECT_EQ(sim.Memory(SimProductKind::Keyboard).Bytes(SimRegion::Keymap), keys);
}

TEST_F(SimStateTest, CorruptOrHostileFilesAreRefusedAndChangeNothing)
{
    // 2048 hexadecimal digits decode to 1024 bytes, used as the valid first area of the "half
    // good" case.
    const std::string params1024(2048, 'a');
    struct Case {
        const char* name;
        std::string text;
        const char* inError;
    };
    // The mouse's power area is 6 bytes, so "0000" decodes to 2 and is refused, and 11 digits
    // cannot form whole bytes. "huge" is 2 << 20, that is 2097152 spaces, and must be refused as
    // too large.
    const Case cases[] = {
        {"not json", "{ \"version\": 1, \"memories\": ", "not valid JSON"},
        {"array root", "[1, 2, 3]", "state object"},
        {"no version", R"({"memories": {}})", "version"},
        {"other version", R"({"version": 2, "memories": {}})", "version"},
        {"version as text", R"({"version": "1", "memories": {}})", "version"},
        {"memories not an object", R"({"version": 1, "memories": []})", "memories"},
        {"unknown product", R"({"version": 1, "memories": {"toaster": {}}})", "toaster"},
        {"unknown area", R"({"version": 1, "memories": {"mouse": {"flash": "00"}}})", "flash"},
        {"area the product lacks", R"({"version": 1, "memories": {"mouse": {"ledmap": "00"}}})", "ledmap"},
        {"wrong size", R"({"version": 1, "memories": {"mouse": {"power": "0000"}}})", "2 bytes, not 6"},
        {"not hex", R"({"version": 1, "memories": {"mouse": {"power": "zz0000000000"}}})", "hexadecimal"},
        {"odd length", R"({"version": 1, "memories": {"mouse": {"power": "00000000000"}}})", "hexadecimal"},
        {"number area", R"({"version": 1, "memories": {"mouse": {"power": 5}}})", "hexadecimal"},
        {"duplicate key", R"({"version": 1, "version": 1, "memories": {}})", "not valid JSON"},
        {"deep nesting", std::string(100000, '['), "not valid JSON"},
        {"huge", std::string(2 << 20, ' '), "larger"},
        // Valid first area, bad second one: nothing may be applied.
        {"half good", R"({"version": 1, "memories": {"mouse": {"params": ")" + params1024 + R"(", "power": "00"}}})",
         "power"},
    };
    SimHidBackend sim;
    // These are the mouse params before any load; after every refused file, including the half
    // good one, they must be unchanged.
    const auto before = sim.Memory(SimProductKind::Mouse).Bytes(SimRegion::Params);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        // Every case reuses the name "bad.json", and Write overwrites the previous contents.
        EXPECT_FALSE(sim.LoadState(Write("bad.json", c.text), &error));
        EXPECT_NE(error.find(c.inError), std::string::npos) << error;
    }
    EXPECT_EQ(sim.Memory(SimProductKind::Mouse).Bytes(SimRegion::Params), before);

    std::string error;
    EXPECT_FALSE(sim.LoadState((folder / "missing.json").string(), &error));
    EXPECT_NE(error.find("cannot be opened"), std::string::npos) << error;
    // SaveState does not create missing folders, so a path below a folder that does not exist is
    // refused.
    EXPECT_FALSE(sim.SaveState((folder / "no-such-folder" / "state.json").string(), &error));
    EXPECT_NE(error.find("cannot be written"), std::string::npos) << error;
}

TEST_F(SimStateTest, PartialFileLoadsOnlyWhatItNames)
{
    SimHidBackend sim;
    const auto keys = sim.Memory(SimProductKind::Mouse).Bytes(SimRegion::Keymap);
    std::string error;
    ASSERT_TRUE(sim.LoadState(Write("power.json", R"({"version": 1, "memories": {"mouse": {"power": "010203040506"}}})"),
                              &error))
        << error;
    EXPECT_EQ(sim.Memory(SimProductKind::Mouse).Bytes(SimRegion::Power), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(sim.Memory(SimProductKind::Mouse).Bytes(SimRegion::Keymap), keys);
}

// The desktop program's start: a damaged state file is moved aside and the
// emulator runs with fresh memories; an unreadable one still stops it.
TEST_F(SimStateTest, ADamagedStateFileIsKeptAsideAndTheEmulatorStartsFresh)
{
    const std::string damaged = "{ \"version\": 1, \"memories\": { \"mouse\": { \"params\": \"0a0b";
    const std::string file = Write("demo.state", damaged);
    // The listener captures a local vector by reference, and the Reset at the end of the test runs
    // while that vector still exists.
    FileNotices::Instance().Reset();
    std::vector<FileNotice> heard;
    FileNotices::Instance().AddListener([&heard](const FileNotice& n) { heard.push_back(n); });

    // The sixth field, false here, is the option the failure message names. Without it Start
    // refuses the damaged file and no notice is sent.
    HidBackendChoice refusing({"mouse", file, 0, 0, {}, false, ""});
    std::string error;
    EXPECT_FALSE(refusing.Start(&error)) << "without the option the file is refused";
    EXPECT_TRUE(heard.empty());

    HidBackendChoice choice({"mouse", file, 0, 0, {}, true, ""});
    // Start succeeds yet still fills error with the parse failure, which the next line checks.
    ASSERT_TRUE(choice.Start(&error)) << error;
    EXPECT_NE(error.find("not valid JSON"), std::string::npos) << error;
    // The first file set aside gets the suffix ".damaged-1". It must hold the damaged bytes
    // unchanged, and nothing may remain at the original path.
    const std::string aside = file + ".damaged-1";
    std::ifstream kept(aside, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), damaged);
    EXPECT_FALSE(std::filesystem::exists(file));
    // The emulator must run on the same memories a freshly built backend has.
    EXPECT_EQ(choice.Simulator()->Memory(SimProductKind::Mouse).Bytes(SimRegion::Params),
              SimHidBackend().Memory(SimProductKind::Mouse).Bytes(SimRegion::Params));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].kind, FileNotice::Kind::EmulatorStateReset);
    EXPECT_EQ(heard[0].keptAs, aside);
    // Finish saves the state to the original path, which must then load cleanly.
    ASSERT_TRUE(choice.Finish(&error)) << error;
    EXPECT_TRUE(SimHidBackend().LoadState(file, &error)) << "a good state is saved at the end: " << error;

    // A second damaged file does not replace the first one kept.
    Write("demo.state", "garbage");
    std::string keptAs;
    SimHidBackend sim;
    // ".damaged-1" is already taken, so the second damaged file goes to ".damaged-2", and
    // LoadStateOrSetAside still returns true.
    ASSERT_TRUE(sim.LoadStateOrSetAside(file, &keptAs, &error));
    EXPECT_EQ(keptAs, file + ".damaged-2");

    // A path that cannot be opened (below a file) is refused, and nothing is moved.
    const std::string plain = Write("plain", "x");
    // A path through a regular file cannot be opened. That is refused rather than set aside, and
    // the plain file stays as it was.
    EXPECT_FALSE(sim.LoadStateOrSetAside(plain + "/inside", &keptAs, &error));
    EXPECT_NE(error.find("cannot be opened"), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::is_regular_file(plain));
    FileNotices::Instance().Reset();
}

// A pipe or a device is never read (it would wait or never end), nor a file
// larger than any state: the desktop program keeps it aside as it is and
// starts fresh, the command line refuses it (see HidCli).
TEST_F(SimStateTest, WhatIsNotAStateFileIsKeptAsideAsItIsAndTheEmulatorStartsFresh)
{
    for (size_t i = 0; i < std::size(kNotAFileCases); ++i) {
        const NotAFileCase& c = kNotAFileCases[i];
        SCOPED_TRACE(c.what);
        // The case index names each file, so no case meets another's leftovers.
        const std::string file = (folder / ("case" + std::to_string(i) + ".state")).string();
        // The size given to MakeNotAFile is one byte over SimStateFile::kMaxFileSize.
        ASSERT_NO_FATAL_FAILURE(MakeNotAFile(file, c.kind, SimStateFile::kMaxFileSize + 1));
        // Compared after the plain load to show the path was left as it was, and after Start to
        // show the set-aside copy matches it.
        const std::string before = WhatIsAt(file);

        std::string error;
        EXPECT_FALSE(SimHidBackend().LoadState(file, &error));
        EXPECT_EQ(WhatIsAt(file), before);

        HidBackendChoice choice({"mouse", file, 0, 0, {}, true, ""});
        ASSERT_TRUE(choice.Start(&error)) << error;
        // A missing path has nothing to set aside. Only the other kinds must report "not loaded"
        // and reappear unchanged at ".damaged-1".
        if (c.kind != NotAFile::Missing) {
            EXPECT_NE(error.find("not loaded"), std::string::npos) << error;
            EXPECT_EQ(WhatIsAt(file + ".damaged-1"), before);
        }
        ASSERT_TRUE(choice.Finish(&error)) << error;
        EXPECT_TRUE(SimHidBackend().LoadState(file, &error)) << "a good state is saved at the end: " << error;
    }
    FileNotices::Instance().Reset();
}

} // namespace
