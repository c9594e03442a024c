#pragma once

#include "sim/SimFaultPlan.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The emulator's options for a slow or faulty link, shared by both programs:
//   --sim-latency MS              every reply leaves MS ms after its command
//   --sim-fault CMD:COUNT:STATUS  the next COUNT commands CMD are answered with
//                                 STATUS, or not at all with "none"
// CMD is a command name as the command line's "raw" knows it (CMD_READ_INFO,
// CMD_LINK_STATUS, ...) or a code from 1 to 255; numbers are decimal or 0x-hex.
// Both apply to every emulated product, each counting its own commands.
namespace SimLinkOptions {

constexpr uint32_t kMaxLatencyMs = 60000;
constexpr uint32_t kMaxCount = 1000000000;

// Nullopt with a user-readable *error when the text is not usable.
std::optional<uint32_t> ParseLatency(std::string_view text, std::string* error);
std::optional<SimFault> ParseFault(std::string_view text, std::string* error);

// The fault that delays every reply by ms.
SimFault LatencyFault(uint32_t ms);

// "CMD_READ_INFO" -> 0x03; nullopt for a name the command line does not know.
std::optional<uint8_t> CommandCode(std::string_view name);

// The options' lines for the programs' usage texts.
extern const char* const kUsage;

} // namespace SimLinkOptions
