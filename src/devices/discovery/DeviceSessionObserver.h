#pragma once

#include "devices/models/PageState.h"
#include "profiles/LightRecords.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// What a device session tells the page that shows it: the page's view and
// each of its editors observe the session directly. Calls come on the
// session's owner thread (the UI thread), one queued hop from the worker.
// Nothing here hands out the model: a page shows the state its model
// published and the events it reported.
class DeviceSessionObserver {
public:
    virtual ~DeviceSessionObserver() = default;

    // The model's state after its work: profile, keys, lighting, ...
    virtual void StateChanged(const PageState& /*state*/) {}
    // Device work queued by the UI (or the first exchange) runs, or ended.
    virtual void Busy(bool /*busy*/) {}
    // A message box: the language text key, with the number a format string takes.
    virtual void ShowMessage(const std::string& /*textKey*/, std::optional<int> /*number*/) {}
    // The lighting editor's state follows the device's LightInfo.
    virtual void LightingEditorState(const LightInfoRecord& /*lightInfo*/) {}
    // The LED colour list changed (the list itself is safe to read on any thread).
    virtual void PaintLights() {}
    // Function tab pages to select; -1 leaves that tab alone.
    virtual void SelectFunctionTabs(int /*functionSwitch*/, int /*keyFunctionSwitch*/) {}
    virtual void PowerRecord(const std::array<uint8_t, 6>& /*record*/, int /*batteryLevel*/) {}
    virtual void DeviceCode(int /*code*/) {}
    // The active profile number the product reported.
    virtual void ProfileNumber(int /*profile*/) {}
    // An audio value for the page's editors: the property and its value.
    virtual void AudioValue(const std::string& /*name*/, double /*value*/) {}
    // The key button of a logical key becomes usable or not.
    virtual void EnableKeyButton(int /*logicalKey*/, bool /*enabled*/) {}
};
