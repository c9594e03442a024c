#pragma once

#include "devices/events/StoppableThread.h"
#include "devices/events/WakeEvent.h"
#include "devices/lighting/LightingPreview.h"
#include "devices/lighting/PreviewSchedule.h"

#include <atomic>
#include <cstdint>
#include <functional>

// Runs a device's lighting preview on its own thread, stepping the effect on
// the schedule of the device kind. Instead of waking for every pass the thread
// sleeps until its next step is due, or runs the passes of the last few
// milliseconds at once (PreviewTicker); the step sequence is unchanged. While
// the preview may not run (channel closed, held, nobody sees it) the thread
// sleeps on its wake event until whoever changed that signals it.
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
    bool Running() const { return m_thread.Running(); }
    // Times the loop looked at its hooks (tests: a standing preview does not wake).
    uint64_t Turns() const { return m_turns.load(); }

private:
    void Run(StoppableThread& self);

    LightingPreview& m_preview;
    const PreviewSchedule& m_schedule;
    Hooks m_hooks;
    std::atomic<uint64_t> m_turns{0};
    StoppableThread m_thread;
};
