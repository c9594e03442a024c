/*
 * A blocking test client for the SDK protocol over TCP. Connect opens an IPv4 or IPv6 socket, Send
 * writes a whole byte vector, and Receive returns one packet made of a 16-byte header ("ORGB",
 * index, id, data size, each little-endian) and then that many data bytes. Received bytes collect
 * in m_in through Fill, so bytes of a later packet that arrive in the same recv wait there for the
 * next Receive. ClosedWithin reads and drops incoming data until the server closes or the time
 * runs out. Connect must succeed before the other calls have a socket to use.
 */
#pragma once

#include "platform/UniqueFd.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

// One packet as Receive splits it: the header's index and id, and the data after the 16-byte
// header.
struct SdkTestPacket {
    uint32_t index = 0;
    uint32_t id = 0;
    std::vector<uint8_t> data;
};

// Reads four bytes as a little-endian u32, so 04 00 00 00 gives 4. The caller must keep at + 4
// within the span, because span indexing is unchecked.
inline uint32_t SdkU32At(std::span<const uint8_t> bytes, size_t at)
{
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// A client over a real socket, as a lighting program would be: sends bytes,
// reads whole packets with a time limit.
class SdkTestClient {
public:
    // receiveBuffer > 0: a small socket buffer (for a client that never reads).
    bool Connect(uint16_t port, const std::string& address = "127.0.0.1", int receiveBuffer = 0)
    {
        // An address with a colon, such as "::1", is taken as IPv6. Any other address is taken as
        // IPv4.
        const bool v6 = address.find(':') != std::string::npos;
        m_fd = UniqueFd(::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (!m_fd)
            return false;
        // The buffer size is set before connect, so it holds from the start of the connection.
        if (receiveBuffer > 0)
            ::setsockopt(m_fd.Get(), SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        // Without this option, small writes could wait to be combined before they are sent.
        const int one = 1;
        ::setsockopt(m_fd.Get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // The storage fits either address family, and length tells connect how much of it is used.
        sockaddr_storage storage{};
        socklen_t length = 0;
        if (v6) {
            auto* a = reinterpret_cast<sockaddr_in6*>(&storage);
            a->sin6_family = AF_INET6;
            a->sin6_port = htons(port);
            ::inet_pton(AF_INET6, address.c_str(), &a->sin6_addr);
            length = sizeof *a;
        } else {
            auto* a = reinterpret_cast<sockaddr_in*>(&storage);
            a->sin_family = AF_INET;
            a->sin_port = htons(port);
            ::inet_pton(AF_INET, address.c_str(), &a->sin_addr);
            length = sizeof *a;
        }
        return ::connect(m_fd.Get(), reinterpret_cast<const sockaddr*>(&storage), length) == 0;
    }

    int Fd() const { return m_fd.Get(); }
    // Bytes already buffered in m_in are kept after the socket is closed.
    void Close() { m_fd.Reset(); }

    // send may write only part of the data, so it loops. MSG_NOSIGNAL makes a closed peer give an
    // error instead of a SIGPIPE. A zero or negative result returns false at once, with an unknown
    // part already sent.
    bool Send(const std::vector<uint8_t>& bytes)
    {
        size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(m_fd.Get(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }

    // Each Fill gets the full limit, so a slow packet can take close to twice the limit. The
    // result is nullopt on timeout, on peer close or on a wrong magic, and in those cases the read
    // bytes stay in m_in.
    std::optional<SdkTestPacket> Receive(std::chrono::milliseconds limit = std::chrono::seconds(5))
    {
        if (!Fill(16, limit))
            return std::nullopt;
        const uint32_t size = SdkU32At(m_in, 12);
        if (std::memcmp(m_in.data(), "ORGB", 4) != 0 || !Fill(16 + size, limit))
            return std::nullopt;
        SdkTestPacket packet{SdkU32At(m_in, 4), SdkU32At(m_in, 8), {m_in.begin() + 16, m_in.begin() + 16 + size}};
        // Only this packet is removed, so any bytes after it stay for the next call.
        m_in.erase(m_in.begin(), m_in.begin() + 16 + size);
        return packet;
    }

    // Whether the server closed the connection within the limit (what arrives before is dropped).
    bool ClosedWithin(std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd fd{m_fd.Get(), POLLIN, 0};
            // A timeout or a poll error loops back, and the deadline check then ends the wait.
            if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::recv(m_fd.Get(), buffer, sizeof buffer, 0);
            // A zero read is an orderly close. Any error other than EINTR or EAGAIN, such as a
            // reset, also counts as closed. Data that arrives is dropped and does not go into
            // m_in.
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN))
                return true;
        }
    }

private:
    // Reads until m_in holds at least the given number of bytes. It returns false on the deadline,
    // on a recv error or on peer close, and keeps any partial data it got.
    bool Fill(size_t bytes, std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (m_in.size() < bytes) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd fd{m_fd.Get(), POLLIN, 0};
            if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0)
                continue;
            uint8_t buffer[65536];
            const ssize_t n = ::recv(m_fd.Get(), buffer, sizeof buffer, 0);
            if (n <= 0)
                return false;
            m_in.insert(m_in.end(), buffer, buffer + n);
        }
        return true;
    }

    UniqueFd m_fd;
    // Bytes received that Receive has not yet returned.
    std::vector<uint8_t> m_in;
};
