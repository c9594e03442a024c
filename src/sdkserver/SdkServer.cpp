/*
 * Runs the SDK server on one thread. Start checks the addresses, binds every one on the first port
 * of the range where none is taken, then starts Run. Run polls two eventfds, the listeners and
 * every connection in one set. Other threads reach the loop only through the eventfds: Stop
 * signals m_stop and joins, and ControllersChanged sets m_listChanged and signals m_wake. Each
 * turn serves clients' reads, writes and timers, accepts new clients, then logs and drops the
 * connections that ended.
 */
#include "sdkserver/SdkServer.h"

#include "platform/DebugLog.h"
#include "platform/ThreadName.h"
#include "sdkserver/SdkAnswers.h"
#include "sdkserver/SdkControllerSource.h"
#include "sdkserver/SdkRequestHandler.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

using Clock = SdkConnection::Clock;

constexpr int kBacklog = 128;
constexpr int kAcceptsPerTurn = 32;
constexpr std::chrono::milliseconds kAcceptPause{100};

struct Address {
    sockaddr_storage storage{};
    socklen_t length = 0;
    int family = AF_UNSPEC;
    std::string text;
};

std::optional<Address> ParseAddress(const std::string& text)
{
    Address address;
    address.text = text;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address.storage);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&address.storage);
    // IPv4 is tried first, then IPv6; both fill the same sockaddr_storage, and length records
    // which was used.
    if (::inet_pton(AF_INET, text.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        address.family = AF_INET;
        address.length = sizeof(sockaddr_in);
    } else if (::inet_pton(AF_INET6, text.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        address.family = AF_INET6;
        address.length = sizeof(sockaddr_in6);
    } else {
        return std::nullopt;
    }
    return address;
}

void SetPort(Address& address, uint16_t port)
{
    if (address.family == AF_INET)
        reinterpret_cast<sockaddr_in*>(&address.storage)->sin_port = htons(port);
    else
        reinterpret_cast<sockaddr_in6*>(&address.storage)->sin6_port = htons(port);
}

void Log(const std::string& text)
{
    if (DebugOutputEnabled())
        DebugOutput("sdk server: " + text);
}

void Signal(const UniqueFd& eventFd)
{
    // Adds 1 to the eventfd counter, which wakes the poll. Several signals before a Drain add up
    // and wake it only once.
    const uint64_t one = 1;
    (void)!::write(eventFd.Get(), &one, sizeof one);
}

void Drain(const UniqueFd& eventFd)
{
    uint64_t count = 0;
    (void)!::read(eventFd.Get(), &count, sizeof count);
}

} // namespace

