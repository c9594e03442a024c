#pragma once

#include "sdkserver/SdkController.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What the SDK server serves and where clients' changes go: implemented by the
// device side. Every call comes on the server's own thread ("gd-sdk-server"),
// one at a time, never on the thread that made the server. Calls must return
// promptly: hand the work to the product's lighting session, do not wait for a
// device. The server has checked each change against the controller it passes
// (the one of the list it just took from Controllers()): indexes in range,
// colours no more than the LEDs they are for, speed and brightness within the
// mode's ranges. A source that does not take changes now (lighting control
// off) ignores them and says so in its own log.
//
// When the list changes (a product comes or goes), the device side calls
// SdkServer::ControllersChanged() from any thread.
class SdkControllerSource {
public:
    virtual ~SdkControllerSource() = default;

    // The controllers in the product list's order, with their colours as
    // shown now. Asked for every request that names a controller (clients
    // may send colours 60 times a second): return a shared, ready list.
    virtual SdkControllerSnapshot Controllers() = 0;

    // Make mode (an index into controller.modes) active with settings: the
    // described mode carrying the client's speed, brightness, direction,
    // colour mode and colours. save: keep it in the profile as well.
    virtual void UpdateMode(const SdkController& controller, size_t mode, const SdkMode& settings, bool save) = 0;

    // New colours for colors.size() LEDs of controller.leds from firstLed on
    // (all LEDs, a zone's, or one LED).
    virtual void SetLedColors(const SdkController& controller, size_t firstLed, std::span<const SdkColor> colors) = 0;

    // Switch to the mode that takes per-LED colours.
    virtual void SetCustomMode(const SdkController& controller) = 0;

    // The profile names clients may load.
    virtual std::vector<std::string> ProfileNames() = 0;

    // A client asks for a profile by name: the name is the client's, untrusted
    // (match it against ProfileNames(), never use it as a path).
    virtual void LoadProfile(std::string_view name) = 0;
};
