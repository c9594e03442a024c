#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What other programs ask over the session bus, checked before anything acts
// on it. Plain functions of the arguments as they arrive: every value of
// every argument gives a defined result.
namespace BusRequests {

// The game messages, in this order.
inline constexpr std::array<std::string_view, 4> kGameEvents{"Game_Start", "Game_End", "Game_Kill", "Game_Death"};

struct GameEvent {
    bool applies = false;  // wparam 0, 1 or 2: an effect is shown (other values only restart the timer)
    bool remember = false; // wparam 0: the effect in use is remembered
    uint8_t effect = 0;    // lparam's low byte
};

struct GameEventResult {
    std::optional<GameEvent> event;
    std::string error;  // set when event is not
};

// A game message by name, wparam and lparam. An unknown name (empty, long,
// or any other text) is an error naming the valid ones.
GameEventResult ParseGameEvent(std::string_view name, uint32_t wparam, uint32_t lparam);

// The lighting-control request: on takes the lighting, off leaves it; 1 or 0.
inline int LightingRequest(bool on) { return on ? 1 : 0; }

struct Selector {
    int32_t vendorId = 0;
    int32_t productId = 0;
    int32_t kind = 0;
};

// The answer to Describe: the program, its version and the selector kinds, as JSON
//   {"program": "...", "version": 1005, "header": [2, 3, 0, 2],
//    "selectors": [{"vendorId": 12815, "productId": 0, "kind": 1}, ...]}
std::string DescribeJson(std::string_view program, uint32_t version, const std::vector<Selector>& selectors);

} // namespace BusRequests
