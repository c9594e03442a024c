/*
 * While any target reports held, runs a background loop that advances the shared animator at the
 * ticker's pace and paints its output on every held target. While none is held, it blocks on the
 * eventfd until Wake or Stop. The targets, state, animator, ticker and step count share one mutex,
 * taken per call, so the setters may run from any thread while the loop runs. RunDue and Restart
 * are the loop's own steps, callable with a test's clock.
 */
#include "devices/lighting/SyncLightThread.h"

#include "platform/DebugLog.h"
#include "platform/ThreadName.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>

namespace {

// Monotonic milliseconds, so a change of the wall clock never jumps the tick count.
uint64_t SteadyMs()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

} // namespace

// An empty clock falls back to SteadyMs; the eventfd starts at 0 and non-blocking, so DrainWake
// returns at once when nothing is pending.
SyncLightThread::SyncLightThread(Clock clock)
    : m_clock(clock ? std::move(clock) : Clock(SteadyMs)), m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

// Stopping here ends the loop before the members it uses are destroyed.
SyncLightThread::~SyncLightThread() { Stop(); }

void SyncLightThread::SetTargets(std::vector<Target> targets)
{
    std::lock_guard lock(m_mutex);
    m_targets = std::move(targets);
}

void SyncLightThread::AddTarget(Target target)
{
    std::lock_guard lock(m_mutex);
    m_targets.push_back(std::move(target));
}

void SyncLightThread::SetState(const SyncState& state)
{
    std::lock_guard lock(m_mutex);
    m_state = state;
}

SyncState SyncLightThread::State() const
{
    std::lock_guard lock(m_mutex);
    return m_state;
}

void SyncLightThread::Wake()
{
    if (!m_wake)
        return;
    // Adding 1 to the eventfd counter makes it readable and ends the loop's wait; several wakes
    // before a read collapse into one.
    const uint64_t one = 1;
    (void)!::write(m_wake.Get(), &one, sizeof one);
}

void SyncLightThread::DrainWake()
{
    uint64_t count = 0;
    // Reading resets the counter to zero, so the next wait blocks again.
    if (m_wake)
        (void)!::read(m_wake.Get(), &count, sizeof count);
}

void SyncLightThread::Start()
{
    m_thread.Start([this](StoppableThread& self) { Run(self); });
}

void SyncLightThread::Stop() { m_thread.Stop(std::chrono::milliseconds(1000)); }

bool SyncLightThread::AnyHeld() const
{
    std::lock_guard lock(m_mutex);
    // A target without a held callback counts as not held.
    for (const Target& target : m_targets)
        if (target.held && target.held())
            return true;
    return false;
}

uint64_t SyncLightThread::Steps() const
{
    std::lock_guard lock(m_mutex);
    return m_steps;
}

void SyncLightThread::Restart(uint64_t nowMs)
{
    std::lock_guard lock(m_mutex);
    m_ticker.Restart(nowMs);
}

int SyncLightThread::RunDue(uint64_t nowMs)
{
    std::lock_guard lock(m_mutex);
    // The threshold comes from the current state, so a speed change takes effect at the next wake.
    const unsigned threshold = SyncLightAnimator::Threshold(m_state.speed);
    const PreviewTicker::Passes due = m_ticker.DuePasses(nowMs);
    int steps = 0;
    SyncLightAnimator::Output output;
    // Each due pass is counted; only passes that reach the threshold step the animator, at that
    // pass's own time. Output keeps the last step's result.
    for (unsigned k = 0; k < due.count; ++k)
        if (m_ticker.Pass(due.At(k), threshold)) {
            output = m_animator.Step(m_state, due.At(k));
            ++steps;
        }
    // With no step, nothing is painted.
    if (steps == 0)
        return 0;
    m_steps += static_cast<uint64_t>(steps);
    // Paint callbacks run with the mutex held, so they must not call this object's locking
    // members.
    for (const Target& target : m_targets)
        if (target.held && target.held() && target.paint)
            target.paint(output.colour, output.level);
    return steps;
}

void SyncLightThread::Run(StoppableThread& self)
{
    NameThisThread("gd-synclight");
    // Starts true so that the first held pass restarts the ticker at the current time.
    bool sleeping = true;
    while (true) {
        if (!AnyHeld()) {
            sleeping = true;
            // No timeout: only Wake or Stop ends this wait.
            const StoppableThread::Woken woken = self.WaitForStopOr(m_wake.Get(), std::nullopt);
            if (woken == StoppableThread::Woken::Stop)
                break;
            // The loop then checks the holds again; a wake with still nothing held goes back to
            // waiting.
            DrainWake();
            continue;
        }
        const uint64_t now = m_clock();
        if (sleeping) {
            // The count starts at now, so the time spent asleep is not counted as ticks.
            Restart(now);
            sleeping = false;
        }
        RunDue(now);
        uint64_t wait = 0;
        {
            std::lock_guard lock(m_mutex);
            wait = m_ticker.WaitMs(now, SyncLightAnimator::Threshold(m_state.speed));
        }
        // A stop request ends the loop; otherwise the holds are checked again, which is where a
        // lost hold is noticed.
        if (self.WaitForStop(std::chrono::milliseconds(wait)))
            break;
    }
    DebugOutput("同步灯光线程设定退出");
}
