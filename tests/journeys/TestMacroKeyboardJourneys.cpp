#include "MacroJourney.h"

namespace {

using namespace MacroJourneySteps;

// Four device bytes of a key event: delay low and high, type 10 with bit 7 for a press, the key's usage.
QByteArray KeyEvent(int delay, bool down, int usage)
{
    const char bytes[] = {static_cast<char>(delay & 0xFF), static_cast<char>((delay >> 8) & 0xFF),
                          static_cast<char>(10 | (down ? 0x80 : 0)), static_cast<char>(usage)};
    return QByteArray(bytes, sizeof bytes);
}

constexpr int kUsageA = 4, kUsageReturn = 40, kUsageTab = 43, kUsageSpace = 44;

// The macro page without a mouse.
class MacroByKeyboard : public MacroJourney {
protected:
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
    // The rename field is reached by the caption a screen reader says.
    ASSERT_NO_FATAL_FAILURE(TabTo(QStringLiteral("text"), QStringLiteral("Macro name"), true));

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
    ASSERT_NO_FATAL_FAILURE(MakeKeyPlayAndWrite(QStringLiteral("Left button"),
                                                {QStringLiteral("Left"), QStringLiteral("Down"), QStringLiteral("Down")},
                                                QStringLiteral("Back"),
                                                {{QStringLiteral("Back"), QStringLiteral("Macro")},
                                                 {QStringLiteral("Macro"), QStringLiteral("macro_1")},
                                                 {QStringLiteral("Playback"), QStringLiteral("Play once")}}));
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
