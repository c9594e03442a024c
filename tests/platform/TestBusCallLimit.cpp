/*
 * Checks BusCallLimit, which gives each caller a burst of calls and then a steady rate; the tests
 * read Limits as calls per second, burst size and the most callers kept. One test traces a caller
 * over time and shows another caller keeps its own allowance. The other shows that a full table
 * refuses new callers until callers with a full burst again can be dropped.
 */
#include "platform/BusCallLimit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::chrono_literals;
using Clock = BusCallLimit::Clock;

// How many calls in a row the caller may make at now.
int CallsInARow(BusCallLimit& limit, const std::string& caller, Clock::time_point now)
{
    // The cap of 10000 ends the loop even if Take never refuses.
    int taken = 0;
    while (taken < 10000 && limit.Take(caller, now))
        ++taken;
    return taken;
}

TEST(BusCallLimit, ACallerHasABurstThenTheRateAndOthersAreNotTouched)
{
    const BusCallLimit::Limits limits{20, 40, 512};
    BusCallLimit limit(limits);
    const Clock::time_point start{};
    struct Step {
        const char* what;
        const char* caller;
        std::chrono::milliseconds at;
        int calls;  // let through in a row
    };
    // Worked at 20 per second: after the burst of 40 is spent at 0 ms, 50 ms earns one call; 500
    // ms more earn ten; after an hour the allowance stops at 40.
    const Step steps[] = {
        {"the burst", ":1.7", 0ms, 40},
        {"nothing more at once", ":1.7", 0ms, 0},
        {"another caller has its own", ":1.8", 0ms, 40},
        {"a twentieth of a second gives one", ":1.7", 50ms, 1},
        {"half a second gives ten", ":1.7", 550ms, 10},
        {"a long pause gives the burst, no more", ":1.7", 1h, 40},
    };
    for (const Step& step : steps)
        EXPECT_EQ(CallsInARow(limit, step.caller, start + step.at), step.calls) << step.what;
}

TEST(BusCallLimit, TheCallerTableIsBoundedAndQuietCallersMakeRoom)
{
    BusCallLimit limit(BusCallLimit::Limits{20, 40, 2});
    const Clock::time_point start{};
    EXPECT_TRUE(limit.Take(":1.1", start));
    EXPECT_TRUE(limit.Take(":1.2", start));
    // The table holds two callers, and neither has its whole burst back, so no room is made.
    EXPECT_FALSE(limit.Take(":1.3", start)) << "both are still in their burst";
    EXPECT_EQ(limit.Callers(), 2u);
    // :1.1 and :1.2 have their whole burst back: they are forgotten for the new one.
    EXPECT_TRUE(limit.Take(":1.3", start + 1s));
    EXPECT_EQ(limit.Callers(), 1u);
    EXPECT_EQ(CallsInARow(limit, ":1.1", start + 1s), 40) << "a forgotten caller starts afresh";
}

} // namespace
