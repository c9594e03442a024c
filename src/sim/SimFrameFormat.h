#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The command frame as the products parse it: 64 bytes, report ID 0x04, a
// 16-bit checksum of bytes 3..63, command, data length, 16-bit address,
// status, then up to 56 data bytes. Multi-byte fields are little-endian.
namespace SimFrameFormat {

constexpr size_t kSize = 64;
constexpr uint8_t kReportId = 0x04;

constexpr size_t kChecksumAt = 1;
constexpr size_t kCommandAt = 3;
constexpr size_t kLengthAt = 4;
constexpr size_t kAddressAt = 5;
constexpr size_t kStatusAt = 7;
constexpr size_t kDataAt = 8;
constexpr size_t kCableData = kSize - kDataAt;  // 56
constexpr size_t kRadioData = 24;               // what one 2.4G packet carries

constexpr uint8_t kStatusDone = 0x00;
constexpr uint8_t kStatusFailed = 0xFF;    // refused: unknown command, out of range, no session
constexpr uint8_t kStatusRejected = 0xFE;  // malformed: bad checksum, chunk too long
constexpr uint8_t kUnreachable = 0xAA;     // byte 3 of a receiver whose product is out of reach

// The checksum field's value for a frame: bytes 3..63 summed as unsigned bytes.
uint16_t Checksum(const uint8_t* frame);
uint16_t StoredChecksum(const uint8_t* frame);
void SealChecksum(uint8_t* frame);

uint16_t Get16(const uint8_t* at);
void Put16(uint8_t* at, uint16_t value);

} // namespace SimFrameFormat

using SimFrame = std::array<uint8_t, SimFrameFormat::kSize>;

// The command codes the products know (each product a subset).
enum class SimCommand : uint8_t {
    ConfigBegin = 0x01,
    ConfigEnd = 0x02,
    ReadInfo = 0x03,
    ReadParams = 0x05,
    WriteParams = 0x06,
    ReadKeymap = 0x07,
    WriteKeymap = 0x09,
    WriteKeyColors = 0x0B,
    LightFrame = 0x12,
    WriteMacros = 0x15,
    WriteShoot = 0x17,
    ReadPower = 0x1A,
    ReadLedMap = 0x1B,
    LightControl = 0x1C,
    LinkStatus = 0xAA,
};

constexpr uint8_t SimCode(SimCommand command) { return static_cast<uint8_t>(command); }
