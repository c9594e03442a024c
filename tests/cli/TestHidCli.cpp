// Runs the built gaming-device-cli against the emulator.
#include "CliRun.h"
#include "NotAFile.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

TEST(HidCli, ListShowsEverySupportedInterfaceInSlotOrder)
{
    // Rows come out in slot order, not in the order the products were given to --simulate. Slot
    // numbers skip the rows no product fills, so 2, 3 and 6 to 9 are absent here.
    const CliRun run = RunCliLine("--simulate headset,keyboard-receiver,mouse list");
    ASSERT_EQ(run.status, 0) << run.err;
    // A lone keyboard receiver looks like the keyboard: the first free keyboard rows take it.
    EXPECT_EQ(run.out,
              "0 1 0 320f:0000 sim:keyboard-receiver#vid_320f&pid_0000&mi_01&col04\n"
              "1 1 255 320f:0000 sim:keyboard-receiver#vid_320f&pid_0000&mi_01&col03\n"
              "4 2 0 320f:221c sim:mouse#vid_320f&pid_221c&mi_01&col04\n"
              "5 2 255 320f:221c sim:mouse#vid_320f&pid_221c&mi_01&col03\n"
              "10 7 0 0c76:1630 sim:headset#vid_0c76&pid_1630&mi_03\n");
}

