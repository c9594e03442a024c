/*
 * Entry point of the command-line tool. It reads the leading options that start with "--" into
 * CliOptions and takes the first other word as the command name. It then looks that name up among
 * the commands registered by CliCommandRegistrar objects. The command runs inside a CliContext,
 * between Start and Finish, and gets every word after its name. Bad or missing options, an unknown
 * command and a failed Start all end with exit code 2 before any command runs.
 */
#include "cli/CliContext.h"
#include "platform/DebugLog.h"
#include "sim/SimLinkOptions.h"
#include "platform/FileNotices.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The command list comes from the registry, so a newly registered command appears here with no
// change to this text.
void PrintUsage(std::ostream& os)
{
    os << "usage: gaming-device-cli [--simulate KINDS] [--sim-state FILE] [--sim-input RATE] [--sim-latency MS]\n"
          "                         [--sim-fault CMD:COUNT:STATUS]... [--trace] [--data-root DIR]\n"
          "                         [--default-data DIR] [--screen WxH] COMMAND [ARGS...]\n"
          "  KINDS       comma list of: mouse, mouse-receiver, keyboard, keyboard-receiver, mousepad, headset\n"
          "              (without --simulate the real hidraw devices are used)\n"
          "  --sim-state emulator memories are loaded from FILE at start (when it exists) and saved to it at exit\n"
          "  --sim-input the emulated products move and type at RATE input reports per second (e.g. 1000)\n"
       << SimLinkOptions::kUsage
       << "  --trace     every debug text goes to stderr; with --simulate also the emulator's protocol violations\n"
          "commands:\n";
    for (const auto& command : RegisteredCliCommands())
        os << command.usage;
}

// Splits at the first x or X, so "1920x1080" gives 1920 by 1080. Each side must lie in 1 to 65535,
// and options is changed only when both sides parse.
bool ParseScreen(const std::string& text, CliOptions& options)
{
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos)
        return false;
    int64_t w = 0;
    int64_t h = 0;
    if (!ParseCliNumber(text.substr(0, x), 1, 65535, w) || !ParseCliNumber(text.substr(x + 1), 1, 65535, h))
        return false;
    options.screenWidth = static_cast<int>(w);
    options.screenHeight = static_cast<int>(h);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    CliOptions options;
    size_t i = 0;
    // Takes the flag's value and moves i past it, so the option loop does not read the value as a
    // flag. It returns false when the flag is the last word.
    auto value = [&](const std::string& flag, std::string& into) {
        if (i + 1 >= args.size()) {
            std::cerr << flag << " needs a value\n";
            return false;
        }
        into = args[++i];
        return true;
    };
    // Used for errors found by the SimLinkOptions parsers; it prints their message, then the
    // usage, and returns 2.
    auto refuse = [](const std::string& error) {
        std::cerr << error << "\n";
        PrintUsage(std::cerr);
        return 2;
    };
    // Options end at the first word that does not start with "--", which is the command, and any
    // options after it go to the command. A repeated option overwrites the earlier value, except
    // --sim-fault, which adds one more fault each time.
    for (; i < args.size() && args[i].starts_with("--"); ++i) {
        const std::string& flag = args[i];
        std::string screen;
        if (flag == "--help") {
            PrintUsage(std::cout);
            return 0;
        } else if (flag == "--trace") {
            options.trace = true;
        } else if (flag == "--simulate") {
            if (!value(flag, options.simulate))
                return 2;
        } else if (flag == "--sim-state") {
            if (!value(flag, options.simState))
                return 2;
        } else if (flag == "--sim-input") {
            std::string rate;
            int64_t perSecond = 0;
            if (!value(flag, rate))
                return 2;
            // ParseCliNumber enforces the range, so the value fits in uint32_t for the cast.
            if (!ParseCliNumber(rate, 0, 1000000, perSecond)) {
                std::cerr << "--sim-input wants input reports per second, 0 to 1000000\n";
                return 2;
            }
            options.simInput = static_cast<uint32_t>(perSecond);
        } else if (flag == "--sim-latency") {
            std::string text;
            std::string error;
            if (!value(flag, text))
                return 2;
            const auto ms = SimLinkOptions::ParseLatency(text, &error);
            if (!ms)
                return refuse(error);
            options.simLatencyMs = *ms;
        } else if (flag == "--sim-fault") {
            std::string text;
            std::string error;
            if (!value(flag, text))
                return 2;
            const auto fault = SimLinkOptions::ParseFault(text, &error);
            if (!fault)
                return refuse(error);
            options.simFaults.push_back(*fault);
        } else if (flag == "--data-root") {
            if (!value(flag, options.dataRoot))
                return 2;
        } else if (flag == "--default-data") {
            if (!value(flag, options.defaultData))
                return 2;
        } else if (flag == "--screen") {
            if (!value(flag, screen))
                return 2;
            if (!ParseScreen(screen, options)) {
                std::cerr << "--screen wants WIDTHxHEIGHT, for example 1920x1080\n";
                return 2;
            }
        } else {
            std::cerr << "unknown option " << flag << "\n";
            PrintUsage(std::cerr);
            return 2;
        }
    }
    if (i >= args.size()) {
        PrintUsage(std::cerr);
        return 2;
    }
    // This is checked after the loop, so the order of the options does not matter.
    if (options.simulate.empty() && (options.simLatencyMs > 0 || !options.simFaults.empty()))
        return refuse("--sim-latency and --sim-fault act on emulated products; give them with --simulate");
    const std::string name = args[i];
    const auto& commands = RegisteredCliCommands();
    const auto it = std::find_if(commands.begin(), commands.end(), [&](const CliCommand& c) { return c.name == name; });
    if (it == commands.end()) {
        std::cerr << "unknown command " << name << "\n";
        PrintUsage(std::cerr);
        return 2;
    }
    // Tracing starts only once the command is known, so the usage errors above are printed before
    // any debug text is turned on.
    if (options.trace)
        EnableDebugToStderr();

    // The listener is registered before Start, so file notices raised while the context starts
    // also reach stderr.
    FileNotices::Instance().AddListener([](const FileNotice& notice) { std::cerr << notice.Describe() << '\n'; });
    CliContext context(std::move(options), std::cout, std::cerr);
    if (!context.Start())
        return 2;
    // The command sees only the words after its name. The cast keeps the iterator offset signed.
    const int status = it->run(context, std::vector<std::string>(args.begin() + static_cast<long>(i) + 1, args.end()));
    // Flushes the command's output before Finish runs.
    std::cout.flush();
    // A failing Finish turns success into 1 but keeps a command's own non-zero code.
    if (!context.Finish())
        return status == 0 ? 1 : status;
    return status;
}
