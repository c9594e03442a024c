/*
 * Serialises fields into a caller-owned vector, low byte first, so U16(0x1234) appends 34 12.
 * Placeholder32 and Patch32 reserve a u32 and write it later in the same byte order, once the
 * bytes after it exist.
 */
#include "sdkserver/SdkWriter.h"

#include "sdkserver/SdkProtocol.h"

#include <algorithm>

void SdkWriter::U16(uint16_t value)
{
    m_out.push_back(static_cast<uint8_t>(value));
    m_out.push_back(static_cast<uint8_t>(value >> 8));
}

void SdkWriter::U32(uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        m_out.push_back(static_cast<uint8_t>(value >> shift));
}

void SdkWriter::String(std::string_view text)
{
    text = text.substr(0, text.find('\0'));
    if (text.size() > SdkProtocol::kMaxStringBytes) {
        size_t size = SdkProtocol::kMaxStringBytes;
        // Not in the middle of a UTF-8 sequence: back over its continuation bytes.
        while (size > 0 && (static_cast<uint8_t>(text[size]) & 0xC0) == 0x80)
            --size;
        text = text.substr(0, size);
    }
    U16(static_cast<uint16_t>(text.size() + 1));
    m_out.insert(m_out.end(), text.begin(), text.end());
    m_out.push_back(0);
}

uint16_t SdkWriter::Count(size_t items)
{
    return static_cast<uint16_t>(std::min(items, SdkProtocol::kMaxCount));
}

size_t SdkWriter::Placeholder32()
{
    const size_t at = m_out.size();
    U32(0);
    return at;
}

void SdkWriter::Patch32(size_t at, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        m_out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}
