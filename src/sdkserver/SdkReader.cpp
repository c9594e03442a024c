/*
 * Implements SdkReader's checked reads. Take only tests that no failure has stuck and that enough
 * bytes are left; each read moves m_at after that test, so a failed read leaves the position where
 * it was.
 */
#include "sdkserver/SdkReader.h"

#include <cstring>

void SdkReader::Fail(SdkParseError error)
{
    if (m_error == SdkParseError::None)
        m_error = error;
}

bool SdkReader::Take(size_t bytes)
{
    if (!Ok())
        return false;
    if (bytes > Left()) {
        Fail(SdkParseError::Truncated);
        return false;
    }
    return true;
}

uint16_t SdkReader::U16()
{
    if (!Take(2))
        return 0;
    // Little-endian: bytes 0x34 0x12 give 0x1234.
    const uint16_t value = static_cast<uint16_t>(m_data[m_at] | m_data[m_at + 1] << 8);
    m_at += 2;
    return value;
}

uint32_t SdkReader::U32()
{
    if (!Take(4))
        return 0;
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(m_data[m_at + i]) << (8 * i);
    m_at += 4;
    return value;
}

std::string SdkReader::String()
{
    const uint16_t length = U16();
    if (!Take(length))
        return {};
    // A length of 0 leaves no room for the NUL and fails; "hi" arrives as length 3 with the bytes
    // h, i, 0.
    if (length == 0 || m_data[m_at + length - 1] != 0) {
        Fail(SdkParseError::MissingNul);
        return {};
    }
    const char* text = reinterpret_cast<const char*>(m_data.data() + m_at);
    m_at += length;
    return std::string(text, ::strnlen(text, length));
}

bool SdkReader::Holds(size_t count, size_t itemSize)
{
    if (!Ok())
        return false;
    // Dividing Left by itemSize, rather than multiplying count by it, cannot overflow for a huge
    // count from the wire.
    if (itemSize != 0 && count > Left() / itemSize) {
        Fail(SdkParseError::Truncated);
        return false;
    }
    return true;
}
