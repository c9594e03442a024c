#pragma once

#include "shell/windows/SdkServerStatus.h"

#include <cstdint>
#include <memory>
#include <optional>

class CDeviceManager;
class DeviceSdkSource;
class HidBackend;
class SdkServer;

// The desktop program's OpenRGB SDK server: off unless settings.json turns it
// on ("SdkServer", "SdkServerPort", "SdkServerAddress") or the command line
// asks for one run. The server works on its own thread; this object lives on
// the UI thread, and goes before the device manager.
class SdkServerHost {
public:
    SdkServerHost(CDeviceManager& devices, HidBackend& backend);
    ~SdkServerHost();
    SdkServerHost(const SdkServerHost&) = delete;
    SdkServerHost& operator=(const SdkServerHost&) = delete;

    // Starts as settings.json says, or (once) for this run only, on port or the settings' port.
    void Start(bool once = false, std::optional<uint16_t> port = std::nullopt);
    // The settings window's change: kept in settings.json and applied.
    void Apply(bool enabled, uint16_t port);
    SdkServerStatus Status() const;
    void Stop();

private:
    void Run(bool enabled, uint16_t port);

    CDeviceManager& m_devices;
    HidBackend& m_backend;
    std::unique_ptr<DeviceSdkSource> m_source;
    std::unique_ptr<SdkServer> m_server;
    SdkServerStatus m_status;
};
