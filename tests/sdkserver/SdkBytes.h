#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// Protocol bytes written out by hand in the tests: little-endian fields, strings
// as u16 length (with the NUL), bytes, NUL.
class SdkBytes {
public:
    SdkBytes& U16(uint16_t value)
    {
        bytes.push_back(static_cast<uint8_t>(value));
        bytes.push_back(static_cast<uint8_t>(value >> 8));
        return *this;
    }
    SdkBytes& U32(uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(value >> shift));
        return *this;
    }
    SdkBytes& I32(int32_t value) { return U32(static_cast<uint32_t>(value)); }
    SdkBytes& Str(std::string_view text)
    {
        U16(static_cast<uint16_t>(text.size() + 1));
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
        return *this;
    }
    SdkBytes& Raw(std::string_view text)
    {
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    SdkBytes& Add(const SdkBytes& other)
    {
        bytes.insert(bytes.end(), other.bytes.begin(), other.bytes.end());
        return *this;
    }
    size_t Size() const { return bytes.size(); }

    std::vector<uint8_t> bytes;
};

// A whole packet: "ORGB", index, id, size, data.
inline std::vector<uint8_t> SdkPacketBytes(uint32_t index, uint32_t id, const std::vector<uint8_t>& data = {})
{
    SdkBytes packet;
    packet.Raw("ORGB").U32(index).U32(id).U32(static_cast<uint32_t>(data.size()));
    packet.bytes.insert(packet.bytes.end(), data.begin(), data.end());
    return packet.bytes;
}

// The data of UPDATELEDS: its own size, count, colours.
inline std::vector<uint8_t> SdkLedsData(size_t count, uint32_t color = 0x0000FF)
{
    SdkBytes data;
    data.U32(static_cast<uint32_t>(6 + 4 * count)).U16(static_cast<uint16_t>(count));
    for (size_t i = 0; i < count; ++i)
        data.U32(color);
    return data.bytes;
}
