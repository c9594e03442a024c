#include "KeyboardJourney.h"

#include <QJsonArray>

namespace {

const QString kButton = QStringLiteral("push button");
const QString kRadio = QStringLiteral("radio button");
const QString kCombo = QStringLiteral("combo box");
const QString kText = QStringLiteral("text");
const QString kCheck = QStringLiteral("check box");

constexpr int kKeyGrave = 21;           // ` in the keyboard's key table
constexpr int kForwardAt = 4;           // the mouse's Forward in its key table
constexpr uint32_t kMute = 0x30E200;    // media key "Mute"
// The mouse's DPI step index of 3300 DPI (100 DPI and steps of 50 up to index 48, then steps of 200).
constexpr int kStep3300 = 48 + (3300 - 100 - 48 * 50) / 200;

// A user without a mouse.
class KeyboardAlone : public KeyboardJourney {
protected:
    // The control that has the focus, of the roles a Tab reaches.
    Accessible Focused()
    {
        for (const QString& role : {kButton, kCheck, kRadio, kCombo, kText})
            for (const Accessible& control : List(role))
                if (control.Has("focused"))
                    return control;
        return {};
    }

    void TypeInto(const QString& field, const QString& text)
    {
        ASSERT_NO_FATAL_FAILURE(TabTo(kText, field));
        ASSERT_NO_FATAL_FAILURE(Key(QStringLiteral("ctrl+a")));
        ASSERT_NO_FATAL_FAILURE(Type(text));
        ASSERT_NO_FATAL_FAILURE(Key(QStringLiteral("Return")));
        EXPECT_TRUE(WaitUntil([&] { return Find(kText, field).text == text; })) << field.toStdString();
    }

