/*
 * Turns stored macro events into the four bytes a device takes. The JSON members are read into a
 * MacroEvent, the delay text is reduced to a number, and PackMacroEvent clamps that number and
 * splits it.
 */
#include "profiles/MacroEvent.h"

#include "profiles/JsonAccess.h"

#include <algorithm>

uint32_t ParseDelayText(std::string_view text)
{
    size_t i = 0;
    // Only spaces and tabs are skipped, and parsing stops at the first non-digit, so "  120ms"
    // gives 120 and "x5" gives 0.
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    uint64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + static_cast<uint64_t>(text[i] - '0');
        // Checked after each digit, so the 64-bit total never grows more than one step past 32
        // bits.
        if (value > UINT32_MAX)
            return UINT32_MAX;
    }
    return static_cast<uint32_t>(value);
}

std::string DelayText(const Json::Value& delay)
{
    if (delay.isString())
        return delay.asString();
    if (delay.isIntegral() && !delay.isBool())
        return std::to_string(JsonInt(delay));
    return {};
}

MacroEvent MacroEventFromJson(const Json::Value& event)
{
    MacroEvent e;
    e.type = JsonInt(JsonMember(event, "Type"));
    e.action = JsonText(JsonMember(event, "Action"));
    e.button = JsonInt(JsonMember(event, "Button"));
    e.delay = ParseDelayText(DelayText(JsonMember(event, "Delay")));
    return e;
}

std::array<uint8_t, 4> PackMacroEvent(const MacroEvent& event)
{
    const auto type = static_cast<uint8_t>(event.type);
    // A longer pause than 16 bits hold is the longest there is, not a short one.
    const uint32_t delay = std::min<uint32_t>(event.delay, kMaxMacroDelay);
    // The delay goes little-endian, so 300 gives 0x2C then 0x01; type and button keep only their
    // low 8 bits.
    return {static_cast<uint8_t>(delay & 0xFF), static_cast<uint8_t>((delay >> 8) & 0xFF),
        static_cast<uint8_t>(event.action == "down" ? (type | 0x80) : type), static_cast<uint8_t>(event.button)};
}

std::array<uint8_t, 4> PackMacroEvent(const Json::Value& event) { return PackMacroEvent(MacroEventFromJson(event)); }
