#pragma once

#include "devices/events/StoppableThread.h"
#include "devices/lighting/LightingPreview.h"
#include "devices/lighting/PreviewSchedule.h"

#include <functional>

// Runs a device's lighting preview on its own thread, stepping the effect on
// the schedule of the device kind. Instead of waking for every pass the thread
// sleeps until its next step is due, or runs the passes of the last few
// milliseconds at once (PreviewTicker); the step sequence is unchanged.
class LightingPreviewThread {
public:
    struct Hooks {
        std::function<bool()> channelOpen;   // no preview while the command channel is closed
        std::function<bool()> previewHold;   // the preview stands still while set
        std::function<bool()> afterPass;     // per-LED region steps of some kinds, every 32 ms while the
                                             // effect plays the light list; true when any ran
        std::function<bool()> idle;          // nobody sees the lights: the preview stands still
    };

    LightingPreviewThread(LightingPreview& preview, const PreviewSchedule& schedule, Hooks hooks);
    ~LightingPreviewThread();
    LightingPreviewThread(const LightingPreviewThread&) = delete;
    LightingPreviewThread& operator=(const LightingPreviewThread&) = delete;

    void Start();
    void Stop();
    bool Running() const { return m_thread.Running(); }

private:
    void Run(StoppableThread& self);

    LightingPreview& m_preview;
    const PreviewSchedule& m_schedule;
    Hooks m_hooks;
    StoppableThread m_thread;
};
