#include "KeyMacroFixture.h"

#include <QLabel>

namespace {

using KeyboardSystemRows = KeyMacroFixture;

// The keyboard's profile block of profile 0 as the product keeps it.
int Block(SimProduct& product, size_t byte) { return product.Memory().At(SimRegion::Params, byte); }

TEST_F(KeyboardSystemRows, EachRowIsKeptInTheProfileAndTheFlagsReachTheProduct)
{
    ASSERT_NO_FATAL_FAILURE(OpenKeyboard());
    View().ShowFunctionPage(4);
    struct Case {
        const char* control;
        size_t byte;  // of the profile block; 0: not sent
        int value;
    };
    const Case cases[] = {
        {"polling_rate_option_1", 22, 1},
        {"winlockflag_option", 21, 1},
        {"wflag_option", 19, 1},
        {"6flag_option", 20, 1},
    };
    // Clicked where a click counts (a check box's own box or text).
    const auto click = [this](const char* control) { Find<QAbstractButton>(control)->click(); };
    for (const Case& c : cases) {
        click(c.control);
        Settle();
        EXPECT_EQ(Block(Product(), c.byte), c.value) << c.control;
    }
    click("repeat_delay_check_2");
    Settle();
    EXPECT_EQ(Find<QLabel>("repeat_delay_time_label1")->text(), QStringLiteral("Repeat delay: 750 ms"));
    const KeyboardSystemRecord kept = [this] {
        KeyboardSystemRecord system;
        OnModel([&](CVarnokUSBDevice& model) { system = dynamic_cast<CVarnokKeyboardDevice&>(model).System(); });
        return system;
    }();
    EXPECT_EQ(kept.pollingRate, 1);
    EXPECT_EQ(kept.winFlag, 1);
    EXPECT_EQ(kept.wFlag, 1);
    EXPECT_EQ(kept.key6Flag, 1);
    EXPECT_EQ(kept.repeatDelay, 2);

    // Another click undoes a flag; the page shows what the profile holds.
    click("winlockflag_option");
    Settle();
    EXPECT_EQ(Block(Product(), 21), 0);
    EXPECT_FALSE(Find<QAbstractButton>("winlockflag_option")->isChecked());
    EXPECT_TRUE(Find<QAbstractButton>("polling_rate_option_1")->isChecked());
    EXPECT_TRUE(Find<QAbstractButton>("repeat_delay_check_2")->isChecked());
}

} // namespace
