#pragma once

#include "sdkserver/SdkServer.h"

#include <cstdint>
#include <string>
#include <vector>

class AppSettings;

// The server's settings in settings.json: "SdkServer" (on or off, off when
// absent), "SdkServerPort" (the first port tried) and "SdkServerAddress" (an
// address or a list of them; absent: 127.0.0.1 and ::1 only). The address is
// set by hand only: the protocol has no authentication.
struct SdkServerSettings {
    static constexpr const char* kEnabled = "SdkServer";
    static constexpr const char* kPort = "SdkServerPort";
    static constexpr const char* kAddress = "SdkServerAddress";
    static constexpr uint16_t kDefaultPort = 6742;
    // A taken port moves the server to the next one, this many times at most.
    static constexpr uint16_t kFurtherPorts = 10;

    bool enabled = false;
    uint16_t port = kDefaultPort;
    std::vector<std::string> addresses;

    // Values of the wrong type or out of range read as their defaults.
    static SdkServerSettings Read(const AppSettings& settings);
    // Keeps "SdkServer" and "SdkServerPort" (the address is left as it is).
    void Store(AppSettings& settings) const;
    SdkServerOptions Options() const;
};

// "listening on 127.0.0.1, ::1 port 6743 (6742 was taken)" for the log.
std::string SdkServerListeningText(const SdkServer& server, uint16_t wanted);
