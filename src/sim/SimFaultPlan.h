#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

enum class SimFaultKind {
    NoReply,           // the report is lost: not executed, not answered
    StaleReply,        // a reply carrying another command code comes before the real one
    StaleSameCommand,  // the previous reply to the same command (its address and data) comes before the real one
    Unreachable,       // answered as a receiver whose product is out of reach (0xAA in byte 3)
    StatusFailed,      // not executed, answered with status 0xFF
    StatusRejected,    // not executed, answered with status 0xFE
    Status,            // not executed, answered with the fault's status
    Unplug,            // answered, then the node disappears and its open descriptors hang up
    Delay,             // the reply leaves after delayMs
    Late,              // the reply is held back and leaves just before the reply to the next report
    BlockWrite,        // the host's write of the report finds no room for delayMs
};

struct SimFault {
    SimFaultKind kind = SimFaultKind::NoReply;
    // The n-th host report (1-based) counted since the plan was last cleared;
    // with `command`, the n-th command frame carrying that code. 0 applies the
    // fault to every report (every frame of that command).
    uint32_t report = 0;
    uint32_t delayMs = 0;  // Delay: how late; BlockWrite: how long
    // 0: any report. BlockWrite is decided before the report arrives and so
    // always counts plain reports.
    uint8_t command = 0;
    // With a report number: this many reports in a row from that one on.
    uint32_t count = 1;
    uint8_t status = 0;  // Status: the status byte of the answer (not 0)
};

// What the faults say about one host report.
struct SimFaultActions {
    bool noReply = false;
    bool staleReply = false;
    bool staleSameCommand = false;
    bool unreachable = false;
    bool unplugAfter = false;
    bool late = false;
    uint8_t status = 0;  // non-zero: answer with this status instead of executing
    uint32_t delayMs = 0;
};

// The faults armed on one product. Thread-safe: tests arm it while the
// service thread consumes it.
class SimFaultPlan {
public:
    void Add(const SimFault& fault);
    // Removes every fault and restarts the report counts.
    void Clear();
    // Clear, then Add: the fault alone, its report counted from now.
    void Arm(const SimFault& fault);

    // Counts one host report and returns what applies to it.
    SimFaultActions Next(const uint8_t* report, size_t length);
    // How long the write of the next report finds no room (0: not blocked).
    uint32_t NextWriteBlockMs() const;

    uint32_t ReportsSeen() const;

    // Called after every Add or Arm, outside the plan's lock: the transport
    // looks again at what is armed.
    void SetArmedListener(std::function<void()> listener);

private:
    void Armed();

    mutable std::mutex m_mutex;
    std::vector<SimFault> m_faults;
    uint32_t m_count = 0;
    std::array<uint32_t, 256> m_commandCounts{};
    std::function<void()> m_listener;
};
