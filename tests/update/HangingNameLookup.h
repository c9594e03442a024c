#pragma once

#include <chrono>

// A stand-in for the C library's getaddrinfo, linked into the programs that
// need a name lookup that never answers (a resolver that does not reply).
// A lookup of kHost blocks until Release(); every other name goes to the real
// getaddrinfo.
namespace HangingNameLookup {

inline constexpr const char* kHost = "hangs.lookup.invalid";

// Lookups of kHost blocked right now.
int Blocked();

// Waits, at most `limit`, until exactly `count` lookups of kHost are blocked.
bool WaitForBlocked(int count, std::chrono::milliseconds limit);

// Lets every lookup of kHost that is blocked now fail; later ones block again.
void Release();

} // namespace HangingNameLookup
