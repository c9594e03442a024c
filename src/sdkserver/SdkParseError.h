#pragma once

#include <cstdint>

// Why bytes from a client were not taken. The first two end the stream (the
// connection is closed); the others leave one packet unread.
enum class SdkParseError : uint8_t {
    None,
    BadMagic,      // a header not starting with "ORGB"
    TooLarge,      // a packet's data size over the limit
    Truncated,     // a field, string or count reaching past the data
    MissingNul,    // a string without its final NUL
    SizeMismatch,  // a size field inside the data disagreeing with the packet's size
    TrailingBytes, // data left after the packet's last field
};

const char* SdkParseErrorName(SdkParseError error);