    QByteArray Block(int size, int offset)
    {
        return DeviceRead(QStringLiteral("mouse"), {QStringLiteral("CMD_READ_PARAMS"), QString::number(size),
                                                    QString::number(offset)});
    }
};

TEST_F(KeyboardAlone, AKeyAnEffectAColourAndADpiStageReachTheMouse)
{
    Products(QStringLiteral("mouse"));
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(WaitUntil([this] {
        const QString shown = FindLabelled(kCombo, QStringLiteral("Effect")).name;
        return !shown.isEmpty() && shown != QLatin1String("Effect");
    })) << "the lighting page shows no effect";

    // Forward plays "Mute": the key's button, its function list, the media list, "Write to device".
    ASSERT_NO_FATAL_FAILURE(ChooseTab(QStringLiteral("Lighting"), QStringLiteral("Keys"), QStringLiteral("Down")));
    ASSERT_NO_FATAL_FAILURE(MakeMuteAndWrite(QStringLiteral("Left button"),
                                             {QStringLiteral("Left"), QStringLiteral("Down")},
                                             QStringLiteral("Forward")));

    // The lighting: a static effect in a colour typed into the fields.
    ASSERT_NO_FATAL_FAILURE(ChooseTab(QStringLiteral("Keys"), QStringLiteral("Lighting"), QStringLiteral("Up")));
    ASSERT_NO_FATAL_FAILURE(TabTo(kCombo, QStringLiteral("Effect"), true));
    ASSERT_NO_FATAL_FAILURE(ChooseFocused(QStringLiteral("Effect"), QStringLiteral("Static")));
    ASSERT_NO_FATAL_FAILURE(TypeInto(QStringLiteral("Red, 0 to 255"), QStringLiteral("20")));
    ASSERT_NO_FATAL_FAILURE(TypeInto(QStringLiteral("Green, 0 to 255"), QStringLiteral("220")));
    ASSERT_NO_FATAL_FAILURE(TypeInto(QStringLiteral("Blue, 0 to 255"), QStringLiteral("40")));

    // DPI stage 2 at 3300: the picture side's DPI tab, then the stage's field.
    ASSERT_NO_FATAL_FAILURE(ChooseTab(QStringLiteral("Buttons"), QStringLiteral("DPI"), QStringLiteral("Right")));
    ASSERT_NO_FATAL_FAILURE(TypeInto(QStringLiteral("Stage 2 DPI value"), QStringLiteral("3300")));

    // Ends with the keyboard's own shortcut.
    ASSERT_NO_FATAL_FAILURE(Key(QStringLiteral("ctrl+q")));
    ASSERT_NO_FATAL_FAILURE(WaitForExit());

    EXPECT_EQ(DeviceKey(QStringLiteral("mouse"), kForwardAt), kMute) << "Forward in the mouse's key table";
    const QByteArray light = Block(26, 0);
    ASSERT_GE(light.size(), 9);
    EXPECT_EQ(static_cast<uint8_t>(light[6]), 20);
    EXPECT_EQ(static_cast<uint8_t>(light[7]), 220);
    EXPECT_EQ(static_cast<uint8_t>(light[8]), 40);
    const QByteArray dpi = Block(80, 0);
    ASSERT_GE(dpi.size(), 32);
    const auto word = [&](int at) { return static_cast<uint8_t>(dpi[at]) | static_cast<uint8_t>(dpi[at + 1]) << 8; };
    EXPECT_EQ(word(14 + 9 + 2), kStep3300) << "the mouse's X step of stage 2";
}

TEST_F(KeyboardAlone, AKeyFoundByArrowsOnTheKeyboardsPictureKeepsItsFunctionAfterARestart)
{
    Products(QStringLiteral("keyboard"));
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(ChooseTab(QStringLiteral("Lighting"), QStringLiteral("Keys"), QStringLiteral("Down")));
    // Esc, the picture's first stop; below it "1", the row's end, its start ("M1"), and the key after it.
    ASSERT_NO_FATAL_FAILURE(MakeMuteAndWrite(QStringLiteral("Esc"),
                                             {QStringLiteral("Down"), QStringLiteral("End"), QStringLiteral("Home"),
                                              QStringLiteral("Right")},
                                             QStringLiteral("`")));
    ASSERT_NO_FATAL_FAILURE(Key(QStringLiteral("ctrl+q")));
    ASSERT_NO_FATAL_FAILURE(WaitForExit());
    EXPECT_EQ(DeviceKey(QStringLiteral("keyboard"), kKeyGrave), kMute) << "` in the keyboard's key table";

    // The next session shows it on the key a screen reader names.
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ(WaitFor(kButton, QStringLiteral("`"), [](const Accessible& key) { return !key.description.isEmpty(); })
                  .description,
              QStringLiteral("Mute"));
    ASSERT_NO_FATAL_FAILURE(Quit());
}

TEST_F(KeyboardAlone, AStrayEnterAtTheStartOrAfterAPageSwitchLeavesTheLightingOn)
{
    Products(QStringLiteral("mouse,keyboard"));
    ASSERT_NO_FATAL_FAILURE(Start());
    WaitFor(kCheck, QStringLiteral("Lighting: on"));
    // The focus starts on a product's selector button.
    ASSERT_TRUE(WaitUntil([this] { return !Focused().name.isEmpty(); })) << "nothing has the focus";
    const Accessible first = Focused();
    EXPECT_NE(first.name, QStringLiteral("Lighting: on"));
    ASSERT_NO_FATAL_FAILURE(Key(QStringLiteral("Return")));
    // The other product's page by the selector's arrows, and Enter again.
    ASSERT_NO_FATAL_FAILURE(Key(QStringLiteral("Right")));
    ASSERT_TRUE(WaitUntil([&] { return !Focused().name.isEmpty() && Focused().name != first.name; }))
        << "the arrow chose no other product";
    EXPECT_NE(Focused().name, QStringLiteral("Lighting: on"));
    ASSERT_NO_FATAL_FAILURE(Key(QStringLiteral("Return")));
    EXPECT_TRUE(Find(kCheck, QStringLiteral("Lighting: on")).Checked()) << "a stray Enter turned the lighting off";
    EXPECT_FALSE(Find(kCheck, QStringLiteral("Lighting: off")).found);
    ASSERT_NO_FATAL_FAILURE(Quit());
}

} // namespace
