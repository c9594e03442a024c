/*
 * Builds running totals of span sizes and maps an entry index to its usage by binary search over
 * them.
 */
#include "hid/UsageTable.h"

#include <algorithm>

UsageTable::UsageTable(const std::vector<HidUsageSpan>& spans) : m_spans(spans)
{
    m_ends.reserve(spans.size());
    uint64_t end = 0;
    for (const HidUsageSpan& span : spans) {
        end += uint64_t{span.last} - span.first + 1;
        m_ends.push_back(end);
    }
}

uint32_t UsageTable::At(uint64_t index) const
{
    if (m_spans.empty())
        return 0;
    // Spans 5–7 and 20 give ends 3 and 4: index 1 gives 6, index 3 gives 20, and index 9 is past
    // the end and gives 20.
    const auto it = std::upper_bound(m_ends.begin(), m_ends.end(), index);
    if (it == m_ends.end())
        return m_spans.back().last;
    const auto k = static_cast<size_t>(it - m_ends.begin());
    const uint64_t start = k == 0 ? 0 : m_ends[k - 1];
    return static_cast<uint32_t>(m_spans[k].first + (index - start));
}
