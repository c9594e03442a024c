/*
 * Implements the "sim" command, which sends one plug, unplug or status request to an emulator's
 * control socket and prints the reply. RunSim joins the command words into a SimControlRequest.
 * Ask sends it and accepts only a reply whose first line is "ok". With --wait, WaitForProgram then
 * sends status requests, read by ParseStatus, until the products are set up or let go of, or the
 * wait runs out. Every failure is written to stderr, and the exit code is 2 for bad usage, 1 for a
 * failed request or wait, and 0 otherwise.
 */
#include "cli/CliContext.h"

#include "sim/SimControlRequest.h"
#include "sim/SimControlSocket.h"

#include <chrono>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Each socket request may take up to this long before Ask reports failure; this holds for the
// first request and for every status poll.
constexpr std::chrono::milliseconds kAskLimit{3000};
// Pause between status polls, so there are at most about 50 polls a second.
constexpr std::chrono::milliseconds kPollInterval{20};
// A product the program has open and sent nothing for this long is set up;
// one it has had open this long is taken as set up even while reports go on
// (a lighting effect streamed to it never falls quiet).
constexpr std::chrono::milliseconds kQuietTime{300};
constexpr std::chrono::milliseconds kOpenTime{2000};

// One line of a status reply: whether the product is plugged, how many descriptors the program
// holds on it, and how many reports it has sent it.
struct ProductState {
    bool plugged = false;
    uint64_t open = 0;
    uint64_t reports = 0;
};

// The lines after "ok" of a status reply: "<kind> plugged|unplugged open N reports M".
std::map<std::string, ProductState> ParseStatus(const std::string& reply)
{
    std::map<std::string, ProductState> states;
    std::istringstream lines(reply);
    std::string line;
    // Skips the first line, the "ok" that Ask already checked. A line that does not read as a
    // word, a word, a word, a number, a word and a number is dropped, and the words standing
    // before the two numbers are not checked. A kind listed twice keeps its last line.
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string kind, plugged, openWord, reportsWord;
        ProductState state;
        if (words >> kind >> plugged >> openWord >> state.open >> reportsWord >> state.reports) {
            state.plugged = plugged == "plugged";
            states[kind] = state;
        }
    }
    return states;
}

// The reply to one request; nullopt after telling why on stderr.
std::optional<std::string> Ask(CliContext& context, const std::string& path, const SimControlRequest& request)
{
    std::string error;
    auto reply = SimControlSocket::Ask(path, request.Text(), kAskLimit, &error);
    if (!reply) {
        context.Err() << error << '\n';
        return std::nullopt;
    }
    // rfind at position 0 is a prefix test. A reply that does not start with "ok\n" is the
    // emulator's error text and goes to stderr unchanged.
    if (reply->rfind("ok\n", 0) != 0) {
        context.Err() << *reply;
        return std::nullopt;
    }
    return reply;
}

