#pragma once

#include "sdkserver/SdkClientState.h"
#include "sdkserver/SdkPacketStream.h"

#include <cstdint>
#include <string_view>
#include <vector>

class SdkControllerSource;

// Serves one client packet: parses it at the client's version, answers the
// requests that have answers into out and passes checked changes to the
// source. A packet that cannot be read or applied is ignored and logged
// (a client's lines are limited, so a flood does not flood the log).
class SdkRequestHandler {
public:
    static constexpr unsigned kLogLinesPerClient = 32;

    explicit SdkRequestHandler(SdkControllerSource& source) : m_source(source) {}

    void Handle(SdkClientState& client, const SdkPacket& packet, std::vector<uint8_t>& out);

    // A line about client in the debug log, within its share.
    static void Log(SdkClientState& client, std::string_view text);

private:
    SdkControllerSource& m_source;
};
