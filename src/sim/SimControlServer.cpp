/*
 * Serves emulator requests on a Unix stream socket from a thread of its own. Start creates and
 * binds the socket, then launches Run. Run polls a stop eventfd, the listener and every client;
 * Accept adds connections from the same user, and Step reads one line per client, answers it
 * through Answer and sends the reply. Each client is dropped once its reply is sent. The
 * destructor wakes Run through the eventfd, joins the thread and removes the socket file.
 */
#include "sim/SimControlServer.h"

#include "platform/ThreadName.h"
#include "sim/SimControlSocket.h"
#include "sim/SimHidBackend.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

bool Fail(std::string* error, std::string text)
{
    if (error)
        *error = std::move(text);
    return false;
}

} // namespace

SimControlServer::SimControlServer(SimHidBackend& backend) : m_backend(backend) {}

SimControlServer::~SimControlServer()
{
    if (!m_thread.joinable())
        return;
    // Writing 1 to the eventfd makes fds[0] readable, and that ends Run's loop after its next
    // poll.
    const uint64_t one = 1;
    (void)!::write(m_stop.Get(), &one, sizeof one);
    m_thread.join();
    // Only the file this server made: another program may have taken the path since.
    struct stat facts {};
    if (::lstat(m_path.c_str(), &facts) == 0 && S_ISSOCK(facts.st_mode) && facts.st_ino == m_inode)
        ::unlink(m_path.c_str());
}

