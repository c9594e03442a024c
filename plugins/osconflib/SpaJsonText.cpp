/*
 * Puts a backslash before each quote and backslash, skips bytes below 0x20 and copies the rest.
 */
#include "SpaJsonText.h"

std::string SpaJsonString(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (static_cast<unsigned char>(c) >= 0x20)
            out += c;
    }
    return out + "\"";
}
