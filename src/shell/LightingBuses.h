#pragma once

#include <QString>

#include <optional>

// The buses the program talks on: nullopt is the standard bus, an empty
// text none, anything else a bus address (tests start their own daemons).
struct LightingBuses {
    std::optional<QString> session;
    std::optional<QString> system;
};