TEST(HidCli, RawReadPrintsResultAndData)
{
    struct Case {
        const char* args;
        // The number of data bytes the command reads, each printed as two characters.
        size_t dataBytes;
    };
    const Case cases[] = {
        {"--simulate mouse raw mouse CMD_READ_INFO", 34},
        {"--simulate mouse-receiver raw mouse-receiver CMD_READ_PARAMS 30 0x10", 30},
        {"--simulate keyboard,keyboard-receiver raw keyboard-receiver CMD_READ_POWER 4 0", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const CliRun run = RunCliLine(c.args);
        EXPECT_EQ(run.status, 0) << run.err;
        std::istringstream lines(run.out);
        std::string result;
        std::string data;
        std::getline(lines, result);
        std::getline(lines, data);
        EXPECT_EQ(result, "result 1");
        ASSERT_TRUE(data.starts_with("data ")) << run.out;
        // For example, 34 bytes print as 68 characters after the "data " prefix.
        EXPECT_EQ(data.size() - 5, 2 * c.dataBytes);
    }
}

TEST(HidCli, RawReportsDeviceResults)
{
    const CliRun page = RunCliLine("--simulate mouse raw mouse CMD_WRITE_KEYMAP 1 0102");
    // A device result other than 1 exits with status 1 and still prints the result.
    EXPECT_EQ(page.status, 1);
    EXPECT_EQ(page.out, "result -201\n");
    const CliRun link = RunCliLine("--simulate mouse raw mouse CMD_LINK_STATUS");
    EXPECT_EQ(link.status, 0);
    EXPECT_EQ(link.out, "result 1\n");
    const CliRun absent = RunCliLine("--simulate mouse raw keyboard CMD_CONFIG_BEGIN");
    EXPECT_EQ(absent.status, 1);
    // A target that is not simulated also exits 1, with a message on stderr.
    EXPECT_NE(absent.err.find("no keyboard"), std::string::npos);
}

TEST(HidCli, SlowAndFaultyEmulatedLink)
{
    struct Case {
        const char* args;
        const char* out;
    };
    const Case cases[] = {
        {"--simulate mouse --sim-latency 100 raw mouse CMD_CONFIG_BEGIN", "result 1\n"},
        // The reply comes after the channel's two reads of at most 1000 ms each by cable.
        {"--simulate mouse --sim-latency 2500 raw mouse CMD_READ_INFO", "result 0\n"},
        {"--simulate mouse --sim-fault CMD_READ_INFO:1:0xFF raw mouse CMD_READ_INFO", "result -102\n"},
        {"--simulate mouse --sim-fault 3:1:0xFE raw mouse CMD_READ_INFO", "result -103\n"},
        {"--simulate mouse --sim-fault CMD_READ_INFO:1:none raw mouse CMD_READ_INFO", "result 0\n"},
        // Another command's fault leaves this one alone.
        {"--simulate mouse --sim-fault CMD_READ_PARAMS:5:0xFF raw mouse CMD_CONFIG_BEGIN", "result 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const CliRun run = RunCliLine(c.args);
        EXPECT_EQ(run.out, c.out) << run.err;
        // The exit status is 0 exactly when the result is 1. Timeouts (result 0) and injected
        // fault statuses exit 1.
        EXPECT_EQ(run.status, std::string(c.out) == "result 1\n" ? 0 : 1);
    }
}

TEST(HidCli, BadEmulatedLinkOptionsAreRefusedWithTheirUsage)
{
    struct Case {
        const char* args;
        const char* says;
    };
    const Case cases[] = {
        {"--simulate mouse --sim-latency abc list", "--sim-latency wants milliseconds"},
        {"--simulate mouse --sim-latency -5 list", "--sim-latency wants milliseconds"},
        {"--simulate mouse --sim-fault CMD_NOPE:1:none list", "\"CMD_NOPE\" is not a device command"},
        {"--simulate mouse --sim-fault CMD_READ_INFO:-2:none list", "COUNT must be"},
        {"--simulate mouse --sim-fault CMD_READ_INFO:1:bad list", "STATUS must be"},
        {"--simulate mouse --sim-fault CMD_READ_INFO list", "CMD:COUNT:STATUS"},
        {"--sim-latency 20 list", "give them with --simulate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const CliRun run = RunCliLine(c.args);
        // Bad link options are usage errors (status 2), and every message repeats the --sim-fault
        // usage.
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty());
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("--sim-fault CMD:COUNT:STATUS"), std::string::npos) << run.err;
    }
}

TEST(HidCli, BadArgumentsExitWithTwo)
{
    const char* cases[] = {
        "--simulate mouse raw",
        "--simulate mouse raw trackball CMD_READ_INFO",
        "--simulate mouse raw mouse CMD_UNKNOWN",
        "--simulate mouse raw mouse CMD_READ_PARAMS 10",
        "--simulate mouse raw mouse CMD_READ_PARAMS ten 0",
        "--simulate mouse raw mouse CMD_READ_POWER 57 0",
        "--simulate mouse raw mouse CMD_WRITE_PARAMS 0 abc",
        "--simulate mouse raw mouse CMD_WRITE_SHOOT 0g",
        "--simulate mouse list extra",
    };
    // Status 2 separates argument errors from device failures, which exit 1. Nothing is printed on
    // stdout.
    for (const char* args : cases) {
        SCOPED_TRACE(args);
        const CliRun run = RunCliLine(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty());
        EXPECT_FALSE(run.err.empty());
    }
}

// A pipe there would stop the command for ever, a link to /dev/zero would
// fill the memory: the command says why it cannot use it and leaves it.
TEST(HidCli, AStateFileThatIsNotAFileIsRefusedWithTheReasonAndLeftAsItIs)
{
    TempFolder folder("gd-cli-state");
    // Each case gets its own file name, so one case's leftovers cannot affect another's.
    for (size_t i = 0; i < std::size(kNotAFileCases); ++i) {
        const NotAFileCase& c = kNotAFileCases[i];
        SCOPED_TRACE(c.what);
        const std::filesystem::path file = folder / ("case" + std::to_string(i) + ".state");
        // 64 << 20 is 64 MiB, made sparse by resize_file.
        ASSERT_NO_FATAL_FAILURE(MakeNotAFile(file, c.kind, 64 << 20));
        // Taken before the run, so the check afterwards shows the path was left as it was.
        const std::string before = WhatIsAt(file);
        const CliRun run = RunCli({"--simulate", "mouse", "--sim-state", file.string(), "list"});
        // A missing state file is no error: the command creates the file when it saves state at
        // the end.
        if (c.kind == NotAFile::Missing) {
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_TRUE(WhatIsAt(file).starts_with("file of")) << "the state is saved at the end";
            continue;
        }
        EXPECT_EQ(run.status, 2) << run.err;
        // An oversized file gets its own message. The other kinds are refused as not a state file.
        EXPECT_NE(run.err.find(c.kind == NotAFile::TooLarge ? "larger than" : "not a state file"), std::string::npos)
            << run.err;
        EXPECT_EQ(WhatIsAt(file), before);
    }
}

} // namespace
