#pragma once

#include "sdkserver/SdkParseError.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// Reads little-endian protocol fields from received bytes. Every read checks
// what is left first; the first failure sticks (later reads give 0 and empty
// strings) and says why, so a parser reads on and looks at Error() once.
class SdkReader {
public:
    explicit SdkReader(std::span<const uint8_t> data) : m_data(data) {}

    uint16_t U16();
    uint32_t U32();
    int32_t I32() { return static_cast<int32_t>(U32()); }

    // u16 length counting the NUL, then the bytes; the last must be the NUL.
    // The text ends at its first NUL.
    std::string String();

    // Whether count items of itemSize bytes each are left: to be asked before a
    // count read from the data sizes anything. Fails the reader when not.
    bool Holds(size_t count, size_t itemSize);

    size_t Left() const { return m_data.size() - m_at; }
    bool Ok() const { return m_error == SdkParseError::None; }
    SdkParseError Error() const { return m_error; }
    void Fail(SdkParseError error);

private:
    bool Take(size_t bytes);

    std::span<const uint8_t> m_data;
    size_t m_at = 0;
    SdkParseError m_error = SdkParseError::None;
};
