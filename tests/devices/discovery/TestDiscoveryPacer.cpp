/*
 * Tests DiscoveryPacer by feeding it notices and finished passes, and reading NextWait and
 * ListingDue after each step. Without hot-plug notices, every pass lists one kInterval after the
 * last. With notices, the start and any pass that changed something are followed by kSettlePasses
 * listing passes at kInterval. The pacer then either waits with no timeout (nothing connected) or
 * waits kProbeInterval without listing (a product connected). A notice asks for a listing pass at
 * once.
 */
#include "devices/discovery/DiscoveryPacer.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using std::chrono::milliseconds;

struct Step {
    // Notice calls Notified. Pass and PassChanged call PassDone, with the changed flag set only
    // for PassChanged and connected passed through.
    enum { Notice, Pass, PassChanged } what;
    bool connected = false;
};

struct Expect {
    std::optional<milliseconds> wait;
    bool listing;
};

// Drives a pacer through steps and returns what it asks for after each.
std::vector<Expect> Drive(DiscoveryPacer& pacer, const std::vector<Step>& steps)
{
    std::vector<Expect> seen;
    for (const Step& step : steps) {
        if (step.what == Step::Notice)
            pacer.Notified();
        else
            pacer.PassDone(step.what == Step::PassChanged, step.connected);
        seen.push_back({pacer.NextWait(), pacer.ListingDue()});
    }
    return seen;
}

TEST(DiscoveryPacerTest, WithoutNoticesEveryPassListsOneIntervalApart)
{
    DiscoveryPacer pacer(false);
    EXPECT_EQ(pacer.NextWait(), DiscoveryPacer::kFirstPause);
    for (int pass = 0; pass < 3 * DiscoveryPacer::kSettlePasses; ++pass) {
        // connected alternates here to show it has no effect on the pacing when there are no
        // notices.
        pacer.PassDone(false, pass % 2 == 0);
        EXPECT_EQ(pacer.NextWait(), DiscoveryPacer::kInterval);
        EXPECT_TRUE(pacer.ListingDue());
    }
}

TEST(DiscoveryPacerTest, WithNoticesItSettlesThenSleepsOrOnlyProbes)
{
    const milliseconds interval = DiscoveryPacer::kInterval;
    struct Case {
        const char* what;
        bool connected;
        std::optional<milliseconds> idleWait;
        bool idleListing;
    };
    // A nullopt wait means sleeping until a notice. With a product connected, the pacer only
    // probes at kProbeInterval and does not list.
    for (const Case& c : {Case{"nothing connected", false, std::nullopt, false},
                          Case{"a product connected", true, DiscoveryPacer::kProbeInterval, false}}) {
        SCOPED_TRACE(c.what);
        DiscoveryPacer pacer(true);
        EXPECT_EQ(pacer.NextWait(), DiscoveryPacer::kFirstPause);
        EXPECT_TRUE(pacer.ListingDue());
        // The start settles like a notice: the first pass and kSettlePasses - 1 more list.
        for (int pass = 1; pass < DiscoveryPacer::kSettlePasses; ++pass) {
            pacer.PassDone(false, c.connected);
            EXPECT_EQ(pacer.NextWait(), interval);
            EXPECT_TRUE(pacer.ListingDue());
        }
        const std::vector<Expect> seen = Drive(pacer, {
            {Step::Pass, c.connected},         // settled
            {Step::Notice},                    // a node came: a pass at once
            {Step::PassChanged, c.connected},  // it was taken: settling starts again
            {Step::Pass, c.connected},
        });
        EXPECT_EQ(seen[0].wait, c.idleWait);
        EXPECT_EQ(seen[0].listing, c.idleListing);
        EXPECT_EQ(seen[1].wait, milliseconds(0));
        EXPECT_TRUE(seen[1].listing);
        for (size_t i : {size_t{2}, size_t{3}}) {
            EXPECT_EQ(seen[i].wait, interval);
            EXPECT_TRUE(seen[i].listing);
        }
        // After the changed pass, kSettlePasses further passes settle again: one at seen[3],
        // kSettlePasses - 2 in this loop, and the last one below.
        for (int pass = 2; pass < DiscoveryPacer::kSettlePasses; ++pass)
            pacer.PassDone(false, c.connected);
        EXPECT_TRUE(pacer.ListingDue());
        pacer.PassDone(false, c.connected);
        EXPECT_EQ(pacer.NextWait(), c.idleWait);
        EXPECT_FALSE(pacer.ListingDue());
    }
}

} // namespace
