/*
 * Replaces getaddrinfo for the whole process so that a lookup of HangingNameLookup::kHost never
 * answers until the test calls Release(). The functions in the namespace and the replacement
 * getaddrinfo share one mutex-guarded LookupState. Each blocked lookup raises the count and
 * notifies, waits for the generation to move, then lowers the count and notifies again. Every
 * other name goes to the next getaddrinfo in symbol lookup order.
 */
#include "HangingNameLookup.h"

#include <dlfcn.h>
#include <netdb.h>

#include <condition_variable>
#include <cstring>
#include <mutex>

namespace {

// blocked counts lookups waiting right now. changed is notified on every change to blocked or
// generation.
struct LookupState {
    std::mutex mutex;
    std::condition_variable changed;
    int blocked = 0;
    unsigned long generation = 0;  // advanced by every Release()
};

// Built on its first call, with thread-safe initialisation, so lookups from any thread share this
// one object.
LookupState& State()
{
    static LookupState state;
    return state;
}

using GetAddrInfoFn = int (*)(const char*, const char*, const addrinfo*, addrinfo**);

} // namespace

namespace HangingNameLookup {

int Blocked()
{
    LookupState& state = State();
    const std::lock_guard lock(state.mutex);
    return state.blocked;
}

bool WaitForBlocked(int count, std::chrono::milliseconds limit)
{
    LookupState& state = State();
    std::unique_lock lock(state.mutex);
    // Needs an exact match: with three blocked, waiting for two times out and returns false.
    return state.changed.wait_for(lock, limit, [&] { return state.blocked == count; });
}

void Release()
{
    LookupState& state = State();
    const std::lock_guard lock(state.mutex);
    // The blocked count is left alone; it drops as each woken lookup leaves.
    ++state.generation;
    state.changed.notify_all();
}

} // namespace HangingNameLookup

// Found before the C library's own by every library of the program (libcurl's
// resolver thread included).
extern "C" int getaddrinfo(const char* __restrict node, const char* __restrict service,
    const addrinfo* __restrict hints, addrinfo** __restrict result) noexcept
{
    if (node && std::strcmp(node, HangingNameLookup::kHost) == 0) {
        LookupState& state = State();
        std::unique_lock lock(state.mutex);
        // Taken before waiting, so a lookup that starts after a Release() compares against the new
        // generation and blocks again.
        const unsigned long generation = state.generation;
        ++state.blocked;
        // Wakes WaitForBlocked; the notify after the decrement serves a wait for a lower count
        // such as zero.
        state.changed.notify_all();
        state.changed.wait(lock, [&] { return state.generation != generation; });
        --state.blocked;
        state.changed.notify_all();
        return EAI_AGAIN;
    }
    // Resolved once, on the first lookup of another name; without a next definition every such
    // lookup returns EAI_SYSTEM.
    static const auto real = reinterpret_cast<GetAddrInfoFn>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return real ? real(node, service, hints, result) : EAI_SYSTEM;
}
