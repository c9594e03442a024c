#pragma once

#include "sdkserver/SdkControllerSource.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

// A controller source that records what the server passes on. The server
// calls it on its own thread; the test reads the calls from its thread.
class FakeControllerSource : public SdkControllerSource {
public:
    struct Call {
        std::string what;  // "mode", "colors", "custom", "load"
        uint64_t sourceId = 0;
        size_t index = 0;  // the mode, or the first LED
        SdkMode settings;
        bool save = false;
        std::vector<SdkColor> colors;
        std::string name;
    };

    void SetControllers(SdkControllerList list)
    {
        std::lock_guard lock(m_mutex);
        m_controllers = std::make_shared<const SdkControllerList>(std::move(list));
    }
    void SetProfiles(std::vector<std::string> names)
    {
        std::lock_guard lock(m_mutex);
        m_profiles = std::move(names);
    }

    std::vector<Call> Calls() const
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    // Waits until count calls came (or the limit passed); the calls so far.
    std::vector<Call> WaitForCalls(size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5))
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, limit, [&] { return m_calls.size() >= count; });
        return m_calls;
    }

    SdkControllerSnapshot Controllers() override
    {
        std::lock_guard lock(m_mutex);
        return m_controllers;
    }
    void UpdateMode(const SdkController& controller, size_t mode, const SdkMode& settings, bool save) override
    {
        Record({"mode", controller.sourceId, mode, settings, save, {}, {}});
    }
    void SetLedColors(const SdkController& controller, size_t firstLed, std::span<const SdkColor> colors) override
    {
        Record({"colors", controller.sourceId, firstLed, {}, false, {colors.begin(), colors.end()}, {}});
    }
    void SetCustomMode(const SdkController& controller) override
    {
        Record({"custom", controller.sourceId, 0, {}, false, {}, {}});
    }
    std::vector<std::string> ProfileNames() override
    {
        std::lock_guard lock(m_mutex);
        return m_profiles;
    }
    void LoadProfile(std::string_view name) override { Record({"load", 0, 0, {}, false, {}, std::string(name)}); }

private:
    void Record(Call call)
    {
        std::lock_guard lock(m_mutex);
        m_calls.push_back(std::move(call));
        m_changed.notify_all();
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    SdkControllerSnapshot m_controllers = std::make_shared<const SdkControllerList>();
    std::vector<std::string> m_profiles;
    std::vector<Call> m_calls;
};

// A keyboard-like controller: leds LEDs named "Key N", a matrix zone of all
// but the last ten and a linear "Logo" zone of those; modes Static (one
// colour), Breathing (speed 4 fastest .. 0, brightness 0-100) and Custom (per LED).
inline SdkController SdkTestKeyboard(size_t leds = 100, uint64_t sourceId = 7)
{
    SdkController c;
    c.sourceId = sourceId;
    c.type = SdkDeviceType::Keyboard;
    c.name = "Test keyboard";
    c.vendor = "Test vendor";
    c.description = "A keyboard";
    c.version = "1.2";
    c.serial = "SN1";
    c.location = "HID: test";
    SdkMode staticMode{"Static", 1, SdkModeFlag::HasModeSpecificColor | SdkModeFlag::HasBrightness,
                       0, 0, 0, 100, 1, 1, 0, 100, SdkDirection::Left, SdkColorMode::ModeSpecific, {0x0000FF}};
    SdkMode breathing{"Breathing", 2,
                      SdkModeFlag::HasSpeed | SdkModeFlag::HasBrightness | SdkModeFlag::HasModeSpecificColor,
                      4, 0, 0, 100, 1, 2, 2, 60, SdkDirection::Left, SdkColorMode::ModeSpecific, {0x00FF00}};
    SdkMode custom{"Custom", 3, SdkModeFlag::HasPerLedColor, 0, 0, 0, 0, 0, 0, 0, 0, 0, SdkColorMode::PerLed, {}};
    c.modes = {staticMode, breathing, custom};
    c.activeMode = 0;
    const size_t logo = leds >= 10 ? 10 : 0;
    const auto keys = static_cast<uint32_t>(leds - logo);
    SdkZone keyZone{"Keys", SdkZoneType::Matrix, keys, keys, keys, std::nullopt, {}, 0};
    if (keys % 10 == 0 && keys > 0) {
        SdkMatrix matrix{keys / 10, 10, {}};
        for (uint32_t i = 0; i < keys; ++i)
            matrix.map.push_back(i);
        keyZone.matrix = matrix;
    }
    c.zones = {keyZone, SdkZone{"Logo", SdkZoneType::Linear, 10, 10, static_cast<uint32_t>(logo), std::nullopt, {}, 0}};
    for (size_t i = 0; i < leds; ++i) {
        c.leds.push_back({"Key " + std::to_string(i), static_cast<uint32_t>(i)});
        c.colors.push_back(static_cast<SdkColor>(i));
    }
    return c;
}
