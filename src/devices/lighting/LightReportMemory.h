#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The light reports last written to a device that keeps its lights in
// registers: a report whose bytes equal the last one written to the same
// register changes nothing there and is not written again. Every report is
// written again once kRefreshMs have passed since the last full write, so a
// device that lost its lights without a reconnect gets them back. A paint
// begins at most every kFrameMs (60 a second, what the eye needs of an
// animation); the one after takes up the colours of the skipped ones.
class LightReportMemory {
public:
    static constexpr uint64_t kRefreshMs = 1000;
    static constexpr uint64_t kFrameMs = 17;

    explicit LightReportMemory(size_t reports) : m_written(reports) {}

    // Starts a paint at `nowMs`; a due refresh makes every report due. False
    // (nothing is due) within kFrameMs of the last paint.
    bool BeginPaint(uint64_t nowMs);
    // Whether report `index` must be written in this paint.
    bool Due(size_t index, std::span<const uint8_t> report) const;
    // The outcome of writing report `index`; a failed one is written again next time.
    void Written(size_t index, std::span<const uint8_t> report, bool ok);
    // Every report is written at the next paint (the device was reconnected).
    void Forget();

private:
    std::vector<std::optional<std::vector<uint8_t>>> m_written;
    std::optional<uint64_t> m_lastRefresh;
    std::optional<uint64_t> m_lastPaint;
    bool m_refreshing = true;
};
