#pragma once

#include "platform/UniqueFd.h"
#include "sdkserver/SdkClientState.h"
#include "sdkserver/SdkPacketStream.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct SdkConnectionLimits {
    // A new client's first packet must be whole within this.
    std::chrono::milliseconds firstPacket{10000};
    // A packet begun (half a header, part of its data) must be whole within this.
    std::chrono::milliseconds packet{10000};
    // Answers waiting to be sent must move within this.
    std::chrono::milliseconds write{10000};
    // Answers waiting beyond this many bytes: the client is not reading them.
    size_t output = 4u << 20;
};

// One client's socket: bytes in, whole packets out to a handler, answers
// kept until the socket takes them. A client that has sent a whole packet may
// then stay silent as long as it likes (a lighting program waits for its
// user); one that never speaks, stops within a packet or stops reading its
// answers is ended by the limits.
class SdkConnection {
public:
    using Clock = std::chrono::steady_clock;
    using PacketHandler = std::function<void(SdkClientState&, const SdkPacket&, std::vector<uint8_t>& out)>;

    SdkConnection(UniqueFd socket, uint64_t id, const SdkConnectionLimits& limits, Clock::time_point now);
    // A connection the server ends is reset: nothing it could not send lingers.
    ~SdkConnection();
    SdkConnection(const SdkConnection&) = delete;
    SdkConnection& operator=(const SdkConnection&) = delete;

    int Fd() const { return m_socket.Get(); }
    SdkClientState& Client() { return m_client; }

    // Reads what the socket holds (a bounded share per call, so one client
    // cannot keep the others waiting) and hands every whole packet over.
    void Read(const PacketHandler& handler, Clock::time_point now);
    // Sends what the socket takes of the answers waiting.
    void Write(Clock::time_point now);
    // Appends a packet the server sends unasked.
    void Send(const std::vector<uint8_t>& packet, Clock::time_point now);

    bool WantsWrite() const { return m_sent < m_out.size(); }
    size_t Pending() const { return m_out.size() - m_sent; }

    // When a limit ends the connection unless something happens first.
    std::optional<Clock::time_point> Deadline() const;
    void CheckTime(Clock::time_point now);

    // Why the connection is to be closed; empty while it is open.
    const std::string& Ended() const { return m_ended; }

private:
    void End(std::string reason, bool byClient = false);
    void CheckOutput();
    void BeginOutput(Clock::time_point now);

    UniqueFd m_socket;
    SdkConnectionLimits m_limits;
    SdkClientState m_client;
    SdkPacketStream m_stream;
    std::vector<uint8_t> m_out;
    size_t m_sent = 0;
    bool m_spoke = false;  // a whole packet has come
    Clock::time_point m_connected;
    Clock::time_point m_packetSince;  // the current packet's bytes began coming
    Clock::time_point m_writeSince;   // the answers last moved
    std::string m_ended;
    bool m_endedByClient = false;
};

// Closes socket with a reset (no lingering unsent data, no TIME_WAIT on the server's side).
void SdkResetSocket(int socket);
