#include "sim/SimControlServer.h"

#include "platform/ThreadName.h"
#include "sim/SimControlSocket.h"
#include "sim/SimHidBackend.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
        const int failed = errno;
        ::unlink(path.c_str());
        return Fail(error, "Cannot open the control socket " + path + ": " + std::strerror(failed) + ".");
    }
    m_path = path;
    m_inode = facts.st_ino;
    m_listener = std::move(listener);
    m_stop = std::move(stop);
    m_thread = std::thread([this] { Run(); });
    return true;
}

void SimControlServer::Run()
{
    NameThisThread("gd-sim-control");
    for (;;) {
        pollfd fds[2] = {{m_stop.Get(), POLLIN, 0}, {m_listener.Get(), POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        if (fds[0].revents != 0)
            return;
        if (fds[1].revents == 0)
            continue;
        UniqueFd client(::accept4(m_listener.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!client)
            continue;
        ucred peer{};
        socklen_t size = sizeof peer;
        if (::getsockopt(client.Get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::geteuid())
            continue;
        Serve(client.Get());
    }
}

bool SimControlServer::WaitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) const
{
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd fds[2] = {{m_stop.Get(), POLLIN, 0}, {fd, events, 0}};
        const int ready = ::poll(fds, 2, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR)
            return false;
        if (fds[0].revents != 0)
            return false;
        if (fds[1].revents != 0)
            return true;
    }
}

void SimControlServer::Serve(int client)
{
    const auto deadline = std::chrono::steady_clock::now() + kClientTimeLimit;
    std::string line;
    char buffer[512];
    bool ended = false;
    while (!ended && line.find('\n') == std::string::npos && line.size() <= SimControlRequest::kMaxLineBytes) {
        if (!WaitFor(client, POLLIN, deadline))
            return;
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n < 0)
            return;
        ended = n == 0;
        line.append(buffer, static_cast<size_t>(n));
    }
    if (const size_t end = line.find('\n'); end != std::string::npos)
        line.resize(end);
    const std::string reply = Answer(m_backend, line);
    size_t sent = 0;
    while (sent < reply.size()) {
        if (!WaitFor(client, POLLOUT, deadline))
            return;
        const ssize_t n = ::send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n <= 0)
            return;
        sent += static_cast<size_t>(n);
    }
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
    std::string reply = "ok\n";
    std::vector<SimProductKind> kinds = request.kinds;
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
