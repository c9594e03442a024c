/*
 * Gives each SdkParseError a short phrase for log lines. A value outside the named ones, such as
 * one cast from a stray number, gets "unknown".
 */
#include "sdkserver/SdkParseError.h"

const char* SdkParseErrorName(SdkParseError error)
{
    switch (error) {
    case SdkParseError::None: return "none";
    case SdkParseError::BadMagic: return "bad magic";
    case SdkParseError::TooLarge: return "packet too large";
    case SdkParseError::Truncated: return "field beyond the data";
    case SdkParseError::MissingNul: return "string without its NUL";
    case SdkParseError::SizeMismatch: return "size field disagrees with the packet";
    case SdkParseError::TrailingBytes: return "bytes after the last field";
    }
    return "unknown";
}
