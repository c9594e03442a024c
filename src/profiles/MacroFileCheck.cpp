#include "profiles/MacroFileCheck.h"

#include "platform/JsonText.h"
#include "profiles/MacroEvent.h"

#include <algorithm>
#include <array>
#include <optional>

namespace MacroFileCheck {

namespace {

constexpr std::array<int, 7> kKnownTypes = {1, 2, 3, 4, 5, 9, 10};

// An integer of the range; values beyond 64 bits or not whole are none.
bool SmallInteger(const Json::Value& value, int64_t low, int64_t high)
{
    return value.isInt64() && !value.isBool() && value.asInt64() >= low && value.asInt64() <= high;
}

// The delay in milliseconds, at most kMaxMacroDelay; empty when "Delay" is
// no delay (negative, not whole, not a number or a short text).
std::optional<uint32_t> Delay(const Json::Value& delay)
{
    uint64_t value = 0;
    if (delay.isNull())
        value = 0;
    else if (delay.isString() && delay.asString().size() <= kMaxFieldText)
        value = ParseDelayText(delay.asString());
    else if (delay.isUInt64() && !delay.isBool())
        value = delay.asUInt64();
    else
        return std::nullopt;
    return static_cast<uint32_t>(std::min<uint64_t>(value, kMaxMacroDelay));
}

// The event as the program writes it; null when it is not one.
Json::Value Normalised(const Json::Value& event)
{
    if (!event.isObject())
        return {};
    const Json::Value& type = event["Type"];
    const Json::Value& button = event["Button"];
    const Json::Value& action = event["Action"];
    if (!SmallInteger(type, 0, 255)
        || std::find(kKnownTypes.begin(), kKnownTypes.end(), type.asInt()) == kKnownTypes.end())
        return {};
    if (!SmallInteger(button, 0, 255) || !action.isString() || action.asString().size() > kMaxFieldText)
        return {};
    const std::optional<uint32_t> delay = Delay(event["Delay"]);
    if (!delay)
        return {};
    Json::Value out(Json::objectValue);
    out["Type"] = type.asInt();
    out["Button"] = button.asInt();
    // Anything but an exact "down" plays as a release.
    out["Action"] = action.asString() == "down" ? "down" : "up";
    out["Delay"] = std::to_string(*delay);
    return out;
}

} // namespace

Result Check(std::string_view text)
{
    Result result;
    if (text.size() > kMaxBytes) {
        result.problem = Problem::TooLarge;
        return result;
    }
    const Json::Value document = ParseJsonText(text);
    if (document.isNull()) {
        result.problem = Problem::NotJson;
        return result;
    }
    const Json::Value& events = document.isObject() ? document["Events"] : Json::Value::nullSingleton();
    if (!events.isArray()) {
        result.problem = Problem::NotMacro;
        return result;
    }
    if (events.size() > kMaxEvents) {
        result.problem = Problem::TooManyEvents;
        return result;
    }
    if (const Json::Value& name = document["MacroName"]; name.isString() && name.asString().size() <= kMaxNameBytes)
        result.name = name.asString();
    result.events = Json::Value(Json::arrayValue);
    for (const Json::Value& event : events) {
        Json::Value normalised = Normalised(event);
        if (normalised.isNull()) {
            result.problem = Problem::BadEvent;
            result.events = Json::Value();
            result.name.clear();
            return result;
        }
        result.events.append(std::move(normalised));
    }
    return result;
}

} // namespace MacroFileCheck
