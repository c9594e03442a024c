/*
 * Captures what the default output plays and hands it on in fixed-size packets, on a PulseAudio
 * threaded loop. Start creates a Session whose Begin sets up the loop, the context connection and
 * a connect time limit; when the context becomes ready, the Session opens a record stream on the
 * default output's monitor. The read callback copies samples into the packet buffer and calls the
 * packet handler each time the buffer is full. Any failure goes through Fail, which reports it
 * once and stops further packets. Stop calls End, which detaches every callback under the loop
 * lock before freeing the loop.
 */
#include "platform/AudioMonitorCapture.h"

#include "platform/DebugLog.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

#include <array>

namespace {

// The monitor of whatever output is the default (PulseAudio and pipewire-pulse know the name).
constexpr char kMonitorSource[] = "@DEFAULT_MONITOR@";

} // namespace

// One capture from Start to Stop: the loop thread, the connection, the stream.
// Every callback runs on the loop thread with the loop's lock held.
struct AudioMonitorCapture::Session {
    explicit Session(const Handlers& h) : handlers(h) {}

    // A reference to the owner's m_handlers, so the Session must not outlive its
    // AudioMonitorCapture; Stop and the destructor end it first.
    const Handlers& handlers;
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    pa_time_event* connectLimit = nullptr;
    bool ready = false;
    bool failed = false;
    std::array<int32_t, kPacketSamples> packet{};
    // How many samples of `packet` are filled so far; a part-filled packet carries over into the
    // next read.
    size_t filled = 0;

    // Once `failed` is set, later failures are not reported and Take sends no more packets, so the
    // handler hears of at most one failure per Session.
    void Fail(Failure failure)
    {
        if (failed)
            return;
        failed = true;
        DebugOutput(failure == Failure::NoServer ? "music capture: no sound server" : "music capture: lost");
        if (handlers.failed)
            handlers.failed(failure);
    }

    void CancelConnectLimit()
    {
        if (connectLimit) {
            pa_threaded_mainloop_get_api(loop)->time_free(connectLimit);
            connectLimit = nullptr;
        }
    }

    // `ready` records whether the connection was ever up, so a failure before that counts as
    // NoServer and one after it as Lost.
    static void OnContextState(pa_context* c, void* self)
    {
        auto* s = static_cast<Session*>(self);
        switch (pa_context_get_state(c)) {
        case PA_CONTEXT_READY:
            s->ready = true;
            s->CancelConnectLimit();
            s->OpenStream();
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            s->CancelConnectLimit();
            s->Fail(s->ready ? Failure::Lost : Failure::NoServer);
            break;
        default: break;
        }
    }

    // The event frees itself and clears the pointer, so a later CancelConnectLimit cannot free it
    // a second time.
    static void OnConnectLimit(pa_mainloop_api* api, pa_time_event* event, const struct timeval*, void* self)
    {
        auto* s = static_cast<Session*>(self);
        api->time_free(event);
        s->connectLimit = nullptr;
        if (!s->ready) {
            pa_context_disconnect(s->context);
            s->Fail(Failure::NoServer);
        }
    }

    static void OnStreamState(pa_stream* st, void* self)
    {
        const pa_stream_state_t state = pa_stream_get_state(st);
        if (state == PA_STREAM_FAILED)
            static_cast<Session*>(self)->Fail(Failure::Lost);
    }

    // Drains every fragment waiting on the stream. A hole comes back with a null pointer and a
    // nonzero size; it is still dropped so that the loop moves on.
    static void OnRead(pa_stream* st, size_t, void* self)
    {
        auto* s = static_cast<Session*>(self);
        const void* data = nullptr;
        size_t bytes = 0;
        while (pa_stream_peek(st, &data, &bytes) == 0 && bytes > 0) {
            // A hole (no data for a while) is left out.
            if (data)
                s->Take(static_cast<const int16_t*>(data), bytes / sizeof(int16_t));
            pa_stream_drop(st);
        }
    }

    // For example, 1200 samples arriving with `filled` at 0 send two packets of 500 and leave 200
    // samples waiting. Each 16-bit sample is widened to 32 bits when it is stored.
    void Take(const int16_t* samples, size_t count)
    {
        for (size_t i = 0; i < count; ++i) {
            packet[filled++] = samples[i];
            if (filled == packet.size()) {
                filled = 0;
                if (handlers.packet && !failed)
                    handlers.packet(std::span<const int32_t>(packet));
            }
        }
    }

