#include "profiles/MacroFileCheck.h"

#include "platform/JsonText.h"
#include "profiles/MacroEvent.h"

#include <algorithm>
#include <array>

namespace MacroFileCheck {

namespace {

constexpr std::array<int, 7> kKnownTypes = {1, 2, 3, 4, 5, 9, 10};

bool SmallInteger(const Json::Value& value, int64_t low, int64_t high)
{
    return value.isIntegral() && !value.isBool() && value.asInt64() >= low && value.asInt64() <= high;
}

// The event as the program writes it; null when it is not one.
Json::Value Normalised(const Json::Value& event)
{
    if (!event.isObject())
        return {};
    const Json::Value& type = event["Type"];
    const Json::Value& button = event["Button"];
    const Json::Value& action = event["Action"];
    const Json::Value& delay = event["Delay"];
    if (!SmallInteger(type, 0, 255)
        || std::find(kKnownTypes.begin(), kKnownTypes.end(), type.asInt()) == kKnownTypes.end())
        return {};
    if (!SmallInteger(button, 0, 255) || !action.isString() || action.asString().size() > kMaxFieldText)
        return {};
    const bool delayText = delay.isString() && delay.asString().size() <= kMaxFieldText;
    if (!delayText && !SmallInteger(delay, 0, UINT32_MAX) && !delay.isNull())
        return {};
    Json::Value out(Json::objectValue);
    out["Type"] = type.asInt();
    out["Button"] = button.asInt();
    // Anything but an exact "down" plays as a release.
    out["Action"] = action.asString() == "down" ? "down" : "up";
    out["Delay"] = std::to_string(ParseDelayText(DelayText(delay)));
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
    result.events = Json::Value(Json::arrayValue);
    for (const Json::Value& event : events) {
        Json::Value normalised = Normalised(event);
        if (normalised.isNull()) {
            result.problem = Problem::BadEvent;
            result.events = Json::Value();
            return result;
        }
        result.events.append(std::move(normalised));
    }
    return result;
}

} // namespace MacroFileCheck
