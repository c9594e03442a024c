/*
 * Checks a parsed request against one controller list before anything is applied. Refusal
 * dispatches on the request's body type. Types that name no controller pass untouched. The others
 * need request.index within the list, then a per-type Check of zone, LED or mode indexes and
 * colour counts. Each check returns the refusal text for the log. The UpdateMode check also
 * rewrites update.settings in place, so the handler applies the fitted mode rather than the bytes
 * the client sent.
 */
#include "sdkserver/SdkRequestCheck.h"

#include <algorithm>
#include <type_traits>

namespace {

// Clamps value between a and b in whichever order the mode gives them. Within(50, 100, 0) is 50;
// Within(300, 0, 255) is 255.
uint32_t Within(uint32_t value, uint32_t a, uint32_t b)
{
    return std::clamp(value, std::min(a, b), std::max(a, b));
}

std::string Count(size_t n, const char* what) { return std::to_string(n) + " " + what; }

std::string FitMode(SdkRequest::UpdateMode& update, const SdkController& controller)
{
    if (update.mode < 0 || static_cast<size_t>(update.mode) >= controller.modes.size())
        return "mode " + std::to_string(update.mode) + " of " + Count(controller.modes.size(), "modes");
    const SdkMode& described = controller.modes[static_cast<size_t>(update.mode)];
    const SdkMode& sent = update.settings;
    if (sent.direction > SdkDirection::Vertical)
        return "direction " + std::to_string(sent.direction);
    if (sent.colorMode > SdkColorMode::Random)
        return "colour mode " + std::to_string(sent.colorMode);
    // Either the declared maximum or the colours the mode already lists, whichever is larger. A
    // mode with colorsMax 0 and two listed colours accepts up to 2.
    const size_t maxColors = std::max<size_t>(described.colorsMax, described.colors.size());
    if (sent.colors.size() > maxColors)
        return Count(sent.colors.size(), "colours") + " for a mode of at most " + std::to_string(maxColors);
    // Starting from the described mode keeps every field the client may not change, and the
    // described ranges.
    SdkMode fitted = described;
    fitted.speed = Within(sent.speed, described.speedMin, described.speedMax);
    if (update.withBrightness)
        fitted.brightness = Within(sent.brightness, described.brightnessMin, described.brightnessMax);
    fitted.direction = sent.direction;
    fitted.colorMode = sent.colorMode;
    fitted.colors = sent.colors;
    update.settings = std::move(fitted);
    return {};
}

std::string Check(SdkRequest::UpdateLeds& update, const SdkController& controller)
{
    if (update.colors.size() > controller.leds.size())
        return Count(update.colors.size(), "colours") + " for " + Count(controller.leds.size(), "LEDs");
    return {};
}

std::string Check(SdkRequest::UpdateZoneLeds& update, const SdkController& controller)
{
    if (update.zone >= controller.zones.size())
        return "zone " + std::to_string(update.zone) + " of " + Count(controller.zones.size(), "zones");
    const size_t start = controller.ZoneStart(update.zone);
    // Takes the zone's count, cut to the LEDs that exist from its start. With 10 LEDs and a zone
    // of 4 starting at 8, only 2 colours fit. A start past the end gives 0.
    const size_t leds = std::min<size_t>(controller.zones[update.zone].ledsCount,
                                         controller.leds.size() - std::min(start, controller.leds.size()));
    if (update.colors.size() > leds)
        return Count(update.colors.size(), "colours") + " for a zone of " + Count(leds, "LEDs");
    return {};
}

std::string Check(SdkRequest::UpdateSingleLed& update, const SdkController& controller)
{
    if (update.led < 0 || static_cast<size_t>(update.led) >= controller.leds.size())
        return "LED " + std::to_string(update.led) + " of " + Count(controller.leds.size(), "LEDs");
    return {};
}

std::string Check(SdkRequest::ResizeZone& resize, const SdkController& controller)
{
    if (resize.zone < 0 || static_cast<size_t>(resize.zone) >= controller.zones.size())
        return "zone " + std::to_string(resize.zone) + " of " + Count(controller.zones.size(), "zones");
    return {};
}

std::string Check(SdkRequest::UpdateMode& update, const SdkController& controller)
{
    return FitMode(update, controller);
}

// The body types whose header index names a controller. Only these get the controller range check.
template <typename T>
constexpr bool kNamesController =
    std::is_same_v<T, SdkRequest::ControllerData> || std::is_same_v<T, SdkRequest::UpdateLeds> ||
    std::is_same_v<T, SdkRequest::UpdateZoneLeds> || std::is_same_v<T, SdkRequest::UpdateSingleLed> ||
    std::is_same_v<T, SdkRequest::SetCustomMode> || std::is_same_v<T, SdkRequest::UpdateMode> ||
    std::is_same_v<T, SdkRequest::ResizeZone>;

} // namespace

std::string SdkRequestCheck::Refusal(SdkRequest& request, const SdkControllerList& controllers)
{
    return std::visit(
        [&](auto& body) -> std::string {
            using T = std::decay_t<decltype(body)>;
            if constexpr (!kNamesController<T>) {
                return {};
            } else {
                if (request.index >= controllers.size())
                    return "controller " + std::to_string(request.index) + " of " +
                           Count(controllers.size(), "controllers");
                // These two need only a valid controller, with no index or count inside the body.
                if constexpr (std::is_same_v<T, SdkRequest::ControllerData> ||
                              std::is_same_v<T, SdkRequest::SetCustomMode>)
                    return {};
                else
                    return Check(body, controllers[request.index]);
            }
        },
        request.body);
}
