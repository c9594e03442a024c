#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Wire constants of the OpenRGB SDK protocol as this server speaks it.
namespace SdkProtocol {

// The highest protocol version served; a client and the server use the lower of their two.
constexpr uint32_t kServerVersion = 5;

constexpr size_t kHeaderSize = 16;
constexpr std::array<uint8_t, 4> kMagic = {'O', 'R', 'G', 'B'};

// Packets with more data are refused before any of it is kept. The largest a
// client has reason to send (UPDATELEDS with 65535 colours) is about 256 KiB.
constexpr size_t kMaxPacketData = 1u << 20;

// Strings and counts on the wire are 16-bit.
constexpr size_t kMaxCount = 0xFFFF;
constexpr size_t kMaxStringBytes = 0xFFFF - 1;  // without the NUL

} // namespace SdkProtocol

enum class SdkPacketId : uint32_t {
    RequestControllerCount = 0,
    RequestControllerData = 1,
    RequestProtocolVersion = 40,
    SetClientName = 50,
    DeviceListUpdated = 100,
    RequestRescanDevices = 140,
    ProfileList = 150,
    SaveProfile = 151,
    LoadProfile = 152,
    DeleteProfile = 153,
    PluginList = 200,
    ResizeZone = 1000,
    ClearSegments = 1001,
    AddSegment = 1002,
    UpdateLeds = 1050,
    UpdateZoneLeds = 1051,
    UpdateSingleLed = 1052,
    SetCustomMode = 1100,
    UpdateMode = 1101,
    SaveMode = 1102,
};
