/*
 * Runs one client's socket. Read pulls bytes through an SdkPacketStream and passes each whole
 * packet to the handler, which appends its answers to m_out. Write drains m_out as far as the
 * socket accepts. End records the first reason to close, which Ended() then reports. The
 * destructor resets the socket unless the client closed it. Three clocks (since connect, since the
 * current packet began, since output last moved) feed Deadline and CheckTime.
 */
#include "sdkserver/SdkConnection.h"

#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace {

constexpr size_t kReadChunk = 16 * 1024;
// Caps one Read call at 4 × 16 KiB = 64 KiB.
constexpr int kReadsPerTurn = 4;
// Sent bytes are dropped from the front of the buffer once they are this many.
constexpr size_t kCompactAt = 64 * 1024;

} // namespace

SdkConnection::SdkConnection(UniqueFd socket, uint64_t id, const SdkConnectionLimits& limits,
                             Clock::time_point now)
    : m_socket(std::move(socket)), m_limits(limits), m_connected(now), m_packetSince(now), m_writeSince(now)
{
    m_client.id = id;
}

SdkConnection::~SdkConnection()
{
    // A close by the client needs no reset. Any other end drops whatever output is still unsent.
    if (!m_endedByClient)
        SdkResetSocket(m_socket.Get());
}

void SdkResetSocket(int socket)
{
    // Lingering on with a zero timeout makes close send a reset instead of a normal shutdown.
    const linger reset{1, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
}

void SdkConnection::End(std::string reason, bool byClient)
{
    // Only the first reason is kept, so later failures on the same connection change nothing.
    if (!m_ended.empty())
        return;
    m_ended = std::move(reason);
    m_endedByClient = byClient;
}

void SdkConnection::BeginOutput(Clock::time_point now)
{
    // The write clock restarts only when output goes from empty to waiting. A stream of new
    // answers therefore cannot hide a client that never reads them.
    if (!WantsWrite())
        m_writeSince = now;
}

void SdkConnection::CheckOutput()
{
    if (Pending() > m_limits.output)
        End("not reading its answers (" + std::to_string(Pending()) + " bytes waiting)");
}

void SdkConnection::Read(const PacketHandler& handler, Clock::time_point now)
{
    std::array<uint8_t, kReadChunk> buffer;
    for (int turn = 0; turn < kReadsPerTurn && m_ended.empty(); ++turn) {
        const ssize_t n = ::recv(m_socket.Get(), buffer.data(), buffer.size(), 0);
        if (n == 0) {
            End("closed by the client", true);
            return;
        }
        if (n < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                End(std::string("read failed: ") + std::strerror(errno));
            return;
        }
        // Bytes that begin a new packet start the packet clock, while bytes continuing a packet
        // keep the earlier start.
        if (!m_stream.MidPacket())
            m_packetSince = now;
        std::span<const uint8_t> input(buffer.data(), static_cast<size_t>(n));
        // One chunk may hold several packets. Each is handled, and its output checked, before the
        // next is taken.
        while (m_ended.empty()) {
            std::optional<SdkPacket> packet = m_stream.Take(input);
            if (!packet)
                break;
            m_spoke = true;
            m_packetSince = now;
            BeginOutput(now);
            handler(m_client, *packet, m_out);
            CheckOutput();
        }
        if (m_stream.Failed()) {
            End(std::string("stream ended: ") + SdkParseErrorName(m_stream.Error()));
            return;
        }
        // A short read means the socket is drained for now. Only a full chunk is followed by
        // another recv, up to kReadsPerTurn times.
        if (static_cast<size_t>(n) < buffer.size())
            return;
    }
}

void SdkConnection::Write(Clock::time_point now)
{
    while (WantsWrite() && m_ended.empty()) {
        // MSG_NOSIGNAL makes a closed peer show up as an error here rather than raising SIGPIPE.
        const ssize_t n = ::send(m_socket.Get(), m_out.data() + m_sent, m_out.size() - m_sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                End(std::string("write failed: ") + std::strerror(errno));
            break;
        }
        m_sent += static_cast<size_t>(n);
        m_writeSince = now;
    }
    // Fully sent output is cleared. A partly sent buffer is compacted only when at least 64 KiB
    // and at least half of it are sent. For example, with 70 KiB sent of 120 KiB, the remaining 50
    // KiB move to the front.
    if (m_sent == m_out.size()) {
        m_out.clear();
        m_sent = 0;
    } else if (m_sent >= kCompactAt && m_sent * 2 >= m_out.size()) {
        m_out.erase(m_out.begin(), m_out.begin() + static_cast<std::ptrdiff_t>(m_sent));
        m_sent = 0;
    }
}

void SdkConnection::Send(const std::vector<uint8_t>& packet, Clock::time_point now)
{
    BeginOutput(now);
    m_out.insert(m_out.end(), packet.begin(), packet.end());
    CheckOutput();
}

// Returns the earliest limit in force. It returns nothing once the client has spoken, no packet is
// partial and no output waits.
std::optional<SdkConnection::Clock::time_point> SdkConnection::Deadline() const
{
    std::optional<Clock::time_point> deadline;
    const auto earliest = [&](Clock::time_point at) { deadline = deadline ? std::min(*deadline, at) : at; };
    if (!m_spoke)
        earliest(m_connected + m_limits.firstPacket);
    if (m_stream.MidPacket())
        earliest(m_packetSince + m_limits.packet);
    if (WantsWrite())
        earliest(m_writeSince + m_limits.write);
    return deadline;
}

void SdkConnection::CheckTime(Clock::time_point now)
{
    // Checks the same limits as Deadline, and the first one passed gives the reason.
    if (!m_spoke && now >= m_connected + m_limits.firstPacket)
        End("no packet within the time limit");
    else if (m_stream.MidPacket() && now >= m_packetSince + m_limits.packet)
        End("a packet not completed within the time limit");
    else if (WantsWrite() && now >= m_writeSince + m_limits.write)
        End("answers not taken within the time limit");
}
