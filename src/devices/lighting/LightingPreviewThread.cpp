#include "devices/lighting/LightingPreviewThread.h"

#include "platform/DebugLog.h"
#include "platform/ThreadName.h"

#include "devices/lighting/PreviewTicker.h"

#include <algorithm>
#include <chrono>

using std::chrono::milliseconds;

namespace {

// The per-LED region steps move by a fixed amount per call (a breath is
// 128 / (speed + 4) calls). Called on every 1 or 2 ms pass they would flicker
// at 20 to 40 Hz; they run at this pace instead, the length of a pass of a
// loop that waits 1 ms twice on a 15.6 ms system timer, which makes a breath
// last 0.5 to 1 s.
constexpr uint64_t kRegionPassMs = 32;

} // namespace

LightingPreviewThread::LightingPreviewThread(LightingPreview& preview, const PreviewSchedule& schedule, Hooks hooks)
    : m_preview(preview), m_schedule(schedule), m_hooks(std::move(hooks))
{
}

LightingPreviewThread::~LightingPreviewThread() { Stop(); }

void LightingPreviewThread::Start()
{
    m_thread.Start([this](StoppableThread& self) { Run(self); });
}

void LightingPreviewThread::Stop() { m_thread.Stop(milliseconds(1000)); }

void LightingPreviewThread::Run(StoppableThread& self)
{
    NameThisThread("gd-preview");
    // Without a wake event a standing preview looks again this often.
    constexpr auto kStandingPoll = milliseconds(100);
    const auto now = [] {
        return static_cast<uint64_t>(
            std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
    };
    const auto standing = [this] {
        return (m_hooks.channelOpen && !m_hooks.channelOpen()) || (m_hooks.idle && m_hooks.idle())
               || (m_hooks.previewHold && m_hooks.previewHold());
    };
    PreviewTicker ticker(m_schedule.fineTicks);
    ticker.Restart(now());
    uint64_t regionDue = 0;
    bool regionBusy = false;
    auto wait = milliseconds(1);
    while (!self.WaitForStop(wait)) {
        m_turns.fetch_add(1);
        if (standing()) {
            if (!m_hooks.wake) {
                wait = kStandingPoll;
            } else {
                if (self.WaitForStopOr(m_hooks.wake->Fd(), std::nullopt) == StoppableThread::Woken::Stop)
                    break;
                m_hooks.wake->Drain();
                wait = milliseconds(0);
            }
            ticker.Restart(now());
            continue;
        }
        unsigned threshold = 0;
        bool regionsShown = false;
        const PreviewTicker::Passes due = ticker.DuePasses(now());
        for (unsigned k = 0; k < due.count; ++k) {
            {
                std::lock_guard lock(m_preview.Mutex());
                const PreviewLightState& state = m_preview.LightState();
                bool thresholded = false;
                const PreviewStep step = m_schedule.StepFor(state.selectItem, thresholded);
                threshold = thresholded ? m_schedule.Threshold(state.selectItem, state.speed) : 0;
                // An effect of the kind's own is what the product shows: the
                // per-LED records paint over the light list only.
                regionsShown = step == PreviewStep::LightList;
                if (ticker.Pass(due.At(k), threshold))
                    m_preview.RunStep(step);
            }
            if (!regionsShown) {
                regionBusy = false;
            } else if (m_hooks.afterPass && due.At(k) >= regionDue) {
                regionBusy = m_hooks.afterPass();
                regionDue = due.At(k) + kRegionPassMs;
            }
        }
        // Awake for the next step; while there are regions, for their next pass
        // (the steps due by then run in it).
        const uint64_t at = now();
        const uint64_t next = regionBusy ? std::max(PreviewTicker::kWakeMs, regionDue > at ? regionDue - at : 0)
                                         : ticker.WaitMs(at, threshold);
        wait = milliseconds(next);
    }
    DebugOutput(m_schedule.exitLine);
}
