/*
 * Checks two parts of bus requests. ParseGameEvent turns an event name with two numbers into
 * whether the event applies, whether it is remembered and an effect byte, or else into an error
 * text. DescribeJson writes a one-line JSON description of the program, its version and its
 * selectors.
 */
#include "platform/BusRequests.h"
#include "platform/JsonText.h"

#include <gtest/gtest.h>

#include <string>

TEST(BusRequests, GameEventsByNameWithTheirVariantsAndEffects)
{
    struct Case {
        std::string name;
        uint32_t wparam, lparam;
        bool known;
        bool applies, remember;
        uint8_t effect;
    };
    // The effect is the low byte of lparam, so 0x1234 gives 0x34 and 0xFFFFFFFF gives 0xFF; of
    // these cases only an applying Game_Start is remembered. Names must match exactly: other case,
    // a trailing space, an embedded NUL (kept by building the string with length 12) and a 10 KiB
    // name are all unknown.
    const Case cases[] = {
        {"Game_Start", 0, 7, true, true, true, 7},
        {"Game_End", 1, 3, true, true, false, 3},
        {"Game_Kill", 2, 0x1234, true, true, false, 0x34},
        {"Game_Death", 5, 4, true, false, false, 4},
        {"Game_Death", 7, 0xFFFFFFFF, true, false, false, 0xFF},
        {"Game_Start", 0xFFFFFFFF, 0xFFFFFFFF, true, false, false, 0xFF},
        {"", 0, 0, false, false, false, 0},
        {"game_start", 0, 1, false, false, false, 0},
        {"Game_Start ", 0, 1, false, false, false, 0},
        {std::string(10 * 1024, 'G'), 0, 1, false, false, false, 0},
        {std::string("Game_Start\0x", 12), 0, 1, false, false, false, 0},
    };
    for (const Case& c : cases) {
        const BusRequests::GameEventResult result = BusRequests::ParseGameEvent(c.name, c.wparam, c.lparam);
        ASSERT_EQ(result.event.has_value(), c.known) << c.name.substr(0, 20);
        if (!c.known) {
            // The error names the valid events and does not repeat what it was sent.
            for (const auto name : BusRequests::kGameEvents)
                EXPECT_NE(result.error.find(name), std::string::npos);
            // The bound must hold even for the 10 KiB name.
            EXPECT_LT(result.error.size(), 200u);
            continue;
        }
        EXPECT_EQ(result.event->applies, c.applies) << c.name << " " << c.wparam;
        EXPECT_EQ(result.event->remember, c.remember);
        EXPECT_EQ(result.event->effect, c.effect);
    }
}

TEST(BusRequests, TheDescriptionNamesTheProgramAndTheSelectorKindsAsJson)
{
    // Each selector is three numbers; the test reads the second back as productId and the third as
    // kind.
    const std::string text =
        BusRequests::DescribeJson("Gaming device", 1005, {{0x320F, 0x0000, 1}, {0x320F, 0x221C, 2}});
    const Json::Value document = ParseJsonText(text);
    ASSERT_TRUE(document.isObject()) << text;
    EXPECT_EQ(document["program"].asString(), "Gaming device");
    EXPECT_EQ(document["version"].asUInt(), 1005u);
    EXPECT_EQ(document["header"].size(), 4u);
    ASSERT_EQ(document["selectors"].size(), 2u);
    EXPECT_EQ(document["selectors"][1]["productId"].asInt(), 0x221C);
    EXPECT_EQ(document["selectors"][1]["kind"].asInt(), 2);
    EXPECT_EQ(text.find('\n'), std::string::npos) << "one line";
}
