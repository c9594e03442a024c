#pragma once

#include "sim/SimFaultPlan.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

// The desktop program's command line:
//   gaming-device [--simulate KINDS] [--sim-state FILE] [--sim-latency MS] [--sim-fault CMD:COUNT:STATUS]...
//                 [--sim-control PATH] [--data-root DIR] [--trace] [--demo] [--sdk-server[=PORT]]
//                 [--screenshots DIR] [--help]
struct AppOptions {
    QString simulate;  // comma list of emulated products; empty: the real devices
    QString simState;
    uint32_t simLatencyMs = 0;        // every emulated reply this late
    std::vector<SimFault> simFaults;  // armed on every emulated product
    QString simControl;  // the emulator takes plug and unplug requests on this Unix socket; empty: none
    QString dataRoot;
    QString screenshots;  // the screen tour's folder; empty: no tour
    QString qtPlatform;   // Qt's own -platform option, passed on to Qt with its other options
    bool trace = false;
    bool demo = false;
    bool help = false;
    // Serve lighting to OpenRGB SDK clients for this run (on sdkServerPort, or the settings' port).
    bool sdkServer = false;
    std::optional<uint16_t> sdkServerPort;

    // The products --demo emulates and the name of its state file in the data root.
    static constexpr const char* kDemoProducts = "mouse,mouse-receiver,keyboard,mousepad,headset";
    static constexpr const char* kDemoStateFile = "demo-devices.state";

    // Arguments after the program name; nullopt with *error on a bad one.
    static std::optional<AppOptions> Parse(const QStringList& arguments, QString* error);
    static QString Usage();

    // How many values follow one of Qt's own options (-platform, -style, -reverse,
    // ...; also with two dashes), -1 for any other argument. Qt takes these from
    // the command line itself.
    static int QtOptionValues(const QString& flag);
};
