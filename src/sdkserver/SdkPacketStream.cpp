/*
 * Reassembles packets from bytes that arrive split anywhere. Header bytes are collected one at a
 * time, and the leading ones are checked against the magic. Then the data size is read, and data
 * is copied until that many bytes are held. Take consumes only what it uses from input, so the
 * caller calls it again on the same span for further packets. Once an error is set, the loop stops
 * and nothing more is returned.
 */
#include "sdkserver/SdkPacketStream.h"

#include <algorithm>
#include <utility>

namespace {

// Reads little-endian, so the bytes 01 00 00 00 give 1.
uint32_t U32At(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

} // namespace

std::optional<SdkPacket> SdkPacketStream::Take(std::span<const uint8_t>& input)
{
    while (!Failed() && !input.empty()) {
        if (m_headerBytes < SdkProtocol::kHeaderSize) {
            const uint8_t byte = input.front();
            input = input.subspan(1);
            // Checked byte by byte: a stranger (an HTTP request) is turned away at once.
            if (m_headerBytes < SdkProtocol::kMagic.size() && byte != SdkProtocol::kMagic[m_headerBytes]) {
                m_error = SdkParseError::BadMagic;
                return std::nullopt;
            }
            m_header[m_headerBytes++] = byte;
            if (m_headerBytes < SdkProtocol::kHeaderSize)
                continue;
            m_dataSize = U32At(&m_header[12]);
            // The size is checked before any data is stored, so an oversized packet is refused at
            // its header.
            if (m_dataSize > m_maxData) {
                m_error = SdkParseError::TooLarge;
                return std::nullopt;
            }
            m_packet.index = U32At(&m_header[4]);
            m_packet.id = U32At(&m_header[8]);
            m_packet.data.clear();
        } else {
            const size_t take = std::min<size_t>(input.size(), m_dataSize - m_packet.data.size());
            m_packet.data.insert(m_packet.data.end(), input.begin(), input.begin() + static_cast<std::ptrdiff_t>(take));
            input = input.subspan(take);
        }
        // This is also reached right after a header whose data size is 0, which yields an empty
        // packet at once.
        if (m_packet.data.size() == m_dataSize) {
            m_headerBytes = 0;
            // exchange hands over the finished packet and leaves an empty one for the next packet.
            return std::exchange(m_packet, SdkPacket{});
        }
    }
    return std::nullopt;
}
