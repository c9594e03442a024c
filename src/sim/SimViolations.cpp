/*
 * Keeps one atomic counter per violation kind, indexed by the enum's value. Count and Clear change
 * single counters, and Of, Total and Describe read them one at a time, so a total or text read
 * while another thread counts mixes earlier and later values.
 */
#include "sim/SimViolations.h"

namespace {

// Kept in the enum's order, because Describe pairs kNames[i] with m_counts[i].
constexpr std::array<const char*, kSimViolationKinds> kNames = {
    "bad checksum", "chunk too long", "unknown command", "write outside session", "address out of range"};

size_t Index(SimViolation violation) { return static_cast<size_t>(violation); }

} // namespace

void SimViolations::Count(SimViolation violation) { m_counts[Index(violation)].fetch_add(1); }

uint32_t SimViolations::Of(SimViolation violation) const { return m_counts[Index(violation)].load(); }

uint32_t SimViolations::Total() const
{
    uint32_t total = 0;
    for (const auto& count : m_counts)
        total += count.load();
    return total;
}

void SimViolations::Clear()
{
    for (auto& count : m_counts)
        count.store(0);
}

std::string SimViolations::Describe() const
{
    std::string text;
    for (size_t i = 0; i < kSimViolationKinds; ++i) {
        const uint32_t count = m_counts[i].load();
        if (count == 0)
            continue;
        if (!text.empty())
            text += ", ";
        text += std::string(kNames[i]) + " " + std::to_string(count);
    }
    return text.empty() ? "none" : text;
}
