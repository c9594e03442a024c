/*
 * Open stops any running thread, reopens the interface under the lock and, only on success, starts
 * a thread. That thread reads reports in a loop and decodes each into a code, which goes first to
 * the sink's CodeReceived and then, through the policy, to a sink action. Stop asks the thread to
 * end and closes the interface as its cancel step, which ends a read blocked without a time limit.
 */
#include "devices/events/NotificationReader.h"

#include "platform/ThreadName.h"

#include "devices/events/NotificationSink.h"
#include "platform/DebugLog.h"

#include <algorithm>
#include <vector>

NotificationReader::NotificationReader(HidBackend& backend, NotificationPolicy policy, NotificationSink& sink)
    : m_policy(std::move(policy)), m_sink(sink), m_interface(backend)
{
}

NotificationReader::~NotificationReader() { Close(); }

bool NotificationReader::Open(const std::string& path)
{
    Stop();
    bool opened;
    size_t reportSize = 0;
    {
        std::lock_guard lock(m_lock);
        // The open flag stays false while the interface is closed and reopened; the loop skips
        // reading while it is false.
        m_open.store(false);
        m_interface.Close();
        opened = m_interface.Open(path, true, false);
        m_open.store(opened);
        m_path = opened ? path : std::string();
        // Read here: a later Stop closes the interface while the thread may be starting.
        reportSize = std::max<size_t>(64, m_interface.InputReportLength());
    }
    // A link that did not open has nothing to read; no thread idles on it.
    if (opened)
        m_thread.Start([this, reportSize](StoppableThread& thread) { Run(thread, reportSize); });
    return opened;
}

void NotificationReader::Close()
{
    Stop();
    std::lock_guard lock(m_lock);
    m_open.store(false);
    m_interface.Close();
    m_path.clear();
}

void NotificationReader::Stop()
{
    m_thread.Stop(kStopLimit, [this] { m_interface.Close(); });
}

void NotificationReader::Run(StoppableThread& thread, size_t reportSize)
{
    NameThisThread("gd-reader");
    std::vector<uint8_t> report(reportSize);
    // Each pass first gives the stop 1 ms; a failed read or decode just loops, so a closed
    // interface leads back here to the stop check.
    while (!thread.WaitForStop(std::chrono::milliseconds(1))) {
        if (!m_open.load())
            continue;
        size_t length = 0;
        if (!m_interface.Read(report.data(), report.size(), length, HidInterface::kNoTimeLimit))
            continue;
        if (!m_interface.DecodeInputReport(report.data(), length))
            continue;
        const uint16_t code = m_interface.EventCode();
        DebugOutput("接收到自动添加设备的同步信息要求  TEST");
        m_sink.CodeReceived(code);
        Handle(code);
    }
    // The mouse pad's policy sets its own exit line.
    DebugOutput(m_policy.exitLine);
}

void NotificationReader::Handle(uint16_t code)
{
    switch (m_policy.ActionFor(code)) {
    case NotificationPolicy::Action::Refresh:
        DebugOutput("接收到自动添加设备的同步信息要求");
        m_sink.ArmRefresh(m_policy.refreshMs);
        break;
    case NotificationPolicy::Action::Reactive:
        m_sink.ReactiveTrigger();
        break;
    case NotificationPolicy::Action::DeviceCode:
        m_sink.DeviceCode(code);
        break;
    case NotificationPolicy::Action::Ignore:
        break;
    }
}
