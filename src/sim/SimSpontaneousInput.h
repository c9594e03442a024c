#pragma once

#include "sim/SimProductKind.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>

// The ordinary input a product sends on its first collection while it is
// used: mouse movement (the mouse by cable and receiver) or key presses and
// releases (the keyboards and the mouse pad, whose interface is a keyboard).
// The headset has no collection besides its event collection and sends none.
// Not thread-safe: the emulator's service owns it under its lock.
class SimSpontaneousInput {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr size_t kMaxReportSize = 17;
    static constexpr uint32_t kMaxRate = 1000000;

    explicit SimSpontaneousInput(SimProductKind kind);

    bool Supported() const { return m_reportSize != 0; }

    // Reports per second (at most kMaxRate) from `now` on; 0 stops.
    void SetRate(uint32_t perSecond, Clock::time_point now);
    uint32_t Rate() const { return m_rate; }

    // How many reports are due at `now`, at most `limit` (a stalled emulator
    // catches up by at most that many; the rest is skipped, as a device that
    // could not send coalesces its movement).
    size_t Due(Clock::time_point now, size_t limit);
    // When the next report is due; max() while stopped.
    Clock::time_point NextDue() const;

    // The next report of the pattern, report ID first; its length.
    size_t NextReport(std::array<uint8_t, kMaxReportSize>& report);

private:
    const bool m_mouse;
    const size_t m_reportSize;
    uint32_t m_rate = 0;
    Clock::time_point m_start{};
    uint64_t m_emitted = 0;  // reports counted as sent since m_start
    uint64_t m_sequence = 0;
};
