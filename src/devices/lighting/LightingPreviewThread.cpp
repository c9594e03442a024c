#include "devices/lighting/LightingPreviewThread.h"

#include "platform/DebugLog.h"
#include "platform/ThreadName.h"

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

uint64_t NowMs()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

} // namespace

LightingPreviewThread::LightingPreviewThread(LightingPreview& preview, const PreviewSchedule& schedule, Hooks hooks)
    : m_preview(preview), m_schedule(schedule), m_hooks(std::move(hooks)), m_ticker(schedule.fineTicks)
{
}

LightingPreviewThread::~LightingPreviewThread() { Stop(); }

void LightingPreviewThread::Start()
{
    {
        std::lock_guard lock(m_passLock);
        m_ticker.Restart(NowMs());
        m_regionDue = 0;
        m_regionBusy = false;
    }
    m_advancedAt.store(0);
    m_thread.Start([this](StoppableThread& self) { Run(self); });
}

void LightingPreviewThread::Stop() { m_thread.Stop(milliseconds(1000)); }

bool LightingPreviewThread::Standing() const
{
    return (m_hooks.channelOpen && !m_hooks.channelOpen()) || (m_hooks.idle && m_hooks.idle())
           || (m_hooks.previewHold && m_hooks.previewHold());
}

void LightingPreviewThread::Advance()
{
    if (!m_thread.Running() || Standing())
        return;
    const uint64_t now = NowMs();
    std::lock_guard lock(m_passLock);
    RunDueLocked(now);
    m_advancedAt.store(now);
}

uint64_t LightingPreviewThread::RunDueLocked(uint64_t nowMs)
{
    unsigned threshold = 0;
    bool regionsShown = false;
    const PreviewTicker::Passes due = m_ticker.DuePasses(nowMs);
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
            if (m_ticker.Pass(due.At(k), threshold))
                m_preview.RunStep(step);
        }
        if (!regionsShown) {
            m_regionBusy = false;
        } else if (m_hooks.afterPass && due.At(k) >= m_regionDue) {
            m_regionBusy = m_hooks.afterPass();
            m_regionDue = due.At(k) + kRegionPassMs;
        }
    }
    // Awake for the next step; while there are regions, for their next pass
    // (the steps due by then run in it).
    const uint64_t at = NowMs();
    return m_regionBusy ? std::max(PreviewTicker::kWakeMs, m_regionDue > at ? m_regionDue - at : 0)
                        : m_ticker.WaitMs(at, threshold);
}

void LightingPreviewThread::Run(StoppableThread& self)
{
    NameThisThread("gd-preview");
    // Without a wake event a standing preview looks again this often.
    constexpr auto kStandingPoll = milliseconds(100);
    auto wait = milliseconds(1);
    while (!self.WaitForStop(wait)) {
        m_turns.fetch_add(1);
        if (Standing()) {
            if (!m_hooks.wake) {
                wait = kStandingPoll;
            } else {
                if (self.WaitForStopOr(m_hooks.wake->Fd(), std::nullopt) == StoppableThread::Woken::Stop)
                    break;
                m_hooks.wake->Drain();
                wait = milliseconds(0);
            }
            std::lock_guard lock(m_passLock);
            m_ticker.Restart(NowMs());
            continue;
        }
        const uint64_t now = NowMs();
        // A paint runs the passes: the thread looks again when it may have stopped.
        if (const uint64_t advanced = m_advancedAt.load(); advanced != 0 && now - advanced < kPacedMs) {
            wait = milliseconds(advanced + kPacedMs - now);
            continue;
        }
        std::lock_guard lock(m_passLock);
        wait = milliseconds(RunDueLocked(now));
    }
    DebugOutput(m_schedule.exitLine);
}
