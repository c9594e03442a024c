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
    if (!memory.BeginPaint(nowMs))
        return written;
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
        {20, &a, {}, {2}},          // only the failed one again
        {40, &a, {}, {}},           // nothing changed
        {60, &b, {}, {1}},          // one register changed
        {990, &b, {}, {}},
        {1010, &b, {}, {0, 1, 2}},  // the refresh
        {1030, &a, {}, {1}},
    };
    for (const Step& s : steps)
        EXPECT_EQ(Paint(memory, s.at, *s.reports, s.failing), s.written) << "at " << s.at;
    memory.Forget();
    EXPECT_EQ(Paint(memory, 1031, a), (std::vector<size_t>{0, 1, 2}));
}

TEST(LightReportMemory, PaintsNoMoreThanSixtyFramesASecond)
{
    LightReportMemory memory(2);
    const std::vector<Report> a = {Report{1, 1, 1}, Report{2, 2, 2}};
    std::vector<Report> b = a;
    b[0][0] = 7;
    // Too early: nothing goes, not even a change; the next frame takes it up.
    EXPECT_EQ(Paint(memory, 100, a), (std::vector<size_t>{0, 1}));
    EXPECT_EQ(Paint(memory, 100 + LightReportMemory::kFrameMs - 1, b), std::vector<size_t>{});
    EXPECT_EQ(Paint(memory, 100 + LightReportMemory::kFrameMs, b), std::vector<size_t>{0});

    // Colours that change on every millisecond for a second: at most 60 frames go out.
    LightReportMemory busy(1);
    int frames = 0;
    for (uint64_t ms = 0; ms < 1000; ++ms)
        if (!Paint(busy, ms, {Report{static_cast<uint8_t>(ms), 0, 0}}).empty())
            ++frames;
    EXPECT_LE(frames, 60);
    EXPECT_GE(frames, 50);
}
