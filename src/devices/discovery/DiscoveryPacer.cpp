/*
 * Holds the discovery thread's pacing state. Notified and PassDone update it, and NextWait and
 * ListingDue read it before each pass.
 */
#include "devices/discovery/DiscoveryPacer.h"

DiscoveryPacer::DiscoveryPacer(bool notified) : m_notified(notified) {}

void DiscoveryPacer::Notified()
{
    m_passNow = true;
    m_settleLeft = kSettlePasses;
}

void DiscoveryPacer::PassDone(bool changed, bool anyConnected)
{
    m_first = false;
    m_passNow = false;
    m_anyConnected = anyConnected;
    if (changed)
        m_settleLeft = kSettlePasses;
    else if (m_settleLeft > 0)
        --m_settleLeft;
}

std::optional<std::chrono::milliseconds> DiscoveryPacer::NextWait() const
{
    // NextWait checks its cases in priority order. For example, after a notice the settle count is
    // 10, so ten unchanged passes run 100 ms apart; after that the wait is 5 s while a slot is
    // connected, and nullopt when none is.
    if (m_first)
        return kFirstPause;
    if (m_passNow)
        return std::chrono::milliseconds(0);
    if (!m_notified || m_settleLeft > 0)
        return kInterval;
    if (m_anyConnected)
        return kProbeInterval;
    return std::nullopt;
}

bool DiscoveryPacer::ListingDue() const { return !m_notified || m_settleLeft > 0; }