// Waits until the program has every product open and quiet, or open for
// kOpenTime (after a plug), or has let go of every product (after an unplug).
bool WaitForProgram(CliContext& context, const std::string& path, const SimControlRequest& done,
                    std::chrono::milliseconds limit)
{
    // Each poll asks for status of only the kinds that the plug or unplug named.
    SimControlRequest status;
    status.kinds = done.kinds;
    const bool plugging = done.verb == SimControlRequest::Verb::Plug;
    const auto deadline = Clock::now() + limit;
    struct Seen {
        uint64_t reports = 0;
        Clock::time_point changed;  // when the reports last changed
        std::optional<Clock::time_point> opened;
    };
    // For each kind, this keeps the report count last seen, the time that count last changed, and
    // the time the product was first seen open.
    std::map<std::string, Seen> seen;
    for (;;) {
        const auto reply = Ask(context, path, status);
        if (!reply)
            return false;
        const auto now = Clock::now();
        bool settled = true;
        for (const auto& [kind, state] : ParseStatus(*reply)) {
            // After an unplug only descriptors count, and every listed product must have none
            // open. An empty status list counts as settled at once.
            if (!plugging) {
                settled = settled && state.open == 0;
                continue;
            }
            // A kind's quiet time starts at its first poll, not at the plug. Example: the product
            // is open and its reports stop changing 500 ms after the first poll, so it settles at
            // the first poll from 800 ms on. If its reports change on every poll, it settles 2000
            // ms after it was first seen open.
            Seen& s = seen.try_emplace(kind, Seen{state.reports, now, std::nullopt}).first->second;
            if (s.reports != state.reports) {
                s.reports = state.reports;
                s.changed = now;
            }
            // Closing every descriptor restarts the open clock, so a product that is opened again
            // needs its full kOpenTime once more.
            if (state.open == 0)
                s.opened.reset();
            else if (!s.opened)
                s.opened = now;
            settled = settled && s.opened && (now - s.changed >= kQuietTime || now - *s.opened >= kOpenTime);
        }
        if (settled)
            return true;
        // The deadline is checked only after a poll, so even --wait 0 asks once and succeeds if
        // the products have already settled.
        if (now >= deadline) {
            context.Err() << "The program did not " << (plugging ? "set up" : "let go of") << " the products within "
                          << limit.count() << " ms.\n";
            return false;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

int RunSim(CliContext& context, const std::vector<std::string>& args)
{
    std::string path;
    std::vector<std::string> words;
    int64_t waitMs = -1;
    for (size_t i = 0; i < args.size(); ++i) {
        // Options may come anywhere among the words. A flag with no value after it is kept as a
        // word and ends up in the request text.
        if (args[i] == "--sim-control" && i + 1 < args.size()) {
            path = args[++i];
        } else if (args[i] == "--wait" && i + 1 < args.size()) {
            if (!ParseCliNumber(args[++i], 0, 3600000, waitMs)) {
                context.Err() << "--wait wants milliseconds, 0 to 3600000\n";
                return 2;
            }
        } else {
            words.push_back(args[i]);
        }
    }
    // The remaining words are joined by single spaces into the request line that
    // SimControlRequest::Parse reads.
    std::string line;
    for (const std::string& word : words)
        line += (line.empty() ? "" : " ") + word;
    std::string error;
    const auto request = SimControlRequest::Parse(line, &error);
    // A parse error is reported ahead of a missing socket path.
    if (!request || path.empty()) {
        context.Err() << (request ? "sim needs --sim-control PATH, the socket the program was started with"
                                  : error)
                      << '\n';
        return 2;
    }
    // waitMs stays -1 unless --wait was given, and 0 is a valid wait.
    if (waitMs >= 0 && request->verb == SimControlRequest::Verb::Status) {
        context.Err() << "--wait goes with plug or unplug\n";
        return 2;
    }
    const auto reply = Ask(context, path, *request);
    if (!reply)
        return 1;
    // Drops the leading "ok\n" that Ask guaranteed and prints the rest of the reply.
    context.Out() << reply->substr(3);
    if (waitMs >= 0 && !WaitForProgram(context, path, *request, std::chrono::milliseconds(waitMs)))
        return 1;
    return 0;
}

// The usage text repeats kQuietTime and kOpenTime as 300 ms and 2 s, so it must change along with
// them.
const CliCommandRegistrar kSim(
    "sim",
    "  sim plug|unplug KINDS [--wait MS] --sim-control PATH\n"
    "  sim status [KINDS] --sim-control PATH\n"
    "              asks the emulator of a program started with --sim-control PATH to plug or unplug\n"
    "              products (KINDS as for --simulate), or how they are: \"<kind> plugged|unplugged open N\n"
    "              reports M\" (N descriptors the program holds on the product, M reports it sent it);\n"
    "              --wait MS waits until the program has set up the products (open, and quiet for 300 ms\n"
    "              or open for 2 s) or let go of them, for at most MS ms\n",
    RunSim);

} // namespace