bool SimControlServer::Start(const std::string& path, std::string* error)
{
    if (m_thread.joinable())
        return Fail(error, "The emulator's control socket is open already.");
    const auto address = SimControlSocket::Address(path, error);
    if (!address)
        return false;
    struct stat facts {};
    // An existing path is reused only when it is a socket that nobody answers on; a successful
    // connect means a live server is already there.
    if (::lstat(path.c_str(), &facts) == 0) {
        if (!S_ISSOCK(facts.st_mode))
            return Fail(error, path + " is there and is not a socket; give --sim-control another path.");
        UniqueFd probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        if (probe && ::connect(probe.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0)
            return Fail(error, "Another program takes emulator requests at " + path + " already.");
        // Left behind by a program that ended without removing it.
        ::unlink(path.c_str());
    }
    UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    UniqueFd stop(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!listener || !stop)
        return Fail(error, std::string("Cannot make the control socket: ") + std::strerror(errno) + ".");
    if (::bind(listener.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0)
        return Fail(error, "Cannot make the control socket " + path + ": " + std::strerror(errno) + ".");
    // For the user alone, before anyone can connect.
    if (::chmod(path.c_str(), 0600) != 0 || ::lstat(path.c_str(), &facts) != 0 || ::listen(listener.Get(), 8) != 0) {
        // errno is saved first because unlink may overwrite it.
        const int failed = errno;
        ::unlink(path.c_str());
        return Fail(error, "Cannot open the control socket " + path + ": " + std::strerror(failed) + ".");
    }
    m_path = path;
    // The inode lets the destructor tell this server's socket file apart from one made later at
    // the same path.
    m_inode = facts.st_ino;
    m_listener = std::move(listener);
    m_stop = std::move(stop);
    // The thread starts only after every member it reads has been set.
    m_thread = std::thread([this] { Run(); });
    return true;
}

void SimControlServer::Run()
{
    NameThisThread("gd-sim-control");
    std::vector<Client> clients;
    std::vector<pollfd> fds;
    for (;;) {
        fds.clear();
        fds.push_back({m_stop.Get(), POLLIN, 0});
        // While full, new connections wait in the listen queue.
        fds.push_back({clients.size() < kMaxClients ? m_listener.Get() : -1, POLLIN, 0});
        auto wake = std::chrono::steady_clock::time_point::max();
        for (const Client& client : clients) {
            fds.push_back({client.fd.Get(), static_cast<short>(client.answered ? POLLOUT : POLLIN), 0});
            wake = std::min(wake, client.deadline);
        }
        // With no clients, poll waits without limit. Otherwise it waits until the nearest
        // deadline, rounded up so that 0.3 ms left waits 1 ms instead of spinning at 0, and never
        // less than 0.
        int timeout = -1;
        if (!clients.empty()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(wake - std::chrono::steady_clock::now());
            timeout = static_cast<int>(std::max<int64_t>(left.count(), 0));
        }
        // A poll failure other than EINTR ends the thread, and the socket then goes unserved.
        if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR)
            return;
        if (fds[0].revents != 0)
            return;
        const auto now = std::chrono::steady_clock::now();
        std::vector<Client> kept;
        kept.reserve(clients.size());
        for (size_t i = 0; i < clients.size(); ++i) {
            // fds holds the eventfd and the listener first, so client i sits at index i + 2. A
            // client is kept while Step wants more and its deadline still lies ahead; past the
            // deadline it is dropped, even in the middle of a reply.
            const short events = fds[i + 2].revents;
            if ((events == 0 || Step(clients[i], events)) && now < clients[i].deadline)
                kept.push_back(std::move(clients[i]));
        }
        clients = std::move(kept);
        if (fds[1].revents != 0)
            Accept(clients);
    }
}

void SimControlServer::Accept(std::vector<Client>& clients)
{
    // Takes every waiting connection until the list is full or accept4 fails. On the non-blocking
    // listener, an empty queue counts as a failure.
    while (clients.size() < kMaxClients) {
        UniqueFd fd(::accept4(m_listener.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!fd)
            return;
        ucred peer{};
        socklen_t size = sizeof peer;
        // A connection from another effective user, or from a peer whose credentials cannot be
        // read, is not kept.
        if (::getsockopt(fd.Get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::geteuid())
            continue;
        Client client;
        client.fd = std::move(fd);
        // Each client has kClientTimeLimit from acceptance to send its line and receive the whole
        // reply.
        client.deadline = std::chrono::steady_clock::now() + kClientTimeLimit;
        clients.push_back(std::move(client));
    }
}

bool SimControlServer::Step(Client& client, short events)
{
    if (!client.answered) {
        char buffer[512];
        const ssize_t n = ::recv(client.fd.Get(), buffer, sizeof buffer, 0);
        // EAGAIN or EINTR keeps the client for the next poll; any other receive error drops it.
        if (n < 0)
            return errno == EAGAIN || errno == EINTR;
        // n is 0 when the client has stopped sending, and that also completes the line below.
        client.line.append(buffer, static_cast<size_t>(n));
        const size_t end = client.line.find('\n');
        // Complete: a line break, the end of what it sends, or more than a request can be.
        if (end == std::string::npos && n > 0 && client.line.size() <= SimControlRequest::kMaxLineBytes)
            return true;
        // A line cut at its break is passed on without the break. An overlong line with no break
        // is passed whole, and Parse refuses it by its length.
        if (end != std::string::npos)
            client.line.resize(end);
        client.reply = Answer(m_backend, client.line);
        client.answered = true;
        // Mostly the socket takes it at once.
        events = POLLOUT;
    }
    // The reply is waiting for the socket here; an error or a hang-up drops the client.
    if ((events & POLLOUT) == 0)
        return (events & (POLLERR | POLLHUP)) == 0;
    // Sends until the reply is done or the socket is full. A fully sent reply returns false, which
    // ends the connection.
    while (client.sent < client.reply.size()) {
        const ssize_t n = ::send(client.fd.Get(), client.reply.data() + client.sent, client.reply.size() - client.sent,
                                 MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return true;
        if (n <= 0)
            return false;
        client.sent += static_cast<size_t>(n);
    }
    return false;
}

std::string SimControlServer::Answer(SimHidBackend& backend, std::string_view line)
{
    std::string error;
    const auto request = SimControlRequest::Parse(line, &error);
    if (!request)
        return "error: " + error + "\n";
    return Answer(backend, *request);
}

std::string SimControlServer::Answer(SimHidBackend& backend, const SimControlRequest& request)
{
    // Example: "status mouse", with the mouse plugged, two descriptors open and five reports
    // taken, gives "ok\nmouse plugged open 2 reports 5\n".
    std::string reply = "ok\n";
    std::vector<SimProductKind> kinds = request.kinds;
    // A request without kinds, which after Parse can only be status, covers every product kind.
    if (kinds.empty())
        kinds.assign(kAllSimProductKinds.begin(), kAllSimProductKinds.end());
    for (SimProductKind kind : kinds) {
        const std::string name(SimKindName(kind));
        switch (request.verb) {
        case SimControlRequest::Verb::Plug:
            reply += name + (backend.Plug(kind) ? " plugged\n" : " was plugged already\n");
            break;
        case SimControlRequest::Verb::Unplug:
            reply += name + (backend.Unplug(kind) ? " unplugged\n" : " was not plugged\n");
            break;
        case SimControlRequest::Verb::Status:
            reply += name + (backend.IsPlugged(kind) ? " plugged" : " unplugged") + " open "
                     + std::to_string(backend.HostDescriptors(kind)) + " reports "
                     + std::to_string(backend.HostReports(kind)) + "\n";
            break;
        }
    }
    return reply;
}
