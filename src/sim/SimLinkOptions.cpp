/*
 * Parses the emulator's --sim-latency and --sim-fault values into numbers and SimFault records,
 * with user-readable errors. Numbers go through one strict parser that takes decimal or 0x-hex and
 * nothing around them. Command names are looked up in a fixed table, which also supplies the list
 * shown when a name fails. A fault's text must have exactly three colon-separated fields: command,
 * count and status.
 */
#include "sim/SimLinkOptions.h"

#include "sim/SimFrameFormat.h"

#include <array>
#include <charconv>
#include <utility>

namespace SimLinkOptions {

namespace {

// The table order is the order the names appear in the error message; the lookup is exact and
// case-sensitive.
constexpr auto kCommandNames = std::to_array<std::pair<std::string_view, SimCommand>>({
    {"CMD_CONFIG_BEGIN", SimCommand::ConfigBegin},
    {"CMD_CONFIG_END", SimCommand::ConfigEnd},
    {"CMD_READ_INFO", SimCommand::ReadInfo},
    {"CMD_READ_PARAMS", SimCommand::ReadParams},
    {"CMD_WRITE_PARAMS", SimCommand::WriteParams},
    {"CMD_READ_KEYMAP", SimCommand::ReadKeymap},
    {"CMD_WRITE_KEYMAP", SimCommand::WriteKeymap},
    {"CMD_WRITE_KEY_COLORS", SimCommand::WriteKeyColors},
    {"CMD_LIGHT_FRAME", SimCommand::LightFrame},
    {"CMD_WRITE_MACROS", SimCommand::WriteMacros},
    {"CMD_WRITE_SHOOT", SimCommand::WriteShoot},
    {"CMD_READ_POWER", SimCommand::ReadPower},
    {"CMD_READ_LED_MAP", SimCommand::ReadLedMap},
    {"CMD_LIGHT_CONTROL", SimCommand::LightControl},
    {"CMD_LINK_STATUS", SimCommand::LinkStatus},
});

constexpr std::string_view kFaultForm = "CMD:COUNT:STATUS (for example CMD_LINK_STATUS:1000:none)";

// A decimal or 0x-hex number from min to max, nothing else around it.
std::optional<uint32_t> Number(std::string_view text, uint32_t min, uint32_t max)
{
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, problem] = std::from_chars(text.data(), end, value, base);
    // Parsing into 64 bits lets a value above the uint32 range fail the max check rather than
    // wrap.
    if (text.empty() || problem != std::errc() || stop != end || value < min || value > max)
        return std::nullopt;
    return static_cast<uint32_t>(value);
}

template <typename T>
std::optional<T> Fail(std::string* error, std::string text)
{
    if (error)
        *error = std::move(text);
    return std::nullopt;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string CommandNameList()
{
    std::string names;
    for (const auto& [name, command] : kCommandNames) {
        if (!names.empty())
            names += ", ";
        names += name;
    }
    return names;
}

} // namespace

const char* const kUsage =
    "  --sim-latency MS\n"
    "              every emulated reply comes MS milliseconds (0 to 60000) after its command\n"
    "  --sim-fault CMD:COUNT:STATUS\n"
    "              the next COUNT commands CMD of every emulated product are answered with status\n"
    "              STATUS (1 to 255, e.g. 0xFF), or not at all with \"none\"; CMD is a command name as\n"
    "              \"gaming-device-cli raw\" knows it (CMD_READ_INFO, CMD_LINK_STATUS, ...) or a code\n"
    "              from 1 to 255; may be given more than once\n";

std::optional<uint8_t> CommandCode(std::string_view name)
{
    for (const auto& [known, command] : kCommandNames)
        if (known == name)
            return SimCode(command);
    return std::nullopt;
}

std::optional<uint32_t> ParseLatency(std::string_view text, std::string* error)
{
    if (const auto ms = Number(text, 0, kMaxLatencyMs))
        return ms;
    return Fail<uint32_t>(error, "--sim-latency wants milliseconds from 0 to " + std::to_string(kMaxLatencyMs)
                                     + ", not " + Quoted(text));
}

std::optional<SimFault> ParseFault(std::string_view text, std::string* error)
{
    // "CMD_LINK_STATUS:1000:none" splits into the command, "1000" and "none"; "A:B" finds no
    // second colon, and "A:B:C:D" finds a third, and both fail.
    const size_t first = text.find(':');
    const size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
    if (second == std::string_view::npos || text.find(':', second + 1) != std::string_view::npos)
        return Fail<SimFault>(error, "--sim-fault wants " + std::string(kFaultForm) + ", not " + Quoted(text));
    const std::string_view command = text.substr(0, first);
    const std::string_view count = text.substr(first + 1, second - first - 1);
    const std::string_view status = text.substr(second + 1);

    SimFault fault;
    fault.report = 1;
    // Names are tried first; anything else must be a code from 1 to 255, so "0x03" and "3" are
    // both accepted.
    if (const auto code = CommandCode(command)) {
        fault.command = *code;
    } else if (const auto number = Number(command, 1, 0xFF)) {
        fault.command = static_cast<uint8_t>(*number);
    } else {
        return Fail<SimFault>(error, "--sim-fault: " + Quoted(command)
                                         + " is not a device command; give a code from 1 to 255 or one of: "
                                         + CommandNameList());
    }
    // A count of 0 is refused, so a parsed fault always covers at least one command.
    if (const auto n = Number(count, 1, kMaxCount)) {
        fault.count = *n;
    } else {
        return Fail<SimFault>(error, "--sim-fault: COUNT must be a number from 1 to " + std::to_string(kMaxCount)
                                         + ", not " + Quoted(count));
    }
    // Only the exact lowercase "none" means no reply; a status of 0 is refused because 0 is a
    // command done.
    if (status == "none") {
        fault.kind = SimFaultKind::NoReply;
    } else if (const auto byte = Number(status, 1, 0xFF)) {
        fault.kind = SimFaultKind::Status;
        fault.status = static_cast<uint8_t>(*byte);
    } else {
        return Fail<SimFault>(error, "--sim-fault: STATUS must be a number from 1 to 255 (0 is a command done) or "
                                     "\"none\", not "
                                         + Quoted(status));
    }
    return fault;
}

SimFault LatencyFault(uint32_t ms)
{
    SimFault fault;
    fault.kind = SimFaultKind::Delay;
    fault.delayMs = ms;
    return fault;
}

} // namespace SimLinkOptions
