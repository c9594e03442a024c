#pragma once

#include <QString>

#include <cstdint>
#include <functional>

// What the settings window shows of the lighting server and how it changes it.
struct SdkServerStatus {
    // The ports tried after the first when it is taken.
    static constexpr int kFurtherPorts = 10;
    bool enabled = false;
    uint16_t port = 0;       // the first port tried
    uint16_t listening = 0;  // the port served; 0 when not serving
    bool noFreePort = false; // every port of the range was taken
    QString error;           // why it does not serve (English, for the log)
};

struct SdkServerControl {
    std::function<SdkServerStatus()> status;
    // On or off with its first port; kept in settings.json.
    std::function<void(bool enabled, uint16_t port)> apply;
};
