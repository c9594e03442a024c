/*
 * Computes the 16-bit frame checksum and reads and writes little-endian 16-bit fields;
 * SealChecksum must run after every other byte of the frame is final.
 */
#include "sim/SimFrameFormat.h"

namespace SimFrameFormat {

uint16_t Checksum(const uint8_t* frame)
{
    uint32_t sum = 0;
    // The sum starts at byte 3, past the ID and checksum. Its maximum, 61 × 255 = 15555, always
    // fits in 16 bits.
    for (size_t i = kCommandAt; i < kSize; ++i)
        sum += frame[i];
    return static_cast<uint16_t>(sum & 0xFFFF);
}

uint16_t StoredChecksum(const uint8_t* frame) { return Get16(frame + kChecksumAt); }

void SealChecksum(uint8_t* frame) { Put16(frame + kChecksumAt, Checksum(frame)); }

uint16_t Get16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }

void Put16(uint8_t* at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

} // namespace SimFrameFormat
