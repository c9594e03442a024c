#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

// What the computer plays: the monitor of the default output, read through
// the PulseAudio API (PipeWire desktops serve it through pipewire-pulse) on
// its own thread, in packets of 500 mono 16-bit samples at 44.1 kHz, each
// sample widened to 32 bits.
//
// Nothing is read before Start or after Stop. A missing sound server, one
// that does not answer within kConnectLimitMs, or one that goes away is
// reported once through `failed`; the capture then stays silent (no retry)
// until it is stopped and started again.
class AudioMonitorCapture {
public:
    static constexpr uint32_t kRate = 44100;
    static constexpr size_t kPacketSamples = 500;
    // Packets read per wake of the thread.
    static constexpr size_t kPacketsPerRead = 3;
    static constexpr int kConnectLimitMs = 5000;

    enum class Failure {
        NoServer,  // no sound server to connect to
        Lost,      // the server or the stream went away
    };
    struct Handlers {
        // Each full packet, on the capture thread; must not block.
        std::function<void(std::span<const int32_t> packet)> packet;
        // At most once per Start, on the capture thread or in Start.
        std::function<void(Failure failure)> failed;
    };

    // server: a PulseAudio server string; empty: the default (PULSE_SERVER,
    // then the user's runtime folder).
    explicit AudioMonitorCapture(Handlers handlers, std::string server = {});
    ~AudioMonitorCapture();
    AudioMonitorCapture(const AudioMonitorCapture&) = delete;
    AudioMonitorCapture& operator=(const AudioMonitorCapture&) = delete;

    // Starts the thread and the connection (returns at once); nothing when running.
    void Start();
    // Ends the stream, the connection and the thread. Not from a handler.
    void Stop();
    bool Running() const;

private:
    struct Session;
    Handlers m_handlers;
    std::string m_server;
    std::unique_ptr<Session> m_session;
};
