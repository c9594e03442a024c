#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Appends little-endian protocol fields to a byte buffer.
class SdkWriter {
public:
    explicit SdkWriter(std::vector<uint8_t>& out) : m_out(out) {}

    void U16(uint16_t value);
    void U32(uint32_t value);
    void I32(int32_t value) { U32(static_cast<uint32_t>(value)); }

    // u16 length counting the NUL, the bytes, the NUL. A text is cut at an
    // embedded NUL and to what the length can count (on a UTF-8 boundary).
    void String(std::string_view text);

    // Counts are 16-bit on the wire: the number of items that can be sent.
    static uint16_t Count(size_t items);

    // A u32 to fill in later (a size known only at the end).
    size_t Placeholder32();
    void Patch32(size_t at, uint32_t value);

    size_t Size() const { return m_out.size(); }

private:
    std::vector<uint8_t>& m_out;
};
