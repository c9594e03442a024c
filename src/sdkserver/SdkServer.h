#pragma once

#include "platform/UniqueFd.h"
#include "sdkserver/SdkConnection.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class SdkControllerSource;

struct SdkServerOptions {
    // Where to listen. Empty: 127.0.0.1 and ::1 only (::1 left out where the
    // machine has no IPv6). Any other address only when given here.
    std::vector<std::string> addresses;
    // The first port, and the last one tried when those before it are taken.
    uint16_t firstPort = 6742;
    uint16_t lastPort = 6752;
    SdkConnectionLimits limits;
    // Clients beyond this many are closed as they come.
    size_t maxClients = 64;
};

// Why Start failed.
enum class SdkServerError {
    None,
    BadAddress,  // an address that is not an IPv4 or IPv6 literal, or port 0
    NoFreePort,  // every port of the range taken
    CannotListen // the system refused (an address not on this machine, no sockets left)
};

// The OpenRGB SDK server: listens on TCP, serves any number of clients (each
// independent) from one thread of its own, "gd-sdk-server", which is the
// thread every call of the source comes on. Stop (or the destructor) wakes
// that thread, which closes every client and ends; nothing waits for a client.
class SdkServer {
public:
    explicit SdkServer(SdkControllerSource& source);
    ~SdkServer();
    SdkServer(const SdkServer&) = delete;
    SdkServer& operator=(const SdkServer&) = delete;

    // Listens on the first port of the range free on every address and starts
    // serving (a running server is stopped first). False with the reason in
    // Error() and a sentence for the log in ErrorText().
    bool Start(const SdkServerOptions& options = {});
    void Stop();
    bool Running() const { return m_thread.joinable(); }

    // The port taken by Start, and the addresses listened on.
    uint16_t Port() const { return m_port; }
    const std::vector<std::string>& Addresses() const { return m_addresses; }
    SdkServerError Error() const { return m_error; }
    const std::string& ErrorText() const { return m_errorText; }

    // The controller list changed: every client at version 1 or later is told
    // (DEVICE_LIST_UPDATED). Any thread may call it while the server object
    // exists (Start, Stop and the destructor belong to the thread that made it).
    void ControllersChanged();

private:

    bool Fail(SdkServerError error, std::string text);
    std::optional<std::vector<UniqueFd>> Listen(uint16_t port, const std::vector<std::string>& addresses,
                                                bool loopbackDefault, bool& taken);
    void Run();
    void Accept(int listener, SdkConnection::Clock::time_point now);
    void TellListChanged(SdkConnection::Clock::time_point now);
    void Close(SdkConnection& connection);

    SdkControllerSource& m_source;
    SdkServerOptions m_options;
    uint16_t m_port = 0;
    std::vector<std::string> m_addresses;
    SdkServerError m_error = SdkServerError::None;
    std::string m_errorText;

    std::vector<UniqueFd> m_listeners;
    UniqueFd m_stop;  // eventfd: end the thread
    UniqueFd m_wake;  // eventfd: the list changed (made once: ControllersChanged reads it from any thread)
    std::atomic<bool> m_listChanged{false};
    std::vector<std::unique_ptr<SdkConnection>> m_connections;
    uint64_t m_nextClientId = 1;
    // Accepting waits after the process ran out of descriptors (the listener would stay readable).
    std::optional<SdkConnection::Clock::time_point> m_acceptPausedUntil;
    std::thread m_thread;
};
