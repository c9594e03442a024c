#include "MacroJourney.h"

namespace {

using namespace MacroJourneySteps;

const QString kCombo = QStringLiteral("combo box");
const QString kCell = QStringLiteral("table cell");

// Four device bytes of a key event: delay low and high, type 10 with bit 7 for a press, the key's usage.
QByteArray KeyEvent(int delay, bool down, int usage)
{
    const char bytes[] = {static_cast<char>(delay & 0xFF), static_cast<char>((delay >> 8) & 0xFF),
                          static_cast<char>(10 | (down ? 0x80 : 0)), static_cast<char>(usage)};
    return QByteArray(bytes, sizeof bytes);
}

constexpr int kUsageA = 4, kUsageReturn = 40, kUsageTab = 43, kUsageSpace = 44;

// The macro page without a mouse: every step is keys sent to the X server;
// the accessibility bus is only read (where the focus is, what shows).
class MacroByKeyboard : public MacroJourney {
protected:
    static constexpr int kMostTabs = 200;

    // Tab until `focused` holds.
    void TabUntil(const std::function<bool()>& focused, const QString& what)
    {
        for (int tabs = 0; tabs < kMostTabs; ++tabs) {
            if (focused())
                return;
            ASSERT_NO_FATAL_FAILURE(Key(QStringLiteral("Tab")));
        }
        FAIL() << "Tab never reaches " << what.toStdString();
    }
    void TabTo(const QString& role, const QString& name, bool labelled = false)
    {
        TabUntil([&] { return (labelled ? FindLabelled(role, name) : Find(role, name)).Has("focused"); },
                 role + u' ' + name);
    }
    // The row of page tabs is one Tab stop; the arrows choose within it.
    void ChooseTab(const QString& wanted)
    {
        TabUntil(
            [&] {
                for (const Accessible& tab : List(kTab))
                    if (tab.Has("focused") && tab.Checked())
                        return true;
                return false;
            },
            QStringLiteral("the page tabs"));
        // Down to the last tab, then up to the first.
        for (int steps = 0; steps < 20; ++steps) {
            const Accessible tab = Find(kTab, wanted);
            if (tab.Has("focused") && tab.Checked())
                return;
            ASSERT_NO_FATAL_FAILURE(Key(steps < 10 ? QStringLiteral("Down") : QStringLiteral("Up")));
        }
        FAIL() << "the arrows never reach " << wanted.toStdString();
    }
    // In the focused combo box a label names: from its first item down to the item.
    void ChooseFocused(const QString& label, const QString& item)
    {
        ASSERT_NO_FATAL_FAILURE(Key(QStringLiteral("Home")));
        for (int steps = 0; steps < 40; ++steps) {
            if (FindLabelled(kCombo, label).name == item)
                return;
            ASSERT_NO_FATAL_FAILURE(Key(QStringLiteral("Down")));
        }
        FAIL() << label.toStdString() << " has no item " << item.toStdString();
    }
    // The list or table of that role holds the focus (its current item says
    // "focused" whether the list has the focus or not).
    void TabToList(const QString& role)
    {
        TabUntil([&] { return Find(role, QStringLiteral("*")).Has("focused"); }, role);
    }
};

TEST_F(MacroByKeyboard, RecordTabEnterAndSpaceEditADelayAndPlayItFromBack)
{
    Products(QStringLiteral("mouse"));
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(ChooseTab(QStringLiteral("Macros")));

    // A new macro, selected as it comes.
    ASSERT_NO_FATAL_FAILURE(TabTo(kButton, QStringLiteral("New macro")));
    ASSERT_NO_FATAL_FAILURE(Key(QStringLiteral("space")));
    ASSERT_TRUE(WaitUntil([&] { return ShownMacros() == QStringList{QStringLiteral("macro_1")}; }));

    // Record: the keys that would move the focus or press a button are recorded;
    // the page says how to stop, and Pause (not recorded) stops.
    ASSERT_NO_FATAL_FAILURE(TabTo(kButton, QStringLiteral("Record")));
    ASSERT_NO_FATAL_FAILURE(Key(QStringLiteral("space")));
    Shown(kButton, QStringLiteral("Stop"));
    EXPECT_TRUE(Find(QStringLiteral("label"), QStringLiteral("Recording… click Stop or press Pause to end.")).found)
        << "the page does not say how a recording ends";
    ASSERT_NO_FATAL_FAILURE(Key(QStringLiteral("a Tab Return space")));
    ASSERT_TRUE(WaitUntil([&] { return ShownRows().size() == 8; })) << ShownRows().join(u',').toStdString();
    EXPECT_TRUE(Find(kButton, QStringLiteral("Stop")).found) << "a key pressed a button while recording";
    ASSERT_NO_FATAL_FAILURE(Key(QStringLiteral("Pause")));
    Shown(kButton, QStringLiteral("Record"), [](const Accessible& record) { return record.Has("focused"); });
    EXPECT_EQ(ShownRows().size(), 8) << ShownRows().join(u',').toStdString();

    // The first row's delay: into the table, to its delay cell, F2, typed, Return saves it.
    ASSERT_NO_FATAL_FAILURE(TabToList(QStringLiteral("table")));
    ASSERT_NO_FATAL_FAILURE(Key(QStringLiteral("ctrl+Home Right Right F2 ctrl+a")));
    ASSERT_NO_FATAL_FAILURE(Type(QStringLiteral("250")));
    ASSERT_NO_FATAL_FAILURE(Key(QStringLiteral("Return")));
    EXPECT_TRUE(WaitUntil([&] { return DelayCell(0).name == QStringLiteral("250"); }));
    EXPECT_TRUE(WaitUntil([&] { return !Find(kButton, QStringLiteral("Save")).Enabled(); })) << "nothing pending";

    // Back plays it once, written to the mouse.
    ASSERT_NO_FATAL_FAILURE(ChooseTab(QStringLiteral("Keys")));
    // The picture is one Tab stop, its top left button; the arrows lead down the side to Back.
    ASSERT_NO_FATAL_FAILURE(TabTo(kButton, QStringLiteral("Left button")));
    ASSERT_NO_FATAL_FAILURE(Key(QStringLiteral("Left")));
    for (int down = 0; down < 4 && !Find(kButton, QStringLiteral("Back")).Has("focused"); ++down)
        ASSERT_NO_FATAL_FAILURE(Key(QStringLiteral("Down")));
    ASSERT_TRUE(Find(kButton, QStringLiteral("Back")).Has("focused")) << "the arrows never reach Back";
    ASSERT_NO_FATAL_FAILURE(Key(QStringLiteral("Return")));
    ASSERT_NO_FATAL_FAILURE(TabTo(kCombo, QStringLiteral("Back"), true));
    ASSERT_NO_FATAL_FAILURE(ChooseFocused(QStringLiteral("Back"), QStringLiteral("Macro")));
    ASSERT_NO_FATAL_FAILURE(TabTo(kCombo, QStringLiteral("Macro"), true));
    ASSERT_NO_FATAL_FAILURE(ChooseFocused(QStringLiteral("Macro"), QStringLiteral("macro_1")));
    ASSERT_NO_FATAL_FAILURE(TabTo(kCombo, QStringLiteral("Playback"), true));
    ASSERT_NO_FATAL_FAILURE(ChooseFocused(QStringLiteral("Playback"), QStringLiteral("Play once")));
    ASSERT_NO_FATAL_FAILURE(TabTo(kButton, QStringLiteral("Write to device")));
    ASSERT_NO_FATAL_FAILURE(Key(QStringLiteral("Return")));
    EXPECT_TRUE(WaitUntil([&] { return !Find(kButton, QStringLiteral("Write to device")).Enabled(); }));
    ASSERT_NO_FATAL_FAILURE(Key(QStringLiteral("ctrl+q")));
    ASSERT_NO_FATAL_FAILURE(WaitForExit());

    // The mouse: Back plays macro 1 once, and its memory holds the keys with the typed delay first.
    EXPECT_EQ(DeviceMacroKeys(), std::vector<uint32_t>{0x700000});
    const QByteArray memory = MacroMemory();
    EXPECT_TRUE(memory.contains(KeyEvent(250, true, kUsageA)));
    for (int usage : {kUsageTab, kUsageReturn, kUsageSpace})
        EXPECT_TRUE(memory.contains(QByteArray(1, static_cast<char>(10 | 0x80)) + static_cast<char>(usage)))
            << "no press of usage " << usage;

    // The macro file: the four keys in order, the first with its delay.
    const std::vector<StoredMacro> macros = StoredMacros();
    ASSERT_EQ(macros.size(), 1u);
    QStringList keys;
    for (const QString& event : macros[0].events)
        keys << event.section(u' ', 0, 2);
    EXPECT_EQ(keys, (QStringList{"10 4 down", "10 4 up", "10 43 down", "10 43 up", "10 40 down", "10 40 up",
                                 "10 44 down", "10 44 up"}));
    ASSERT_FALSE(macros[0].events.isEmpty());
    EXPECT_EQ(macros[0].events[0], QStringLiteral("10 4 down 250"));

    // The next start shows it so, reached by keys again.
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(ChooseTab(QStringLiteral("Macros")));
    ASSERT_NO_FATAL_FAILURE(TabToList(QStringLiteral("list")));
    ASSERT_NO_FATAL_FAILURE(Key(QStringLiteral("Home")));
    EXPECT_TRUE(WaitUntil([&] { return ShownRows().size() == 8; })) << ShownRows().join(u',').toStdString();
    EXPECT_EQ(DelayCell(0).name, QStringLiteral("250"));
    ASSERT_NO_FATAL_FAILURE(Quit());
}

} // namespace