SdkServer::SdkServer(SdkControllerSource& source)
    : m_source(source), m_stop(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

SdkServer::~SdkServer() { Stop(); }

bool SdkServer::Fail(SdkServerError error, std::string text)
{
    m_error = error;
    m_errorText = std::move(text);
    Log(m_errorText);
    return false;
}

bool SdkServer::Start(const SdkServerOptions& options)
{
    // A running server is stopped first, so Start can also restart with new options.
    Stop();
    m_error = SdkServerError::None;
    m_errorText.clear();
    m_port = 0;
    m_addresses.clear();
    m_options = options;

    if (options.firstPort == 0)
        return Fail(SdkServerError::BadAddress, "Port 0 is not a port to listen on.");
    // With no addresses given, the server listens on loopback only, in both families.
    const bool loopbackDefault = options.addresses.empty();
    const std::vector<std::string> addresses =
        loopbackDefault ? std::vector<std::string>{"127.0.0.1", "::1"} : options.addresses;
    for (const std::string& address : addresses)
        if (!ParseAddress(address))
            return Fail(SdkServerError::BadAddress, "\"" + address + "\" is not an IPv4 or IPv6 address.");

    if (!m_stop || !m_wake)
        return Fail(SdkServerError::CannotListen, "Cannot start the server: no event descriptors.");
    // Signals left over from an earlier run would end or wake the new loop at once.
    Drain(m_stop);
    Drain(m_wake);

    // A last port below the first means the first port alone.
    const uint16_t last = std::max(options.firstPort, options.lastPort);
    // The counter is 32 bits so the loop ends: with last 65535, a 16-bit port would wrap to 0 and
    // never exceed last.
    for (uint32_t port = options.firstPort; port <= last; ++port) {
        bool taken = false;
        auto listeners = Listen(static_cast<uint16_t>(port), addresses, loopbackDefault, taken);
        if (listeners) {
            m_listeners = std::move(*listeners);
            m_port = static_cast<uint16_t>(port);
            break;
        }
        // Any failure other than a taken port has already been recorded by Listen's Fail and ends
        // the start.
        if (!taken)
            return false;
    }
    if (m_port == 0)
        return Fail(SdkServerError::NoFreePort, "No free port from " + std::to_string(options.firstPort) + " to " +
                                                    std::to_string(last) + ".");
    // Cleared before the thread starts, so changes signalled before Start do not reach new
    // clients.
    m_listChanged = false;
    m_thread = std::thread([this] { Run(); });
    Log("listening on port " + std::to_string(m_port));
    return true;
}

std::optional<std::vector<UniqueFd>> SdkServer::Listen(uint16_t port, const std::vector<std::string>& addresses,
                                                       bool loopbackDefault, bool& taken)
{
    std::vector<UniqueFd> listeners;
    std::vector<std::string> listened;
    for (const std::string& text : addresses) {
        Address address = *ParseAddress(text);
        SetPort(address, port);
        UniqueFd fd(::socket(address.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        const int one = 1;
        bool ok = fd && ::setsockopt(fd.Get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) == 0;
        if (ok && address.family == AF_INET6)
            ok = ::setsockopt(fd.Get(), IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one) == 0;
        ok = ok && ::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address.storage), address.length) == 0 &&
             ::listen(fd.Get(), kBacklog) == 0;
        if (ok) {
            listeners.push_back(std::move(fd));
            listened.push_back(text);
            continue;
        }
        // errno is saved before Fail and strerror, which could overwrite it.
        const int failed = errno;
        // A taken address rejects the whole port. The sockets already opened for it are discarded,
        // and Start tries the next port.
        if (failed == EADDRINUSE) {
            taken = true;
            return std::nullopt;
        }
        // A machine without IPv6 serves IPv4 loopback alone.
        if (loopbackDefault && address.family == AF_INET6 && (failed == EAFNOSUPPORT || failed == EADDRNOTAVAIL))
            continue;
        Fail(SdkServerError::CannotListen,
             "Cannot listen on " + text + " port " + std::to_string(port) + ": " + std::strerror(failed) + ".");
        return std::nullopt;
    }
    if (listeners.empty()) {
        Fail(SdkServerError::CannotListen, "Cannot listen on any loopback address.");
        return std::nullopt;
    }
    // Records only the addresses actually bound, which may leave out a skipped IPv6 loopback.
    m_addresses = std::move(listened);
    return listeners;
}

void SdkServer::Stop()
{
    // The thread is joined before the connections and listeners are cleared, so Run no longer uses
    // them.
    if (m_thread.joinable()) {
        Signal(m_stop);
        m_thread.join();
        Log("stopped");
    }
    m_connections.clear();
    m_listeners.clear();
}

void SdkServer::ControllersChanged()
{
    if (!m_wake)
        return;
    // The flag is set before the signal, so the woken loop finds it set.
    m_listChanged = true;
    Signal(m_wake);
}

void SdkServer::Close(SdkConnection& connection)
{
    SdkRequestHandler::Log(connection.Client(), "dropped: " + connection.Ended());
}

void SdkServer::TellListChanged(Clock::time_point now)
{
    std::vector<uint8_t> packet;
    SdkAnswers::DeviceListUpdated(packet);
    for (auto& connection : m_connections)
        if (connection->Client().version >= 1)
            connection->Send(packet, now);
}

void SdkServer::Accept(int listener, Clock::time_point now)
{
    for (int turn = 0; turn < kAcceptsPerTurn; ++turn) {
        UniqueFd socket(::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!socket) {
            // Running out of descriptors or memory pauses accepting for 100 ms rather than polling
            // the ready listener in a busy loop. Any other failure, such as no pending client,
            // just ends this turn.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                Log(std::string("cannot take a client: ") + std::strerror(errno));
                m_acceptPausedUntil = now + kAcceptPause;
            }
            return;
        }
        // Refused clients are reset and the loop goes on, so the backlog keeps draining.
        if (m_connections.size() >= m_options.maxClients) {
            SdkResetSocket(socket.Get());
            Log("a client refused: " + std::to_string(m_connections.size()) + " clients served already");
            continue;
        }
        const int one = 1;
        // Answers are small and awaited: no waiting to fill a segment.
        ::setsockopt(socket.Get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // Appended after the poll set was built; these connections join the set next turn.
        m_connections.push_back(
            std::make_unique<SdkConnection>(std::move(socket), m_nextClientId++, m_options.limits, now));
    }
}

void SdkServer::Run()
{
    NameThisThread("gd-sdk-server");
    SdkRequestHandler handler(m_source);
    const SdkConnection::PacketHandler onPacket = [&handler](SdkClientState& client, const SdkPacket& packet,
                                                             std::vector<uint8_t>& out) {
        handler.Handle(client, packet, out);
    };
    std::vector<pollfd> fds;
    for (;;) {
        Clock::time_point now = Clock::now();
        if (m_acceptPausedUntil && now >= *m_acceptPausedUntil)
            m_acceptPausedUntil.reset();
        fds.clear();
        // Fixed slots: 0 is stop, 1 is wake, then one per listener, then the clients in
        // m_connections order.
        fds.push_back({m_stop.Get(), POLLIN, 0});
        fds.push_back({m_wake.Get(), POLLIN, 0});
        // poll ignores a negative descriptor, so a pause keeps the listener slots while not
        // watching them.
        for (const UniqueFd& listener : m_listeners)
            fds.push_back({m_acceptPausedUntil ? -1 : listener.Get(), POLLIN, 0});
        // Client i's events sit at firstClient + i. This holds because the connections only change
        // after the client loop.
        const size_t firstClient = fds.size();
        std::optional<Clock::time_point> deadline = m_acceptPausedUntil;
        for (const auto& connection : m_connections) {
            fds.push_back({connection->Fd(), static_cast<short>(POLLIN | (connection->WantsWrite() ? POLLOUT : 0)), 0});
            if (const auto at = connection->Deadline())
                deadline = deadline ? std::min(*deadline, *at) : *at;
        }
        int timeout = -1;
        if (deadline) {
            // Rounding up keeps poll from waking just before a deadline and spinning. A deadline
            // 2.3 ms away waits 3 ms; one already passed waits 0; one over an hour away waits an
            // hour.
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*deadline - now).count();
            timeout = static_cast<int>(std::clamp<decltype(wait)>(wait, 0, 60 * 60 * 1000));
        }
        // An interrupted poll goes on to an ordinary turn with no events.
        if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) {
            Log(std::string("poll failed: ") + std::strerror(errno));
            break;
        }
        // Stop is handled before any other event is served.
        if (fds[0].revents != 0)
            break;
        now = Clock::now();
        if (fds[1].revents != 0) {
            Drain(m_wake);
            // One notice goes out however many changes were signalled since the last turn.
            if (m_listChanged.exchange(false))
                TellListChanged(now);
        }
        // Clients first: the ones accepted below are not in fds yet.
        for (size_t i = 0; i < m_connections.size(); ++i) {
            SdkConnection& connection = *m_connections[i];
            const short events = fds[firstClient + i].revents;
            // Hang-ups and errors also go to Read, which can then find the end of the connection.
            if ((events & (POLLIN | POLLHUP | POLLERR)) != 0)
                connection.Read(onPacket, now);
            if (connection.Ended().empty() && connection.WantsWrite())
                connection.Write(now);
            if (connection.Ended().empty())
                connection.CheckTime(now);
        }
        for (size_t l = 0; l < m_listeners.size(); ++l)
            if (fds[2 + l].revents != 0)
                Accept(m_listeners[l].Get(), now);
        // Each ended connection is logged with its reason before being destroyed.
        std::erase_if(m_connections, [this](const std::unique_ptr<SdkConnection>& connection) {
            if (connection->Ended().empty())
                return false;
            Close(*connection);
            return true;
        });
    }
    m_connections.clear();
}
