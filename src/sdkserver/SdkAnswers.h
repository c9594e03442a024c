#pragma once

#include "sdkserver/SdkController.h"
#include "sdkserver/SdkProtocol.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The packets the server sends, each appended whole (header and data) to out.
class SdkAnswers {
public:
    static void ControllerCount(std::vector<uint8_t>& out, size_t count);
    static void ControllerData(std::vector<uint8_t>& out, uint32_t index, const SdkController& controller,
                               uint32_t version);
    // The server's highest version; the client takes the lower of the two.
    static void ProtocolVersion(std::vector<uint8_t>& out);
    // u32 size of the data (counting itself), u16 count, the names.
    static void ProfileList(std::vector<uint8_t>& out, std::span<const std::string> names);
    // u32 size of the data, u16 count: no plugins.
    static void PluginList(std::vector<uint8_t>& out);
    static void DeviceListUpdated(std::vector<uint8_t>& out);

    // The 16-byte header; its data size is patched by EndPacket.
    static size_t BeginPacket(std::vector<uint8_t>& out, uint32_t index, SdkPacketId id);
    static void EndPacket(std::vector<uint8_t>& out, size_t begin);
};
