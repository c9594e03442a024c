// A whole apply of every product, by cable and through the receiver, quiet and
// with the products moving and typing, breaks no rule of the protocol the
// emulated firmware enforces.

#include "CliRun.h"

#include <string>
#include <vector>

namespace {

constexpr const char* kViolations = "emulator: protocol violations";

CliRun RunOnFreshData(const CliFolder& folder, std::vector<std::string> args)
{
    std::vector<std::string> line{"--trace", "--sim-state", (folder.Path() / "sim.json").string()};
    for (const auto& option : folder.DataOptions())
        line.push_back(option);
    line.insert(line.end(), args.begin(), args.end());
    return RunCli(line);
}

} // namespace

TEST(ApplyProtocol, EveryProductAppliesWithoutAViolation)
{
    const char* targets[] = {"mouse", "mouse-receiver", "keyboard", "keyboard-receiver", "mousepad", "headset"};
    for (const char* target : targets) {
        for (const char* rate : {"0", "1000"}) {
            SCOPED_TRACE(std::string(target) + " at " + rate + " input reports/s");
            const CliFolder folder;
            const CliRun run = RunOnFreshData(folder, {"--simulate", target, "--sim-input", rate, "apply", target});
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err.find(kViolations), std::string::npos) << run.err;
            EXPECT_NE(run.err.find("命令"), std::string::npos);  // the trace is on: commands went out
        }
    }
}

// The check above would see a violation: a write outside a session is one.
TEST(ApplyProtocol, AViolationIsReported)
{
    const CliFolder folder;
    const CliRun run = RunOnFreshData(folder, {"--simulate", "mouse", "raw", "mouse", "CMD_WRITE_PARAMS", "0", "01"});
    EXPECT_NE(run.err.find(std::string(kViolations) + ": mouse: write outside session 1"), std::string::npos)
        << run.err;
}
