#pragma once

#include <cstdint>
#include <string>

// What the server keeps about one client besides its bytes.
struct SdkClientState {
    uint64_t id = 0;       // numbers the clients in the log
    uint32_t version = 0;  // negotiated; 0 until the client asks
    std::string name;      // from SET_CLIENT_NAME, made printable
    unsigned logged = 0;   // log lines written about this client
};
