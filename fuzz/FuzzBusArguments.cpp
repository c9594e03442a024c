// The session-bus service's arguments as they arrive: a game message's wparam
// and lparam (the first eight bytes) and its name (the rest).
#include "FuzzSupport.h"

#include "platform/BusRequests.h"

#include <algorithm>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint32_t wparam = 0;
    uint32_t lparam = 0;
    if (size >= 8) {
        std::memcpy(&wparam, data, 4);
        std::memcpy(&lparam, data + 4, 4);
        data += 8;
        size -= 8;
    }
    const std::string_view name = fuzz::Text(data, size);
    const BusRequests::GameEventResult result = BusRequests::ParseGameEvent(name, wparam, lparam);
    // Either an event of a known name or an error, never both.
    fuzz::Require(result.event.has_value() != !result.error.empty());
    if (result.event) {
        fuzz::Require(std::find(BusRequests::kGameEvents.begin(), BusRequests::kGameEvents.end(), name)
                      != BusRequests::kGameEvents.end());
        fuzz::Require(result.event->effect == (lparam & 0xFF));
        fuzz::Require(result.event->applies == (wparam <= 2) && result.event->remember == (wparam == 0));
    } else {
        // The error goes back over the bus, which takes UTF-8 only: it must not echo the name.
        for (const char c : result.error)
            fuzz::Require(static_cast<unsigned char>(c) < 0x80);
    }
    return 0;
}
