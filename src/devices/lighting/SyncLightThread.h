#pragma once

#include "devices/events/StoppableThread.h"
#include "devices/lighting/PreviewTicker.h"
#include "devices/lighting/SyncLightAnimator.h"
#include "platform/UniqueFd.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

// Animates every held product in one rhythm after the same-mode action: a
// counted tick every 2 ms, a step of the common effect every Threshold(speed)
// ticks, its colour and level written to every LED of every held product.
//
// While no product is held the thread sleeps on its wake event: no periodic
// wake-up at all. The same-mode action wakes it once it has set the holds;
// when the holds go (an edit, a read-back, fewer than two products) the
// thread sees it at its next step and sleeps again. While held it wakes only
// when a step falls due (PreviewTicker), as the previews do.
class SyncLightThread {
public:
    using Clock = std::function<uint64_t()>;  // milliseconds
    struct Target {
        // The product's command channel is open and its preview held.
        std::function<bool()> held;
        // Writes one colour and level to all its LEDs.
        std::function<void(Rgb colour, uint8_t level)> paint;
    };

    explicit SyncLightThread(Clock clock = {});
    ~SyncLightThread();
    SyncLightThread(const SyncLightThread&) = delete;
    SyncLightThread& operator=(const SyncLightThread&) = delete;

    // The products, in painting order (any thread).
    void SetTargets(std::vector<Target> targets);
    void AddTarget(Target target);
    // What the same-mode action copied (any thread).
    void SetState(const SyncState& state);
    SyncState State() const;
    // Holds were set: the sleeping thread looks again (any thread).
    void Wake();

    void Start();
    // Ends the thread (bounded); writes "同步灯光线程设定退出".
    void Stop();
    bool Running() const { return m_thread.Running(); }

    // What the loop does at one wake, for a test's clock: runs the passes
    // due by nowMs and paints; the number of steps that ran. Restart starts
    // the tick count at nowMs, as the thread does when it wakes from its sleep.
    void Restart(uint64_t nowMs);
    int RunDue(uint64_t nowMs);
    bool AnyHeld() const;
    // Steps run since the start.
    uint64_t Steps() const;

private:
    void Run(StoppableThread& self);
    void DrainWake();

    Clock m_clock;
    mutable std::mutex m_mutex;  // the targets, the state, the animator and the ticker
    std::vector<Target> m_targets;
    SyncState m_state;
    SyncLightAnimator m_animator;
    PreviewTicker m_ticker{false};
    uint64_t m_steps = 0;
    UniqueFd m_wake;
    StoppableThread m_thread;  // last: it ends before the rest goes
};
