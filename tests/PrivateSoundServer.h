/*
 * Runs a private PulseAudio daemon in a TempFolder with its own HOME, runtime and config folders
 * and D-Bus disabled. It loads the native protocol on a socket in that folder, with anonymous
 * access, plus a null sink. Start waits until a playback stream can be opened. RecordStreams
 * counts source outputs through a short-lived context and main loop. StartTone plays a sine wave
 * on a worker thread that m_playing stops. The destructor stops the tone before the daemon.
 */
#pragma once

#include "ChildProcess.h"
#include "TempFolder.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/simple.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

// A PulseAudio daemon of the test's own: a private runtime folder, no user
// session, one null sink (the default output), reached at Server().
class PrivateSoundServer {
public:
    static constexpr const char* kProgram = "pulseaudio";

    static bool Available() { return ChildProcess::Available(kProgram); }

    // False when the daemon did not come up within 10 s (its log says why).
    bool Start()
    {
        // The socket path comes from the folder, so the server address is known before the daemon
        // runs.
        const std::filesystem::path socket = m_folder / "native";
        std::filesystem::create_directories(m_folder / "home");
        const std::string folder = m_folder.PathText();
        if (!m_daemon.Start({kProgram, "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                             "--disable-shm=yes", "--log-target=stderr",
                             "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + socket.string(),
                             "-L", "module-null-sink sink_name=gd_test_sink rate=44100 channels=2"},
                            {{"HOME", folder + "/home"}, {"XDG_RUNTIME_DIR", folder}, {"XDG_CONFIG_HOME", folder + "/home"},
                             {"DBUS_SESSION_BUS_ADDRESS", "disabled:"}},
                            m_folder / "pulseaudio.log"))
            return false;
        // Every client, including Reachable and the tone thread, connects through this address.
        m_server = "unix:" + socket.string();
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Stops early if the daemon exits, instead of waiting out the 10 s.
        while (std::chrono::steady_clock::now() < limit && m_daemon.Running()) {
            if (Reachable())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    const std::string& Server() const { return m_server; }

    // How many record streams the server serves now (what is being captured); -1 when it cannot tell.
    int RecordStreams() const
    {
        pa_mainloop* loop = pa_mainloop_new();
        pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "gd-test-count");
        int count = -1;
        if (pa_context_connect(context, m_server.c_str(), PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            // Each iteration may block until an event. The loop ends on READY, on a failed or
            // terminated state, or after 5 s.
            while (pa_context_get_state(context) != PA_CONTEXT_READY && PA_CONTEXT_IS_GOOD(pa_context_get_state(context))
                   && std::chrono::steady_clock::now() < limit)
                pa_mainloop_iterate(loop, 1, nullptr);
            if (pa_context_get_state(context) == PA_CONTEXT_READY) {
                struct Tally { int count = 0; bool done = false; } tally;
                // The callback runs once per source output, then once with a non-zero eol, which
                // also covers an error and ends the count.
                pa_operation* op = pa_context_get_source_output_info_list(
                    context,
                    [](pa_context*, const pa_source_output_info* info, int eol, void* data) {
                        auto* t = static_cast<Tally*>(data);
                        if (eol)
                            t->done = true;
                        else if (info)
                            ++t->count;
                    },
                    &tally);
                // Shares the 5 s limit already used by the connection.
                while (op && !tally.done && std::chrono::steady_clock::now() < limit)
                    pa_mainloop_iterate(loop, 1, nullptr);
                if (op)
                    pa_operation_unref(op);
                // count stays -1 unless the whole list arrived.
                if (tally.done)
                    count = tally.count;
            }
            pa_context_disconnect(context);
        }
        pa_context_unref(context);
        pa_mainloop_free(loop);
        return count;
    }
    std::filesystem::path Log() const { return m_folder / "pulseaudio.log"; }
    void Stop() { m_daemon.Stop(); }

    // Plays a sine tone into the default output until StopTone.
    void StartTone(double frequency = 440.0, double amplitude = 12000.0)
    {
        StopTone();
        m_playing = true;
        m_tone = std::thread([this, frequency, amplitude] {
            // Mono, 16-bit little-endian, 44100 samples per second.
            const pa_sample_spec format{PA_SAMPLE_S16LE, 44100, 1};
            pa_simple* out = pa_simple_new(m_server.c_str(), "gd-test", PA_STREAM_PLAYBACK, nullptr, "tone", &format,
                                           nullptr, nullptr, nullptr);
            if (!out)
                return;
            // 441 samples is 10 ms at 44100 Hz.
            std::vector<int16_t> chunk(441);
            uint64_t n = 0;
            while (m_playing) {
                for (int16_t& sample : chunk)
                    sample = static_cast<int16_t>(amplitude * std::sin(2 * M_PI * frequency * static_cast<double>(n++) / 44100.0));
                // The write blocks until the server takes the data, which paces the loop. A failed
                // write ends the thread.
                if (pa_simple_write(out, chunk.data(), chunk.size() * sizeof(int16_t), nullptr) < 0)
                    break;
            }
            pa_simple_free(out);
        });
    }
    void StopTone()
    {
        // The worker checks the flag between chunks, so the join waits for at most one write.
        m_playing = false;
        if (m_tone.joinable())
            m_tone.join();
    }
    ~PrivateSoundServer()
    {
        StopTone();
        Stop();
    }

private:
    // Opening and freeing a playback stream tests that the server accepts clients at the address.
    bool Reachable() const
    {
        const pa_sample_spec format{PA_SAMPLE_S16LE, 44100, 1};
        pa_simple* probe =
            pa_simple_new(m_server.c_str(), "gd-test", PA_STREAM_PLAYBACK, nullptr, "probe", &format, nullptr, nullptr, nullptr);
        if (!probe)
            return false;
        pa_simple_free(probe);
        return true;
    }

    TempFolder m_folder{"gd-pulse"};
    ChildProcess m_daemon;
    std::string m_server;
    std::atomic<bool> m_playing{false};
    std::thread m_tone;
};
