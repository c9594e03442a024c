/*
 * Sends one request line to a listener on a Unix socket and collects its reply, with one deadline
 * covering every step. Ask builds the address with Address, connects on a non-blocking socket and
 * retries while the listener's queue is full. It writes the line with a newline, half-closes its
 * side, then reads until the listener closes. WaitFor does the waiting between steps. Every
 * failure becomes nullopt with a readable message through Fail.
 */
#include "sim/SimControlSocket.h"

#include "platform/UniqueFd.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace SimControlSocket {

namespace {

// A reply longer than this fails the request rather than growing without bound.
constexpr size_t kMaxReplyBytes = 64 * 1024;

// Lets callers write `return Fail(...)`; *error is set only when the caller passed somewhere to
// put it.
std::optional<std::string> Fail(std::string* error, std::string text)
{
    if (error)
        *error = std::move(text);
    return std::nullopt;
}

// Waits for events on fd until the deadline; false when it passed.
bool WaitFor(int fd, short events, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        // Rounding up keeps, for example, 0.3 ms of remaining time as a 1 ms wait; truncating it
        // to 0 would give up while time is still left.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{fd, events, 0};
        // A timeout (0) or EINTR goes round again and recomputes what is left, so the deadline is
        // never overshot; any other poll error gives up.
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

} // namespace

std::optional<sockaddr_un> Address(const std::string& path, std::string* error)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte of sun_path must stay for the terminating zero, which the zeroed address{} already
    // holds; an embedded NUL would cut the path short.
    if (path.empty() || path.size() >= sizeof address.sun_path || path.find('\0') != std::string::npos) {
        if (error) {
            *error = "The control socket path \"" + path + "\" is empty or longer than "
                     + std::to_string(sizeof address.sun_path - 1) + " bytes.";
        }
        return std::nullopt;
    }
    std::memcpy(address.sun_path, path.data(), path.size());
    return address;
}

std::optional<std::string> Ask(const std::string& path, const std::string& line, std::chrono::milliseconds limit,
                               std::string* error)
{
    const auto address = Address(path, error);
    if (!address)
        return std::nullopt;
    // One deadline for connect, send and receive together: with a limit of 1000 ms, 300 ms spent
    // connecting leaves 700 ms for the rest.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd)
        return Fail(error, std::string("Cannot make a socket: ") + std::strerror(errno) + ".");
    // A Unix socket connects at once or not at all; EAGAIN: its queue of
    // waiting connections is full for now.
    while (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
        // Errors other than a full queue, such as a missing file or nobody listening, fail at once
        // without waiting out the limit.
        if ((errno != EAGAIN && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
            return Fail(error, "No program takes emulator requests at " + path + ": " + std::strerror(errno)
                                   + " (start it with --sim-control " + path + ").");
        }
        ::poll(nullptr, 0, 10);
    }
    // The newline ends the line for the reader.
    const std::string request = line + "\n";
    size_t sent = 0;
    while (sent < request.size()) {
        if (!WaitFor(fd.Get(), POLLOUT, deadline))
            return Fail(error, "The program at " + path + " did not take the request in time.");
        // With MSG_NOSIGNAL, a listener that has closed yields EPIPE instead of raising SIGPIPE in
        // this process.
        const ssize_t n = ::send(fd.Get(), request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        // A zero-byte send would never advance `sent`, so it is treated as a failure like any
        // other error.
        if (n <= 0)
            return Fail(error, "The request could not be sent to " + path + ": " + std::strerror(errno) + ".");
        sent += static_cast<size_t>(n);
    }
    ::shutdown(fd.Get(), SHUT_WR);
    std::string reply;
    char buffer[4096];
    for (;;) {
        if (!WaitFor(fd.Get(), POLLIN, deadline))
            return Fail(error, "The program at " + path + " did not answer in time.");
        const ssize_t n = ::recv(fd.Get(), buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n < 0)
            return Fail(error, "The answer from " + path + " could not be read: " + std::strerror(errno) + ".");
        // End of stream marks the end of the reply.
        if (n == 0)
            break;
        reply.append(buffer, static_cast<size_t>(n));
        // The check runs after each append, so up to one buffer beyond the cap may be held before
        // failing.
        if (reply.size() > kMaxReplyBytes)
            return Fail(error, "The answer from " + path + " is too long.");
    }
    // A listener that closes without writing anything is reported as a failure, never as an empty
    // reply.
    if (reply.empty())
        return Fail(error, "The program at " + path + " closed the connection without an answer.");
    return reply;
}

} // namespace SimControlSocket
