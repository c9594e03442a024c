/*
 * Token-bucket limits, one bucket per caller. Take refills the caller's bucket and spends one call
 * from it; when the table is full, buckets that have refilled completely are dropped to make room.
 */
#include "platform/BusCallLimit.h"

#include <algorithm>
#include <iterator>

BusCallLimit::BusCallLimit(Limits limits) : m_limits(limits) {}

// Refill example: 10 calls left, 0.5 s later at 20 per second gives 20 calls, never more than
// burst. A clock that has not moved forward adds nothing.
void BusCallLimit::Refill(Bucket& bucket, Clock::time_point now) const
{
    if (now <= bucket.at)
        return;
    const double seconds = std::chrono::duration<double>(now - bucket.at).count();
    bucket.calls = std::min(m_limits.burst, bucket.calls + seconds * m_limits.perSecond);
    bucket.at = now;
}

void BusCallLimit::DropFull(Clock::time_point now)
{
    for (auto it = m_buckets.begin(); it != m_buckets.end();) {
        Refill(it->second, now);
        it = it->second.calls >= m_limits.burst ? m_buckets.erase(it) : std::next(it);
    }
}

bool BusCallLimit::Take(const std::string& caller, Clock::time_point now)
{
    auto it = m_buckets.find(caller);
    if (it == m_buckets.end()) {
        if (m_buckets.size() >= m_limits.callers)
            DropFull(now);
        if (m_buckets.size() >= m_limits.callers)
            return false;
        // A new caller starts with a full bucket of `burst` calls, so its first call is always
        // allowed.
        it = m_buckets.emplace(caller, Bucket{m_limits.burst, now}).first;
    }
    Bucket& bucket = it->second;
    Refill(bucket, now);
    // Less a hair for the rounding of the refill.
    if (bucket.calls < 1 - 1e-9)
        return false;
    bucket.calls -= 1;
    return true;
}
