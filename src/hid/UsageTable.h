#pragma once

#include "hid/ReportDescriptor.h"

#include <cstdint>
#include <vector>

// The usages of one field by entry index. A field names its usages as spans
// (single usages and ranges); entry i takes the i-th usage counted over the
// spans in order, and an entry past the last usage takes the last usage. A
// prefix table of the spans' sizes finds the span of an entry by binary
// search, so a lookup costs O(log spans) instead of a walk over the spans.
class UsageTable {
public:
    UsageTable() = default;
    explicit UsageTable(const std::vector<HidUsageSpan>& spans);

    uint64_t Count() const { return m_ends.empty() ? 0 : m_ends.back(); }
    // The extended usage (page << 16 | usage) of entry index; 0 without usages.
    uint32_t At(uint64_t index) const;

private:
    std::vector<HidUsageSpan> m_spans;
    std::vector<uint64_t> m_ends;  // entries in spans 0..k
};
