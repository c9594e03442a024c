/*
 * Decides per paint which reports go to the device: BeginPaint sets the pace and the refresh, Due
 * compares each report with the bytes last accepted, and Written records the outcome for the next
 * paint.
 */
#include "devices/lighting/LightReportMemory.h"

#include <algorithm>

bool LightReportMemory::BeginPaint(uint64_t nowMs)
{
    if (m_lastPaint && nowMs - *m_lastPaint < kFrameMs)
        return false;
    m_lastPaint = nowMs;
    // The first paint always refreshes; after a full write at 0 ms, the next comes at the first
    // paint from 1000 ms on.
    m_refreshing = !m_lastRefresh || nowMs - *m_lastRefresh >= kRefreshMs;
    if (m_refreshing)
        m_lastRefresh = nowMs;
    return true;
}

bool LightReportMemory::Due(size_t index, std::span<const uint8_t> report) const
{
    // A report beyond the memory's size has nothing to compare against, so it is always due.
    if (m_refreshing || index >= m_written.size() || !m_written[index])
        return true;
    const std::vector<uint8_t>& last = *m_written[index];
    return !std::equal(last.begin(), last.end(), report.begin(), report.end());
}

void LightReportMemory::Written(size_t index, std::span<const uint8_t> report, bool ok)
{
    if (index >= m_written.size())
        return;
    if (ok && m_written[index])
        m_written[index]->assign(report.begin(), report.end());
    else if (ok)
        m_written[index].emplace(report.begin(), report.end());
    else
        m_written[index].reset();
}

void LightReportMemory::Forget()
{
    for (auto& report : m_written)
        report.reset();
    m_lastRefresh.reset();
    m_lastPaint.reset();
}
