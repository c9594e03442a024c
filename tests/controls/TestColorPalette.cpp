/*
 * Tests CColorPaletteUI, a colour chooser with a field and a strip that keeps hue, saturation and
 * brightness as separate values. Palette shows a 400 x 200 palette and records every colorChanged
 * emission. A colour set from outside must come back exactly and emit nothing, and it must keep
 * the other pickers where they were when it has no hue or no saturation. Mouse clicks and key
 * presses in the field or the strip must each emit once and move the values by the steps in the
 * tables.
 */
#include "controls/ColorPaletteUI.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

struct Palette {
    CColorPaletteUI palette;
    std::vector<QColor> picked;
    Palette()
    {
        palette.resize(400, 200);
        // Records each emitted colour; the tests use it to tell user picks apart from colours set
        // by the program.
        QObject::connect(&palette, &CColorPaletteUI::colorChanged, [this](const QColor& c) { picked.push_back(c); });
        palette.show();
        // The palette must be exposed so its parts are laid out with real sizes before clicks and
        // keys reach them.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&palette));
    }
};

TEST(ColorPalette, AColourSetFromOutsideIsKeptExactlyAndRaisesNothing)
{
    Palette p;
    const QColor colours[] = {QColor(1, 2, 3), QColor(255, 0, 0), QColor(200, 150, 10), QColor(0, 0, 0),
                              QColor(128, 128, 128)};
    for (const QColor& colour : colours) {
        p.palette.SetColor(colour);
        EXPECT_EQ(p.palette.Color(), colour) << colour.name().toStdString();
    }
    // None of the SetColor calls above emitted colorChanged.
    EXPECT_TRUE(p.picked.empty());

    // A grey has no hue and black no saturation: the pickers stay where they stood.
    p.palette.SetColor(QColor(0, 0, 255));
    p.palette.SetColor(QColor(90, 90, 90));
    EXPECT_NEAR(p.palette.Hue(), 240, 1);
    // Green gives hue 120 and saturation 1; black (brightness 0) must leave both of them as they
    // were.
    p.palette.SetColor(QColor(0, 128, 0));
    p.palette.SetColor(Qt::black);
    EXPECT_NEAR(p.palette.Hue(), 120, 1);
    EXPECT_NEAR(p.palette.Saturation(), 1, 0.01);
    EXPECT_EQ(p.palette.Brightness(), 0);
}

TEST(ColorPalette, TheMousePicksInTheFieldAndTheStrip)
{
    Palette p;
    QWidget* field = p.palette.Field();
    QWidget* strip = p.palette.Strip();
    struct Case {
        QWidget* part;
        double x; // share of the width
        double y; // share of the height
        QColor expected;
    };
    // The rows imply the mapping: field x runs the hue across its width (0 red, 1/3 = 120 green,
    // 2/3 = 240 blue), field y runs saturation from full at the top to none at the bottom, and
    // strip y runs brightness down to black. Order matters: the last row follows the black strip
    // pick, and the field click must raise the brightness again or the result would stay black.
    const Case cases[] = {
        {field, 0.0, 0.0, QColor(255, 0, 0)},     // full red at the top left
        {field, 1.0 / 3, 0.0, QColor(0, 255, 0)}, // a third across: green
        {field, 0.5, 0.999, QColor(255, 255, 255)}, // no saturation at the bottom
        {strip, 0.5, 0.999, QColor(0, 0, 0)},     // the strip's bottom is black
        {field, 2.0 / 3, 0.0, QColor(0, 0, 255)}, // a pick in the field of black brightens it
    };
    for (const Case& c : cases) {
        // Not (0, 0): QTest clicks a null point in the middle.
        const QPoint at(std::max(1, static_cast<int>(c.x * c.part->width())),
                        std::max(1, static_cast<int>(c.y * c.part->height())));
        QTest::mouseClick(c.part, Qt::LeftButton, {}, at);
        ASSERT_FALSE(p.picked.empty());
        const QColor got = p.picked.back();
        // Each channel may differ by up to 8, so a click a pixel off the exact spot still passes.
        EXPECT_NEAR(got.red(), c.expected.red(), 8) << at.x() << "," << at.y();
        EXPECT_NEAR(got.green(), c.expected.green(), 8) << at.x() << "," << at.y();
        EXPECT_NEAR(got.blue(), c.expected.blue(), 8) << at.x() << "," << at.y();
        // The colour emitted and the colour the palette now reports must be the same.
        EXPECT_EQ(p.palette.Color(), got);
    }
}

TEST(ColorPalette, TheKeysMoveThePickers)
{
    Palette p;
    struct Case {
        bool strip;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        double hue;
        double saturation;
        double value;
    };
    // From hue 180, saturation 0.5, brightness 0.5.
    const Case cases[] = {
        {false, Qt::Key_Right, {}, 181, 0.5, 0.5},
        {false, Qt::Key_Left, Qt::ShiftModifier, 165, 0.5, 0.5},
        {false, Qt::Key_Up, {}, 180, 0.51, 0.5},
        {false, Qt::Key_Down, Qt::ShiftModifier, 180, 0.4, 0.5},
        {true, Qt::Key_Up, {}, 180, 0.5, 0.51},
        {true, Qt::Key_PageDown, {}, 180, 0.5, 0.4},
        {true, Qt::Key_Home, {}, 180, 0.5, 1},
        {true, Qt::Key_End, {}, 180, 0.5, 0},
    };
    // Rows: a plain arrow moves the hue by 1 degree or a value by 0.01, Shift or Page keys move by
    // 15 degrees or 0.1, and Home and End set brightness to 1 and 0. For example Shift+Left from
    // 180 gives 165.
    for (const Case& c : cases) {
        // Reset before every row so each key acts from the same start; a hue of 0.5 in fromHsvF is
        // 180 degrees.
        p.palette.SetColor(QColor::fromHsvF(0.5f, 0.5f, 0.5f));
        QWidget* part = c.strip ? p.palette.Strip() : p.palette.Field();
        p.picked.clear();
        QTest::keyClick(part, c.key, c.modifiers);
        // Exactly one emission per key press.
        ASSERT_EQ(p.picked.size(), 1u) << c.key;
        // Tolerances of 0.6 degrees and 0.006 allow for rounding in the stored colour.
        EXPECT_NEAR(p.palette.Hue(), c.hue, 0.6) << c.key;
        EXPECT_NEAR(p.palette.Saturation(), c.saturation, 0.006) << c.key;
        EXPECT_NEAR(p.palette.Brightness(), c.value, 0.006) << c.key;
    }
}

} // namespace
