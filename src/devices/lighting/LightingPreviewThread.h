#pragma once

#include "devices/events/StoppableThread.h"
#include "devices/events/WakeEvent.h"
#include "devices/lighting/LightingPreview.h"
#include "devices/lighting/PreviewSchedule.h"
#include "devices/lighting/PreviewTicker.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

// Runs a device's lighting preview on its own thread, stepping the effect on
// the schedule of the device kind. Instead of waking for every pass the thread
// sleeps until its next step is due, or runs the passes of the last few
// milliseconds at once (PreviewTicker); the step sequence is unchanged. While
// the preview may not run (channel closed, held, nobody sees it) the thread
// sleeps on its wake event until whoever changed that signals it. While the
// paint that shows the colours runs the due passes itself (Advance) the thread
// sleeps too: one timer paces both.
class LightingPreviewThread {
public:
    struct Hooks {
        std::function<bool()> channelOpen;   // no preview while the command channel is closed
        std::function<bool()> previewHold;   // the preview stands still while set
        std::function<bool()> afterPass;     // per-LED region steps of some kinds, every 32 ms while the
                                             // effect plays the light list; true when any ran
        std::function<bool()> idle;          // nobody sees the lights: the preview stands still
        WakeEvent* wake = nullptr;           // signalled when any of the above may have changed
    };

    LightingPreviewThread(LightingPreview& preview, const PreviewSchedule& schedule, Hooks hooks);
    ~LightingPreviewThread();
    LightingPreviewThread(const LightingPreviewThread&) = delete;
    LightingPreviewThread& operator=(const LightingPreviewThread&) = delete;

    void Start();
    void Stop();
    // Runs the passes due by now on the caller's thread, right before it shows
    // the colours; nothing while the preview stands. While it is called at
    // least every kPacedMs the thread leaves the passes to it.
    void Advance();
    static constexpr uint64_t kPacedMs = 250;
    bool Running() const { return m_thread.Running(); }
    // Times the loop looked at its hooks (tests: a standing preview does not wake).
    uint64_t Turns() const { return m_turns.load(); }

private:
    void Run(StoppableThread& self);
    bool Standing() const;
    // Runs the passes due by nowMs; how long until the next one is due.
    uint64_t RunDueLocked(uint64_t nowMs);

    LightingPreview& m_preview;
    const PreviewSchedule& m_schedule;
    Hooks m_hooks;
    std::atomic<uint64_t> m_turns{0};
    std::mutex m_passLock;  // the passes' state below, for the thread and Advance
    PreviewTicker m_ticker;
    uint64_t m_regionDue = 0;
    bool m_regionBusy = false;
    std::atomic<uint64_t> m_advancedAt{0};  // the last Advance (ms), 0 for none
    StoppableThread m_thread;
};
