#include "devices/lighting/LightReportMemory.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using Report = std::array<uint8_t, 3>;

// Paints `reports` at `nowMs`, every write succeeding unless its index is in
// `failing`; the indices written.
std::vector<size_t> Paint(LightReportMemory& memory, uint64_t nowMs, const std::vector<Report>& reports,
                          const std::vector<size_t>& failing = {})
{
    std::vector<size_t> written;
    memory.BeginPaint(nowMs);
    for (size_t i = 0; i < reports.size(); ++i)
        if (memory.Due(i, reports[i])) {
            written.push_back(i);
            memory.Written(i, reports[i], std::find(failing.begin(), failing.end(), i) == failing.end());
        }
    return written;
}

} // namespace

TEST(LightReportMemory, WritesWhatChangedAndEverythingOnceASecond)
{
    LightReportMemory memory(3);
    const std::vector<Report> a = {Report{1, 1, 1}, Report{2, 2, 2}, Report{3, 3, 3}};
    std::vector<Report> b = a;
    b[1][2] = 9;
    struct Step { uint64_t at; const std::vector<Report>* reports; std::vector<size_t> failing; std::vector<size_t> written; };
    const Step steps[] = {
        {0, &a, {2}, {0, 1, 2}},    // the first paint writes all; report 2 fails
        {5, &a, {}, {2}},           // only the failed one again
        {10, &a, {}, {}},           // nothing changed
        {15, &b, {}, {1}},          // one register changed
        {999, &b, {}, {}},
        {1000, &b, {}, {0, 1, 2}},  // the refresh
        {1005, &a, {}, {1}},
    };
    for (const Step& s : steps)
        EXPECT_EQ(Paint(memory, s.at, *s.reports, s.failing), s.written) << "at " << s.at;
    memory.Forget();
    EXPECT_EQ(Paint(memory, 1010, a), (std::vector<size_t>{0, 1, 2}));
}
