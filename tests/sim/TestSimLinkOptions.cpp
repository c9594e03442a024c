/*
 * Tests the text options from which the programs build their emulator. ParseFault reads
 * "CMD:COUNT:STATUS" into a fault, ParseLatency reads a millisecond delay, and CommandCode maps
 * protocol command names to codes. The backend tests start a HidBackendChoice from such options.
 * They check that the products record no trace, that each reply comes late by the latency, and
 * that faults hit the next COUNT commands of their code on each product separately.
 */
#include "SimClient.h"

#include "sim/HidBackendChoice.h"
#include "sim/SimHidBackend.h"
#include "sim/SimLinkOptions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

using namespace simtest;

namespace {

TEST(SimLinkOptions, FaultText)
{
    struct Case {
        const char* text;
        bool ok;
        uint8_t command = 0;
        uint32_t count = 0;
        SimFaultKind kind = SimFaultKind::NoReply;
        uint8_t status = 0;
        const char* says = "";
    };
    // A command is a CMD_ name or a number in decimal or 0x form from 1 to 255. COUNT must be at
    // least 1. STATUS is "none" for no reply, or a value from 1 to 255. For example,
    // "0x1b:0x10:0x42" gives kCmdReadLedMap, count 16, status 0x42. Lowercase names, three-part
    // mismatches and "None" are refused with the error text shown.
    const Case cases[] = {
        {"CMD_LINK_STATUS:1000:none", true, kCmdLinkStatus, 1000, SimFaultKind::NoReply},
        {"CMD_READ_INFO:1:0xFF", true, kCmdReadInfo, 1, SimFaultKind::Status, 0xFF},
        {"CMD_WRITE_PARAMS:3:254", true, kCmdWriteParams, 3, SimFaultKind::Status, 0xFE},
        {"0x1b:0x10:0x42", true, kCmdReadLedMap, 16, SimFaultKind::Status, 0x42},
        {"abc", false, 0, 0, {}, 0, "CMD:COUNT:STATUS"},
        {"CMD_READ_INFO:1", false, 0, 0, {}, 0, "CMD:COUNT:STATUS"},
        {"CMD_READ_INFO:1:none:2", false, 0, 0, {}, 0, "CMD:COUNT:STATUS"},
        {"CMD_NOPE:1:none", false, 0, 0, {}, 0, "\"CMD_NOPE\" is not a device command"},
        {"cmd_read_info:1:none", false, 0, 0, {}, 0, "is not a device command"},
        {"0:1:none", false, 0, 0, {}, 0, "is not a device command"},
        {"256:1:none", false, 0, 0, {}, 0, "is not a device command"},
        {"CMD_READ_INFO:-1:none", false, 0, 0, {}, 0, "COUNT must be a number"},
        {"CMD_READ_INFO:0:none", false, 0, 0, {}, 0, "COUNT must be a number"},
        {"CMD_READ_INFO::none", false, 0, 0, {}, 0, "COUNT must be a number"},
        {"CMD_READ_INFO:1:0", false, 0, 0, {}, 0, "STATUS must be"},
        {"CMD_READ_INFO:1:0x100", false, 0, 0, {}, 0, "STATUS must be"},
        {"CMD_READ_INFO:1:None", false, 0, 0, {}, 0, "STATUS must be"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const auto fault = SimLinkOptions::ParseFault(c.text, &error);
        ASSERT_EQ(fault.has_value(), c.ok) << error;
        if (!fault) {
            // Only the part of the error each case names is checked.
            EXPECT_NE(error.find(c.says), std::string::npos) << error;
            continue;
        }
        EXPECT_EQ(fault->command, c.command);
        EXPECT_EQ(fault->report, 1u);  // counted from the first command on
        EXPECT_EQ(fault->count, c.count);
        EXPECT_EQ(fault->kind, c.kind);
        EXPECT_EQ(fault->status, c.status);
    }
}

TEST(SimLinkOptions, LatencyText)
{
    struct Case {
        const char* text;
        std::optional<uint32_t> ms;
    };
    // Decimal or 0x values up to 60000 are accepted. Signs, unit suffixes, text and the empty
    // string are refused.
    for (const Case& c : {Case{"20", 20u}, Case{"0", 0u}, Case{"0x10", 16u}, Case{"60000", 60000u},
                          Case{"60001", std::nullopt}, Case{"-5", std::nullopt}, Case{"+5", std::nullopt},
                          Case{"abc", std::nullopt}, Case{"20ms", std::nullopt}, Case{"", std::nullopt}}) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_EQ(SimLinkOptions::ParseLatency(c.text, &error), c.ms);
        // An error is written exactly when parsing fails.
        EXPECT_EQ(error.empty(), c.ms.has_value()) << error;
    }
}

TEST(SimLinkOptions, CommandNamesAreTheProtocolsCodes)
{
    struct Case {
        const char* name;
        uint8_t code;
    };
    for (const Case& c :
         {Case{"CMD_CONFIG_BEGIN", kCmdConfigBegin}, Case{"CMD_CONFIG_END", kCmdConfigEnd},
          Case{"CMD_READ_INFO", kCmdReadInfo}, Case{"CMD_READ_PARAMS", kCmdReadParams},
          Case{"CMD_WRITE_PARAMS", kCmdWriteParams}, Case{"CMD_READ_KEYMAP", kCmdReadKeymap},
          Case{"CMD_WRITE_KEYMAP", kCmdWriteKeymap}, Case{"CMD_WRITE_KEY_COLORS", kCmdWriteKeyColors},
          Case{"CMD_LIGHT_FRAME", kCmdLightFrame}, Case{"CMD_WRITE_MACROS", kCmdWriteMacros},
          Case{"CMD_WRITE_SHOOT", kCmdWriteShoot}, Case{"CMD_READ_POWER", kCmdReadPower},
          Case{"CMD_READ_LED_MAP", kCmdReadLedMap}, Case{"CMD_LIGHT_CONTROL", kCmdLightControl},
          Case{"CMD_LINK_STATUS", kCmdLinkStatus}})
        EXPECT_EQ(SimLinkOptions::CommandCode(c.name), c.code) << c.name;
}

// The status of each reply, -1 for none within the limit.
std::vector<int> Statuses(int fd, std::initializer_list<uint8_t> codes)
{
    std::vector<int> statuses;
    for (const uint8_t code : codes) {
        // Info reads ask for 24 bytes and other commands for none; each reply is awaited for 300
        // ms.
        const auto reply = Exchange(fd, Command(code, code == kCmdReadInfo ? 24 : 0), 300);
        statuses.push_back(reply ? (*reply)[ReportFrame::kStatusOffset] : -1);
    }
    return statuses;
}

// The programs' emulated products keep no report trace: nothing there reads it, and
// a program plugged and unplugged for hours would fill every product's ring.
TEST(SimLinkOptionsBackend, TheProgramsEmulatorRecordsNoTrace)
{
    // The fourth option field is the reply latency, 0 here; the later test sets 300 there and sees
    // every reply come that late.
    HidBackendChoice choice({"mouse", "", 0, 0, {}, false, ""});
    ASSERT_TRUE(choice.Start(nullptr));
    UniqueFd fd = choice.Backend().OpenNode("sim:mouse", true, true);
    ASSERT_TRUE(fd);
    ASSERT_TRUE(Send(fd.Get(), Command(kCmdReadInfo, 24)));
    ASSERT_TRUE(Receive(fd.Get(), 5000));
    // A command was answered, yet the trace recorded nothing.
    EXPECT_EQ(choice.Simulator()->Product(SimProductKind::Mouse).Trace().Recorded(), 0u);
}

// The emulator as the programs start it from their options.
TEST(SimLinkOptionsBackend, EveryReplyComesLateAndAReadThatWaitsLessTimesOut)
{
    HidBackendChoice choice({"mouse", "", 0, 300, {}, false, ""});
    ASSERT_TRUE(choice.Start(nullptr));
    UniqueFd fd = choice.Backend().OpenNode("sim:mouse", true, true);
    ASSERT_TRUE(fd);
    for (int n = 0; n < 2; ++n) {
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(Send(fd.Get(), Command(kCmdReadInfo, 24)));
        EXPECT_FALSE(Receive(fd.Get(), 150));  // a host that waits less gives up
        const auto reply = Receive(fd.Get(), 5000);
        ASSERT_TRUE(reply);  // and the reply still arrives on the node
        EXPECT_EQ((*reply)[ReportFrame::kCommandOffset], kCmdReadInfo);
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    }
}

TEST(SimLinkOptionsBackend, TheNextCountCommandsGetTheStatusOrNoReplyOnEveryProduct)
{
    // Given more than once: each applies to its own command.
    HidBackendChoice::Options options{"mouse,mouse-receiver", "", 0, 0, {}, false, ""};
    for (const char* text : {"CMD_LINK_STATUS:2:none", "CMD_READ_INFO:2:0xFF", "0x01:1:0x42"})
        options.simFaults.push_back(*SimLinkOptions::ParseFault(text, nullptr));
    HidBackendChoice faulty(options);
    ASSERT_TRUE(faulty.Start(nullptr));
    UniqueFd receiver = faulty.Backend().OpenNode("sim:mouse-receiver", true, true);
    UniqueFd cable = faulty.Backend().OpenNode("sim:mouse", true, true);
    ASSERT_TRUE(receiver && cable);
    // Trace: the link status and info faults each take two commands, so those come back with no
    // reply and 0xFF twice, then 0. The begin fault takes one command: 0x42, then 0.
    EXPECT_EQ(Statuses(receiver.Get(), {kCmdLinkStatus, kCmdReadInfo, kCmdConfigBegin, kCmdLinkStatus, kCmdReadInfo,
                                        kCmdConfigBegin, kCmdLinkStatus, kCmdReadInfo}),
              (std::vector<int>{-1, 0xFF, 0x42, -1, 0xFF, 0, 0, 0}));
    // The faulted begin was not run: only the second one opened a session.
    EXPECT_EQ(faulty.Simulator()->Product(SimProductKind::MouseReceiver).Firmware().ConfigBegins(), 1u);
    // The cable product counts its own commands.
    EXPECT_EQ(Statuses(cable.Get(), {kCmdReadInfo, kCmdReadInfo, kCmdReadInfo}), (std::vector<int>{0xFF, 0xFF, 0}));
}

} // namespace
