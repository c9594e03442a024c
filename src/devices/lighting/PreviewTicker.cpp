/*
 * Turns clock time into due passes and gathered 2 ms ticks, which decide when a step runs and how
 * long the loop may sleep.
 */
#include "devices/lighting/PreviewTicker.h"

#include <algorithm>

void PreviewTicker::Restart(uint64_t nowMs)
{
    m_last = nowMs;
    m_passAt = nowMs;
    m_ticks = 0;
}

PreviewTicker::Passes PreviewTicker::DuePasses(uint64_t nowMs)
{
    Passes due;
    due.spacing = PassMs();
    if (nowMs < m_passAt + due.spacing)
        return due;
    // Fine ticks, last pass 1000, now 1100: 100 passes exceed the cap, so the oldest 36 are
    // skipped and the passes at 1037..1100 run.
    uint64_t count = (nowMs - m_passAt) / due.spacing;
    if (count > kMaxPassesPerWake) {
        m_passAt += (count - kMaxPassesPerWake) * due.spacing;
        count = kMaxPassesPerWake;
    }
    due.first = m_passAt + due.spacing;
    due.count = static_cast<unsigned>(count);
    m_passAt += count * due.spacing;
    return due;
}

bool PreviewTicker::Pass(uint64_t passMs, unsigned threshold)
{
    if (passMs > m_last) {
        // Only whole ticks count and m_last moves by just those, so a leftover millisecond carries
        // to the next pass; the count stops at the threshold.
        const uint64_t gathered = (passMs - m_last) / kTickMs;
        m_last += gathered * kTickMs;
        m_ticks = static_cast<unsigned>(std::min<uint64_t>(m_ticks + gathered, threshold));
    }
    if (m_ticks < threshold)
        return false;
    m_ticks = 0;
    return true;
}

uint64_t PreviewTicker::WaitMs(uint64_t nowMs, unsigned threshold) const
{
    if (threshold == 0)
        return kWakeMs;
    // With m_last 1006, no ticks and threshold 10 the step is due at 1026, so at 1008 the loop
    // sleeps 18 ms.
    const uint64_t due = m_last + static_cast<uint64_t>(threshold - m_ticks) * kTickMs;
    return std::max(kWakeMs, due > nowMs ? due - nowMs : 0);
}
