/*
 * Holds one product's armed faults and the report counts they are matched against, all under one
 * mutex. Next counts each host report, and separately each command frame by its code, then merges
 * every fault that covers that count into one SimFaultActions. NextWriteBlockMs looks ahead to the
 * count the next report will get. Add and Arm notify the listener after releasing the lock.
 */
#include "sim/SimFaultPlan.h"

#include "sim/SimFrameFormat.h"

#include <algorithm>

namespace {

// Whether the fault is for the seen-th report (1-based) it counts.
bool Covers(const SimFault& fault, uint32_t seen)
{
    // Report 0 matches every count; otherwise the window is [report, report + count). With report
    // 3 and count 2, counts 3 and 4 match and 5 does not. The subtraction runs only when seen >=
    // report, so it never wraps.
    return fault.report == 0 || (seen >= fault.report && seen - fault.report < fault.count);
}

} // namespace

void SimFaultPlan::Add(const SimFault& fault)
{
    {
        // The inner scope releases the lock before Armed, which locks the same non-recursive mutex
        // again.
        std::lock_guard lock(m_mutex);
        m_faults.push_back(fault);
    }
    Armed();
}

void SimFaultPlan::Clear()
{
    std::lock_guard lock(m_mutex);
    m_faults.clear();
    // Clear restarts the counts but does not call the listener.
    m_count = 0;
    m_commandCounts.fill(0);
}

void SimFaultPlan::Arm(const SimFault& fault)
{
    {
        std::lock_guard lock(m_mutex);
        m_faults.assign(1, fault);
        m_count = 0;
        m_commandCounts.fill(0);
    }
    Armed();
}

void SimFaultPlan::SetArmedListener(std::function<void()> listener)
{
    std::lock_guard lock(m_mutex);
    m_listener = std::move(listener);
}

void SimFaultPlan::Armed()
{
    std::function<void()> listener;
    {
        std::lock_guard lock(m_mutex);
        // The listener is copied under the lock and called outside it, so it may call back into
        // the plan.
        listener = m_listener;
    }
    if (listener)
        listener();
}

SimFaultActions SimFaultPlan::Next(const uint8_t* report, size_t length)
{
    using namespace SimFrameFormat;
    // Only 64-byte reports carrying the frame's report ID count as command frames; anything else
    // counts as a plain report with code 0.
    const bool frame = length == kSize && report[0] == kReportId;
    const uint8_t code = frame ? report[kCommandAt] : 0;
    SimFaultActions actions;
    std::lock_guard lock(m_mutex);
    // Counts saturate at UINT32_MAX instead of wrapping to 0.
    if (m_count < UINT32_MAX)
        ++m_count;
    if (frame && m_commandCounts[code] < UINT32_MAX)
        ++m_commandCounts[code];
    for (const SimFault& fault : m_faults) {
        if (fault.kind == SimFaultKind::BlockWrite)
            continue;
        if (fault.command != 0 && (!frame || fault.command != code))
            continue;
        // A fault tied to a command counts that command's frames alone, for example the 2nd
        // ReadParams frame regardless of other reports in between.
        const uint32_t seen = fault.command != 0 ? m_commandCounts[code] : m_count;
        if (!Covers(fault, seen))
            continue;
        // Several matching faults combine: flags are OR-ed, the last matching status wins, and
        // delays take the largest value.
        switch (fault.kind) {
        case SimFaultKind::NoReply: actions.noReply = true; break;
        case SimFaultKind::StaleReply: actions.staleReply = true; break;
        case SimFaultKind::StaleSameCommand: actions.staleSameCommand = true; break;
        case SimFaultKind::Unreachable: actions.unreachable = true; break;
        case SimFaultKind::StatusFailed: actions.status = kStatusFailed; break;
        case SimFaultKind::StatusRejected: actions.status = kStatusRejected; break;
        case SimFaultKind::Status: actions.status = fault.status; break;
        case SimFaultKind::Unplug: actions.unplugAfter = true; break;
        case SimFaultKind::Delay: actions.delayMs = std::max(actions.delayMs, fault.delayMs); break;
        case SimFaultKind::Late: actions.late = true; break;
        case SimFaultKind::BlockWrite: break;
        }
    }
    return actions;
}

uint32_t SimFaultPlan::NextWriteBlockMs() const
{
    std::lock_guard lock(m_mutex);
    uint32_t blockMs = 0;
    for (const SimFault& fault : m_faults) {
        // m_count + 1 is the number Next will give the coming report, so after 4 reports a
        // BlockWrite fault for report 5 applies now.
        if (fault.kind == SimFaultKind::BlockWrite && Covers(fault, m_count + 1))
            blockMs = std::max(blockMs, fault.delayMs);
    }
    return blockMs;
}

uint32_t SimFaultPlan::ReportsSeen() const
{
    std::lock_guard lock(m_mutex);
    return m_count;
}
