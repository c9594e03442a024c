/*
 * Tests PictureKeyFocus, which moves keyboard focus among buttons by where their rectangles lie,
 * like keys in a picture of a keyboard. Step is first checked on its own against kBoard for
 * arrows, Home and End, returning a button index or None. The fixture then attaches the helper to
 * real buttons placed between two line edits, to check that the picture stays one tab stop, that
 * arrows move focus and that a click sets where Tab lands. Key values are used as indices into
 * kBoard and buttons, so the enum order and the rectangle order must match.
 */
#include "controls/PictureKeyFocus.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// A small keyboard: a function row with a gap, a number row, a row of
// staggered keys, a space bar, a tall key standing in rows 1 and 2, and a
// small key between the first two rows off to the side.
enum Key { Esc, F1, F2, Grave, One, Two, Three, TabKey, Q, W, Space, Plus, Dot, None = -1 };
// Each rectangle is x, y, width and height, listed in the order of Key.
const std::vector<QRect> kBoard = {
    {0, 0, 20, 20},   {40, 0, 20, 20},  {60, 0, 20, 20},                                     // Esc F1 F2
    {0, 30, 20, 20},  {20, 30, 20, 20}, {40, 30, 20, 20}, {60, 30, 20, 20},                 // ` 1 2 3
    {0, 50, 30, 20},  {30, 50, 20, 20}, {50, 50, 20, 20},                                    // Tab Q W
    {10, 70, 60, 20},                                                                          // Space
    {90, 30, 20, 40},                                                                          // + (two rows)
    {84, 22, 4, 4},                                                                            // a dot
};

struct StepCase {
    const char* name;
    Key from;
    Qt::Key key;
    Key to;
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const StepCase& c, std::ostream* out) { *out << c.name; }

class PictureSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(PictureSteps, LeadToTheButtonByItsPlace)
{
    const StepCase& c = GetParam();
    EXPECT_EQ(PictureKeyFocus::Step(kBoard, c.from, c.key), c.to);
}

// A key in the next row that overlaps horizontally wins over a nearer key to the side; only when
// none overlaps does the nearest one win, as Plus going up reaches the dot. A tall key counts in
// every row it spans, so End from Grave reaches Plus.
INSTANTIATE_TEST_SUITE_P(
    Keys, PictureSteps,
    ::testing::Values(StepCase{"RightOverAGap", Esc, Qt::Key_Right, F1},
                      StepCase{"LeftAtTheRowsStart", Esc, Qt::Key_Left, None},
                      StepCase{"LeftInARow", Three, Qt::Key_Left, Two},
                      StepCase{"HomeOfTheRow", Three, Qt::Key_Home, Grave},
                      StepCase{"EndReachesATallKeyOfTheRow", Grave, Qt::Key_End, Plus},
                      StepCase{"EndAtTheRowsEnd", Plus, Qt::Key_End, None},
                      StepCase{"RightOfTheLowerRowReachesTheTallKey", W, Qt::Key_Right, Plus},
                      StepCase{"UpToTheKeyStraightAbove", Two, Qt::Key_Up, F1},
                      StepCase{"UpToTheKeyItOverlaps", Grave, Qt::Key_Up, Esc},
                      StepCase{"DownToTheNearestOfAStaggeredRow", One, Qt::Key_Down, Q},
                      StepCase{"DownPastANearerKeyAside", F2, Qt::Key_Down, Three},
                      StepCase{"DownOntoTheSpaceBar", Q, Qt::Key_Down, Space},
                      StepCase{"UpFromTheSpaceBar", Space, Qt::Key_Up, Q},
                      StepCase{"DownAtTheBottom", Space, Qt::Key_Down, None},
                      StepCase{"UpAtTheTop", F2, Qt::Key_Up, None},
                      StepCase{"UpWithNothingOverlappingToTheNearestKey", Plus, Qt::Key_Up, Dot},
                      StepCase{"AnotherKeyGoesNowhere", One, Qt::Key_A, None}),
    [](const ::testing::TestParamInfo<StepCase>& param) { return std::string(param.param.name); });

// A field before the picture and one after it, as on a page.
class PictureFocus : public ::testing::Test {
protected:
    void SetUp() override
    {
        before = new QLineEdit(&window);
        before->setGeometry(0, 200, 80, 20);
        for (size_t i = 0; i < kBoard.size(); ++i) {
            auto* button = new QPushButton(QString::number(i), &window);
            button->setGeometry(kBoard[i]);
            // Every button starts out Tab-focusable, so TabStops can show that Attach leaves only
            // one of them that way.
            button->setFocusPolicy(Qt::TabFocus);
            buttons.push_back(button);
        }
        after = new QLineEdit(&window);
        after->setGeometry(100, 200, 80, 20);
        focus = PictureKeyFocus::Attach(&window, buttons);
        window.resize(200, 240);
        window.show();
        QApplication::setActiveWindow(&window);
        before->setFocus();
        // Focus arrives through the event loop and needs the window to be active, so the test
        // waits for it before going on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return before->hasFocus(); }));
    }

    QAbstractButton* Button(Key key) const { return buttons[static_cast<size_t>(key)]; }
    int TabStops() const
    {
        int stops = 0;
        for (QAbstractButton* button : buttons)
            stops += (button->focusPolicy() & Qt::TabFocus) ? 1 : 0;
        return stops;
    }
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Keys go to whichever widget has focus at that moment, as a user's typing would.
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    QWidget window;
    QLineEdit* before = nullptr;
    QLineEdit* after = nullptr;
    std::vector<QAbstractButton*> buttons;
    PictureKeyFocus* focus = nullptr;
};

TEST_F(PictureFocus, IsOneTabStopThatArrowsMoveAndTabComesBackTo)
{
    EXPECT_EQ(TabStops(), 1);
    Press(Qt::Key_Tab);
    EXPECT_TRUE(Button(Esc)->hasFocus()) << "the top left button first";
    // From Esc, Down lands on Grave and Right then moves to One.
    Press(Qt::Key_Down);
    Press(Qt::Key_Right);
    EXPECT_TRUE(Button(One)->hasFocus());
    EXPECT_EQ(TabStops(), 1);
    Press(Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus()) << "one Tab leaves the picture";
    Press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(Button(One)->hasFocus()) << "and comes back to the button last focused";
}

TEST_F(PictureFocus, PassesOverHiddenAndDisabledButtons)
{
    Button(Esc)->hide();
    Button(Grave)->setEnabled(false);
    // With Esc hidden, the tab stop starts at F1; Down from F1 reaches Two, and Home skips the
    // disabled Grave to land on One.
    EXPECT_EQ(focus->TabStop(), Button(F1));
    Press(Qt::Key_Tab);
    ASSERT_TRUE(Button(F1)->hasFocus());
    Press(Qt::Key_Down);
    Press(Qt::Key_Home);
    EXPECT_TRUE(Button(One)->hasFocus()) << "the row's first usable button";
    EXPECT_EQ(TabStops(), 1);
}

TEST_F(PictureFocus, AClickMakesTheButtonTheTabStopWithoutTakingTheFocus)
{
    // The click moves the tab stop to W, yet focus stays in the first field.
    QTest::mouseClick(Button(W), Qt::LeftButton);
    EXPECT_TRUE(before->hasFocus());
    EXPECT_EQ(focus->TabStop(), Button(W));
    Press(Qt::Key_Tab);
    EXPECT_TRUE(Button(W)->hasFocus());
}

} // namespace
