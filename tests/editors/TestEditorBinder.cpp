/*
 * Tests EditorBinder, which looks up controls under a root widget by object name and connects
 * their signals to handlers tied to an editor object. The Layout helper builds a root with two
 * buttons named in mixed case, sliders 0, 1 and 3 of the "level_slider_" family, and a check box.
 * The tests show several things: names match without regard to case, and family handlers get the
 * member's number with the signal's value. A lookup that finds nothing or the wrong type is listed
 * by Missing, optional lookups never are, and connections end when the editor object is destroyed.
 */
#include "editors/common/EditorBinder.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A small layout: two buttons, a slider family with a gap, a check box.
struct Layout {
    // The root is the parent of every control, so all of them go when the Layout goes.
    QWidget root;
    Layout()
    {
        auto* box = new QVBoxLayout(&root);
        for (const char* name : {"save_btn", "Cancel_Btn"}) {
            auto* button = new QPushButton(&root);
            button->setObjectName(QString::fromLatin1(name));
            box->addWidget(button);
        }
        // Member 2 is left out on purpose, giving the family a gap.
        for (int n : {0, 1, 3}) {
            auto* slider = new QSlider(&root);
            slider->setObjectName(QStringLiteral("level_slider_%1").arg(n));
            box->addWidget(slider);
        }
        auto* check = new QCheckBox(&root);
        check->setObjectName(QStringLiteral("mode_check"));
        box->addWidget(check);
    }
    template <class W>
    W* Get(const char* name)
    {
        // The test's own lookup matches the exact name, unlike the binder's.
        return root.findChild<W*>(QString::fromLatin1(name));
    }
};

TEST(EditorBinder, BindsByNameWithoutCaseAndCallsTheHandler)
{
    Layout layout;
    QObject editor;
    EditorBinder binder(&editor, &layout.root, QStringLiteral("test"));
    int saves = 0;
    int cancels = 0;
    // The name is given in upper case while the control is "save_btn".
    binder.On<QPushButton>(QStringLiteral("SAVE_BTN"), &QPushButton::clicked, [&] { ++saves; });
    binder.On<QPushButton>(QStringLiteral("cancel_btn"), &QPushButton::clicked, [&] { ++cancels; });
    layout.Get<QPushButton>("save_btn")->click();
    layout.Get<QPushButton>("save_btn")->click();
    layout.Get<QPushButton>("Cancel_Btn")->click();
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(binder.Missing().isEmpty());
    // Looked up once: the same control again comes from the table.
    EXPECT_EQ(binder.Find<QPushButton>(QStringLiteral("save_btn")), layout.Get<QPushButton>("save_btn"));
    // Names keeps the names as passed to On and in that order, not as the layout spells them.
    EXPECT_EQ(binder.Names(), QStringList({QStringLiteral("SAVE_BTN"), QStringLiteral("cancel_btn")}));
}

TEST(EditorBinder, FamilyHandlersGetTheIndexAndTheSignalsValue)
{
    Layout layout;
    QObject editor;
    EditorBinder binder(&editor, &layout.root, QStringLiteral("test"));
    std::vector<std::pair<int, int>> seen;
    // Only members that exist are connected, so three of the family's sliders get the handler.
    const auto present = binder.OnPresent<QSlider>(QStringLiteral("level_slider_"), &QSlider::valueChanged,
                                                   [&](int index, int value) { seen.emplace_back(index, value); });
    EXPECT_EQ(present.size(), 3u);
    layout.Get<QSlider>("level_slider_3")->setValue(7);
    layout.Get<QSlider>("level_slider_0")->setValue(2);
    // Events come in the order the values were set. The index is the number in the name, 3 for
    // "level_slider_3", not the slider's place among those present.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{3, 7}, {0, 2}}));
    EXPECT_TRUE(binder.Missing().isEmpty());
}

TEST(EditorBinder, ReportsWhatTheLayoutLacks)
{
    Layout layout;
    QObject editor;
    EditorBinder binder(&editor, &layout.root, QStringLiteral("test"));
    struct Case {
        const char* name;
        bool optional;
        bool found;
        const char* missing;  // empty: not reported as missing
    };
    // apply_btn does not exist, and mode_check exists but is a check box, so it is reported with
    // the wanted type. Optional lookups are never reported, whether found or not.
    const Case cases[] = {
        {"apply_btn", false, false, "apply_btn"},
        {"mode_check", false, false, "mode_check (not a QPushButton)"},
        {"extra_btn", true, false, ""},
        {"save_btn", true, true, ""},
    };
    QStringList expected;
    for (const Case& c : cases) {
        QPushButton* button = c.optional ? binder.Optional<QPushButton>(QString::fromLatin1(c.name))
                                         : binder.Find<QPushButton>(QString::fromLatin1(c.name));
        EXPECT_EQ(button != nullptr, c.found) << c.name;
        if (*c.missing)
            expected << QString::fromLatin1(c.missing);
    }
    // A family with a gap: member 2 is missing.
    const auto family = binder.Family<QSlider>(QStringLiteral("level_slider_"), 0, 4);
    EXPECT_EQ(family[2], nullptr);
    expected << QStringLiteral("level_slider_2");
    // Missing lists the failed lookups in the order they were made.
    EXPECT_EQ(binder.Missing(), expected);
}

TEST(EditorBinder, ConnectionsEndWithTheEditor)
{
    Layout layout;
    int clicks = 0;
    {
        QObject editor;
        // The binder connects with the editor as context, so destroying the editor at the end of
        // this block cuts the connection and the second click is not counted.
        EditorBinder binder(&editor, &layout.root, QStringLiteral("test"));
        binder.On<QPushButton>(QStringLiteral("save_btn"), &QPushButton::clicked, [&] { ++clicks; });
        layout.Get<QPushButton>("save_btn")->click();
    }
    layout.Get<QPushButton>("save_btn")->click();
    EXPECT_EQ(clicks, 1);
}

} // namespace
