#pragma once

#include "sdkserver/SdkParseError.h"
#include "sdkserver/SdkProtocol.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// One packet as received: the header's controller index and id, and its data.
struct SdkPacket {
    uint32_t index = 0;
    uint32_t id = 0;
    std::vector<uint8_t> data;
};

// Cuts a connection's byte stream into packets. It keeps at most one packet:
// the data grows with the bytes that arrive, never to a size a header claims.
// A header without the magic or with more data than the limit fails the
// stream for good (it cannot find the next header again).
class SdkPacketStream {
public:
    explicit SdkPacketStream(size_t maxData = SdkProtocol::kMaxPacketData) : m_maxData(maxData) {}

    // Takes bytes from the front of input until a packet is whole and returns
    // it; nullopt once input is used up or the stream failed.
    std::optional<SdkPacket> Take(std::span<const uint8_t>& input);

    bool Failed() const { return m_error != SdkParseError::None; }
    SdkParseError Error() const { return m_error; }
    // Whether part of a packet has arrived.
    bool MidPacket() const { return m_headerBytes > 0; }

private:
    size_t m_maxData;
    std::array<uint8_t, SdkProtocol::kHeaderSize> m_header{};
    size_t m_headerBytes = 0;
    uint32_t m_dataSize = 0;
    SdkPacket m_packet;
    SdkParseError m_error = SdkParseError::None;
};
