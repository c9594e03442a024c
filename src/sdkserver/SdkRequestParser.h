#pragma once

#include "sdkserver/SdkPacketStream.h"
#include "sdkserver/SdkParseError.h"
#include "sdkserver/SdkRequest.h"

#include <cstdint>
#include <optional>

struct SdkParseResult {
    std::optional<SdkRequest> request;
    SdkParseError error = SdkParseError::None;  // why request is empty
};

// Reads one whole packet at the version the connection speaks. Sizes, counts
// and strings are held against the packet's data before anything is read or
// sized from them; a packet that fails leaves no request and says why.
class SdkRequestParser {
public:
    static SdkParseResult Parse(const SdkPacket& packet, uint32_t version);
};
