#pragma once

#include <cstdint>

// Decides on which pass of the preview loop a step runs. A tick is 2 ms; a
// step runs once `threshold` ticks have gathered since the last one, and on
// every pass when the threshold is 0 or the effect has none. Passes are 1 ms
// apart with fine ticks and 2 ms apart without.
//
// The loop does not wake for every pass: a wake runs, one after the other,
// the passes that fell due since the last wake, each at its own time, so the
// steps and their count per second are those of a loop that woke for every
// pass. Only when the result shows moves: at most every kWakeMs.
class PreviewTicker {
public:
    static constexpr uint64_t kTickMs = 2;
    static constexpr uint64_t kWakeMs = 16;
    // A wake runs at most this many passes; a loop that stalled for longer
    // drops the older ones instead of catching up in a burst.
    static constexpr unsigned kMaxPassesPerWake = 64;

    struct Passes {
        uint64_t first = 0;    // time of the first pass
        uint64_t spacing = 0;  // between passes
        unsigned count = 0;
        uint64_t At(unsigned k) const { return first + k * spacing; }
    };

    explicit PreviewTicker(bool fineTicks) : m_fine(fineTicks) {}

    // Restarts the tick count and the passes from `nowMs` (after the preview stood still).
    void Restart(uint64_t nowMs);

    // The passes due by `nowMs` that have not run; they count as run.
    Passes DuePasses(uint64_t nowMs);

    // One pass at `passMs`: true when the step runs.
    bool Pass(uint64_t passMs, unsigned threshold);

    // How long the loop may sleep before the next step is due, at least
    // kWakeMs; with steps on every pass, kWakeMs.
    uint64_t WaitMs(uint64_t nowMs, unsigned threshold) const;

    unsigned Ticks() const { return m_ticks; }

private:
    uint64_t PassMs() const { return m_fine ? 1 : 2; }

    bool m_fine;
    uint64_t m_last = 0;     // tick count start
    uint64_t m_passAt = 0;   // time of the last pass run
    unsigned m_ticks = 0;
};
