#include "sim/SimSpontaneousInput.h"

#include "sim/SimDescriptors.h"

#include <algorithm>

namespace {

bool IsMouse(SimProductKind kind) { return kind == SimProductKind::Mouse || kind == SimProductKind::MouseReceiver; }

size_t ReportSizeOf(SimProductKind kind)
{
    if (kind == SimProductKind::Headset)
        return 0;
    return IsMouse(kind) ? SimDescriptors::kMouseReportSize : SimDescriptors::kKeyboardReportSize;
}

// A small circle: eight steps of one count.
constexpr std::array<std::array<int8_t, 2>, 8> kSteps = {
    {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}}};

constexpr uint8_t kFirstLetter = 0x04;  // keyboard usage of A
constexpr uint8_t kLetters = 26;

} // namespace

SimSpontaneousInput::SimSpontaneousInput(SimProductKind kind) : m_mouse(IsMouse(kind)), m_reportSize(ReportSizeOf(kind))
{
}

void SimSpontaneousInput::SetRate(uint32_t perSecond, Clock::time_point now)
{
    m_rate = Supported() ? std::min(perSecond, kMaxRate) : 0;
    m_start = now;
    m_emitted = 0;
}

size_t SimSpontaneousInput::Due(Clock::time_point now, size_t limit)
{
    if (m_rate == 0 || now < m_start)
        return 0;
    const auto elapsed = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(now - m_start).count());
    const uint64_t owed = elapsed * m_rate / 1000000u;
    if (owed <= m_emitted)
        return 0;
    const uint64_t due = owed - m_emitted;
    m_emitted = owed;  // what exceeds the limit is skipped
    return static_cast<size_t>(std::min<uint64_t>(due, limit));
}

SimSpontaneousInput::Clock::time_point SimSpontaneousInput::NextDue() const
{
    if (m_rate == 0)
        return Clock::time_point::max();
    // The first microsecond at which one more report is owed.
    const uint64_t next = ((m_emitted + 1) * 1000000u + m_rate - 1) / m_rate;
    return m_start + std::chrono::microseconds(next);
}

size_t SimSpontaneousInput::NextReport(std::array<uint8_t, kMaxReportSize>& report)
{
    report.fill(0);
    if (!Supported())
        return 0;
    report[0] = SimDescriptors::kInputReportId;
    const uint64_t n = m_sequence++;
    if (m_mouse) {
        const auto& step = kSteps[n % kSteps.size()];
        // Buttons up; X and Y as 16-bit relative counts; wheel still.
        report[2] = static_cast<uint8_t>(step[0]);
        report[3] = step[0] < 0 ? 0xFF : 0x00;
        report[4] = static_cast<uint8_t>(step[1]);
        report[5] = step[1] < 0 ? 0xFF : 0x00;
    } else if (n % 2 == 0) {
        // A letter goes down; the next report lets every key up.
        const auto usage = static_cast<uint8_t>(kFirstLetter + (n / 2) % kLetters);
        report[2 + usage / 8] = static_cast<uint8_t>(1u << (usage % 8));
    }
    return m_reportSize;
}