    void OpenStream()
    {
        const pa_sample_spec format{PA_SAMPLE_S16LE, kRate, 1};
        stream = pa_stream_new(context, "Music lighting", &format, nullptr);
        if (!stream) {
            Fail(Failure::Lost);
            return;
        }
        pa_stream_set_state_callback(stream, &Session::OnStreamState, this);
        pa_stream_set_read_callback(stream, &Session::OnRead, this);
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<uint32_t>(-1);
        attr.tlength = static_cast<uint32_t>(-1);
        attr.prebuf = static_cast<uint32_t>(-1);
        attr.minreq = static_cast<uint32_t>(-1);
        // 500 samples × 3 packets × 2 bytes asks for 3000-byte fragments; the -1 fields leave
        // those sizes to the server.
        attr.fragsize = static_cast<uint32_t>(kPacketSamples * kPacketsPerRead * sizeof(int16_t));
        if (pa_stream_connect_record(stream, kMonitorSource, &attr, PA_STREAM_ADJUST_LATENCY) < 0)
            Fail(Failure::Lost);
    }

    // Runs before the loop thread starts, so nothing here needs the loop lock. The state callback
    // is set before connecting so that no state change is missed. The limit is now plus 5000 ms.
    bool Begin(const std::string& server)
    {
        loop = pa_threaded_mainloop_new();
        if (!loop)
            return false;
        pa_threaded_mainloop_set_name(loop, "gd-audio");
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop);
        context = pa_context_new(api, "Gaming device");
        if (!context)
            return false;
        pa_context_set_state_callback(context, &Session::OnContextState, this);
        if (pa_context_connect(context, server.empty() ? nullptr : server.c_str(), PA_CONTEXT_NOAUTOSPAWN, nullptr)
            < 0)
            return false;
        timeval limit{};
        pa_timeval_add(pa_gettimeofday(&limit), static_cast<pa_usec_t>(kConnectLimitMs) * PA_USEC_PER_MSEC);
        connectLimit = api->time_new(api, &limit, &Session::OnConnectLimit, this);
        return pa_threaded_mainloop_start(loop) == 0;
    }

    void End()
    {
        if (!loop)
            return;
        // Callbacks are cleared under the lock, so none of them can run on a half-freed Session.
        // The lock is released before the loop is stopped, because stopping the loop thread
        // requires it.
        pa_threaded_mainloop_lock(loop);
        CancelConnectLimit();
        if (stream) {
            pa_stream_set_state_callback(stream, nullptr, nullptr);
            pa_stream_set_read_callback(stream, nullptr, nullptr);
            pa_stream_disconnect(stream);
            pa_stream_unref(stream);
            stream = nullptr;
        }
        if (context) {
            pa_context_set_state_callback(context, nullptr, nullptr);
            pa_context_disconnect(context);
            pa_context_unref(context);
            context = nullptr;
        }
        pa_threaded_mainloop_unlock(loop);
        pa_threaded_mainloop_stop(loop);
        pa_threaded_mainloop_free(loop);
        loop = nullptr;
    }
};

AudioMonitorCapture::AudioMonitorCapture(Handlers handlers, std::string server)
    : m_handlers(std::move(handlers)), m_server(std::move(server))
{
}

AudioMonitorCapture::~AudioMonitorCapture() { Stop(); }

void AudioMonitorCapture::Start()
{
    if (m_session)
        return;
    m_session = std::make_unique<Session>(m_handlers);
    DebugOutput("music capture: start");
    // On failure the Session is kept, so Running stays true and a second Start does nothing until
    // Stop is called.
    if (!m_session->Begin(m_server)) {
        // Nothing runs yet: the failure is told here.
        m_session->End();
        m_session->Fail(Failure::NoServer);
    }
}

void AudioMonitorCapture::Stop()
{
    if (!m_session)
        return;
    // End must finish before the reset, or a callback could still reach the freed Session.
    m_session->End();
    m_session.reset();
    DebugOutput("music capture: stop");
}

bool AudioMonitorCapture::Running() const { return m_session != nullptr; }
