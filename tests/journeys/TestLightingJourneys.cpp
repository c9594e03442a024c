#include "JourneyFixture.h"
#include "PrivateSoundServer.h"

#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

using Rgb = std::array<int, 3>;

const QString kButton = QStringLiteral("push button");
const QString kCheck = QStringLiteral("check box");
const QString kText = QStringLiteral("text");
const QString kEffect = QStringLiteral("Effect");

QJsonObject DeviceEntry(const QJsonObject& profile)
{
    return profile.value(QStringLiteral("Device")).toArray().at(0).toObject();
}

Rgb LightColour(const QJsonObject& profile)
{
    const QJsonObject light = DeviceEntry(profile).value(QStringLiteral("LightInfo")).toObject();
    return {light.value(QStringLiteral("Red")).toInt(-1), light.value(QStringLiteral("Green")).toInt(-1),
            light.value(QStringLiteral("Blue")).toInt(-1)};
}

int LightEffect(const QJsonObject& profile)
{
    return DeviceEntry(profile).value(QStringLiteral("LightInfo")).toObject().value(QStringLiteral("SelectItem")).toInt(-1);
}

// Whether a colour on the screen is the one meant: every channel the colour
// has strong stands out from every channel it has weak.
bool Looks(const Rgb& seen, const Rgb& meant)
{
    for (size_t strong = 0; strong < 3; ++strong)
        for (size_t weak = 0; weak < 3; ++weak)
            if (meant[strong] >= 200 && meant[weak] <= 50 && seen[strong] < seen[weak] + 60)
                return false;
    return true;
}

class LightingJourney : public JourneyFixture {
protected:
    // Starts the program and waits until the product on view shows its lighting.
    void Open()
    {
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Connected());
    }
    // The page of this product (its selector item), once it shows its lighting.
    void View(const QString& product)
    {
        ASSERT_NO_FATAL_FAILURE(Click(kCheck, product));
        ASSERT_NO_FATAL_FAILURE(Connected());
    }
    void Connected()
    {
        // An empty list is named by its label.
        ASSERT_TRUE(WaitUntil([this] {
            const QString shown = FindLabelled(QStringLiteral("combo box"), kEffect).name;
            return !shown.isEmpty() && shown != kEffect;
        })) << "the lighting page shows no effect";
    }
    // Picks an item of the list a label names. The list's pop-up is not in the
    // accessible tree: the item is typed into it, as a user may do.
    void Pick(const QString& label, const QString& item)
    {
        ASSERT_NO_FATAL_FAILURE(ClickLabelled(QStringLiteral("combo box"), label));
        ASSERT_NO_FATAL_FAILURE(Type(item));
        ASSERT_NO_FATAL_FAILURE(Key(QStringLiteral("Return")));
        EXPECT_TRUE(WaitUntil([&] { return FindLabelled(QStringLiteral("combo box"), label).name == item; }))
            << label.toStdString() << " does not show " << item.toStdString();
    }
    // Types a colour into the lighting editor's fields, each left with Return.
    void SetColour(const Rgb& colour)
    {
        const char* fields[] = {"Red, 0 to 255", "Green, 0 to 255", "Blue, 0 to 255"};
        for (size_t channel = 0; channel < 3; ++channel) {
            const QString name = QString::fromLatin1(fields[channel]);
            ASSERT_NO_FATAL_FAILURE(Click(kText, name));
            ASSERT_NO_FATAL_FAILURE(Key(QStringLiteral("ctrl+a")));
            ASSERT_NO_FATAL_FAILURE(Type(QString::number(colour[channel])));
            ASSERT_NO_FATAL_FAILURE(Key(QStringLiteral("Return")));
            ASSERT_TRUE(WaitUntil([&] { return Find(kText, name).text == QString::number(colour[channel]); }))
                << name.toStdString() << " shows " << Find(kText, name).text.toStdString();
        }
    }
    Rgb Fields()
    {
        Rgb shown{};
        const char* fields[] = {"Red, 0 to 255", "Green, 0 to 255", "Blue, 0 to 255"};
        for (size_t channel = 0; channel < 3; ++channel)
            shown[channel] = WaitFor(kText, QString::fromLatin1(fields[channel])).text.toInt();
        return shown;
    }
    // The profile block the product keeps (profile 0): 26 bytes from offset 0.
    QByteArray Block(const QString& target) { return DeviceRead(target, {QStringLiteral("CMD_READ_PARAMS"), QStringLiteral("26"), QStringLiteral("0")}); }
    static Rgb BlockColour(const QByteArray& block)
    {
        if (block.size() < 9)
            return {-1, -1, -1};
        return {static_cast<uint8_t>(block[6]), static_cast<uint8_t>(block[7]), static_cast<uint8_t>(block[8])};
    }
    // The colour the screen shows around a point (a few pixels, averaged).
    Rgb Screen(const QPoint& centre)
    {
        QProcess import;
        import.start(QStringLiteral("sh"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import -window root -crop 4x4+%1+%2 +repage miff:- | convert - -depth 8 -scale '1x1!' txt:-")
                          .arg(centre.x() - 2)
                          .arg(centre.y() - 2)});
        EXPECT_TRUE(import.waitForFinished(20000));
        const QString out = QString::fromLatin1(import.readAllStandardOutput());
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\\(([\\d.]+),([\\d.]+),([\\d.]+)")).match(out);
        EXPECT_TRUE(m.hasMatch()) << "no pixel read: " << out.toStdString() << import.readAllStandardError().toStdString();
        const auto channel = [&m](int n) { return static_cast<int>(m.captured(n).toDouble()); };
        return {channel(1), channel(2), channel(3)};
    }
    // The pictures of the product's lights of this size.
    std::vector<QRect> Lights(const QSize& size)
    {
        std::vector<QRect> lights;
        for (const Accessible& b : List(QStringLiteral("image")))
            if (b.name.startsWith(QLatin1String("Light ")) && b.rect.size() == size)
                lights.push_back(b.rect);
        return lights;
    }
    // A session-bus call to the program (gdbus on the journey's own bus).
    void Bus(const QStringList& arguments)
    {
        QProcess gdbus;
        gdbus.setProcessChannelMode(QProcess::MergedChannels);
        gdbus.start(QStringLiteral("gdbus"),
                    QStringList{QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                                QStringLiteral("org.gamingdevice.GamingDevice"), QStringLiteral("--object-path"),
                                QStringLiteral("/org/gamingdevice/GamingDevice"), QStringLiteral("--method")}
                        + arguments);
        ASSERT_TRUE(gdbus.waitForFinished(20000));
        ASSERT_EQ(gdbus.exitCode(), 0) << gdbus.readAll().toStdString();
    }
    void GameEvent(const char* name, int wparam, int lparam)
    {
        Bus({QStringLiteral("org.gamingdevice.GamingDevice1.GameEvent"), QString::fromLatin1(name),
             QString::number(wparam), QString::number(lparam)});
    }
    // The effect list of the page on view shows this effect.
    void ShowsEffect(const QString& effect)
    {
        EXPECT_EQ(WaitFor(QStringLiteral("combo box"), effect).name, effect);
    }
};

// A lighting colour set in a later session reaches each kind of product, its
// profile and its page; the mouse pad's and the headset's pictures show it.
struct ColourCase {
    const char* name;
    const char* product;  // as --simulate and the command line know it
    const char* kind;     // the profile folder's kind
    int staticEffect;
    Rgb before;
    Rgb after;
    QSize light;  // the picture's light buttons (empty: the picture is not looked at)
    friend void PrintTo(const ColourCase& c, std::ostream* out) { *out << c.name; }
};

class LightingColours : public LightingJourney, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(LightingColours, AColourSetInALaterSessionReachesTheProductTheProfileAndTheScreen)
{
    const ColourCase& c = GetParam();
    const QString product = QString::fromLatin1(c.product);
    Products(product);
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(Pick(kEffect, QStringLiteral("Static")));
    ASSERT_NO_FATAL_FAILURE(SetColour(c.before));
    ASSERT_NO_FATAL_FAILURE(Quit());
    ASSERT_EQ(BlockColour(Block(product)), c.before);

    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(Fields(), c.before);
    ASSERT_NO_FATAL_FAILURE(SetColour(c.after));
    ASSERT_NO_FATAL_FAILURE(Quit());

    EXPECT_EQ(BlockColour(Block(product)), c.after) << "the product's memory";
    const QJsonObject profile = SelectedProfile(QString::fromLatin1(c.kind));
    EXPECT_EQ(LightColour(profile), c.after) << "the profile";
    EXPECT_EQ(LightEffect(profile), c.staticEffect);

    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(Fields(), c.after) << "the page";
    if (!c.light.isEmpty()) {
        std::vector<QRect> lights;
        WaitUntil([&] { return !(lights = Lights(c.light)).empty(); });
        ASSERT_FALSE(lights.empty());
        // Some time for the preview to paint; the picture keeps the colour.
        QThread::msleep(600);
        for (const QRect& light : lights) {
            const Rgb seen = Screen(light.center());
            EXPECT_TRUE(Looks(seen, c.after)) << "the light at " << light.x() << "," << light.y() << " shows "
                                              << seen[0] << " " << seen[1] << " " << seen[2];
        }
    }
    ASSERT_NO_FATAL_FAILURE(Quit());
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, LightingColours,
    ::testing::Values(ColourCase{"Mouse", "mouse", "mouse", 2, {10, 200, 30}, {250, 20, 0}, {}},
                      ColourCase{"Keyboard", "keyboard", "keyboard", 6, {10, 200, 30}, {0, 20, 250}, {}},
                      ColourCase{"MousePad", "mousepad", "mousepad", 3, {255, 0, 0}, {0, 0, 255}, {64, 12}},
                      ColourCase{"Headset", "headset", "headset", 3, {0, 255, 0}, {255, 0, 255}, {16, 16}}),
    [](const ::testing::TestParamInfo<ColourCase>& param) { return std::string(param.param.name); });

// A game's effects, asked for over the session bus, pass: the effect the user
// chose in an earlier session (the keyboard's music) comes back, a request
// that changes nothing (variant 3) changes nothing, and neither is saved.
TEST_F(LightingJourney, AGamesEffectPassesAndTheUsersEffectStays)
{
    Products(QStringLiteral("mouse,keyboard"));
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(View(QStringLiteral("Mouse")));
    ASSERT_NO_FATAL_FAILURE(Pick(kEffect, QStringLiteral("Static")));
    ASSERT_NO_FATAL_FAILURE(View(QStringLiteral("Keyboard")));
    ASSERT_NO_FATAL_FAILURE(Pick(kEffect, QStringLiteral("Music")));
    ASSERT_NO_FATAL_FAILURE(Quit());
    const QByteArray mouseBlock = Block(QStringLiteral("mouse"));
    const QByteArray keyboardBlock = Block(QStringLiteral("keyboard"));

    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(View(QStringLiteral("Keyboard")));
    ASSERT_NO_FATAL_FAILURE(ShowsEffect(QStringLiteral("Music")));
    ASSERT_NO_FATAL_FAILURE(GameEvent("Game_Kill", 0, 7));
    ASSERT_NO_FATAL_FAILURE(ShowsEffect(QStringLiteral("Reactive")));
    // Five seconds after the last event.
    ASSERT_NO_FATAL_FAILURE(ShowsEffect(QStringLiteral("Music")));
    ASSERT_NO_FATAL_FAILURE(View(QStringLiteral("Mouse")));
    ASSERT_NO_FATAL_FAILURE(GameEvent("Game_Kill", 3, 5));
    QThread::msleep(6500);
    ASSERT_NO_FATAL_FAILURE(ShowsEffect(QStringLiteral("Static")));
    ASSERT_NO_FATAL_FAILURE(Quit());

    EXPECT_EQ(Block(QStringLiteral("keyboard")).toHex(), keyboardBlock.toHex());
    EXPECT_EQ(Block(QStringLiteral("mouse")).toHex(), mouseBlock.toHex());
    EXPECT_EQ(LightEffect(SelectedProfile(QStringLiteral("keyboard"))), 29);
    EXPECT_EQ(LightEffect(SelectedProfile(QStringLiteral("mouse"))), 2);
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(View(QStringLiteral("Keyboard")));
    ASSERT_NO_FATAL_FAILURE(ShowsEffect(QStringLiteral("Music")));
    ASSERT_NO_FATAL_FAILURE(View(QStringLiteral("Mouse")));
    ASSERT_NO_FATAL_FAILURE(ShowsEffect(QStringLiteral("Static")));
    ASSERT_NO_FATAL_FAILURE(Quit());
}

// Keys painted by a drag in an earlier session are the group's; "Clear" asks
// first, and "Cancel" keeps them.
TEST_F(LightingJourney, KeysPaintedByADragStayAndClearAsksFirst)
{
    Products(QStringLiteral("keyboard"));
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(Pick(kEffect, QStringLiteral("Custom keys")));
    ASSERT_NO_FATAL_FAILURE(Pick(QStringLiteral("Key colours"), QStringLiteral("Group 2")));
    ASSERT_NO_FATAL_FAILURE(SetColour({0, 0, 255}));
    const QRect q = WaitFor(kButton, QStringLiteral("Q")).rect;
    const QRect t = WaitFor(kButton, QStringLiteral("T")).rect;
    ASSERT_NO_FATAL_FAILURE(Drag(q.center(), t.center()));
    ASSERT_NO_FATAL_FAILURE(Quit());

    // Group 2's colours by logical key: Tab 42, Q 43 ... T 47, Y 48.
    const auto blue = [this] {
        std::vector<int> keys;
        const QJsonArray group = DeviceEntry(SelectedProfile(QStringLiteral("keyboard")))
                                     .value(QStringLiteral("CustomLightMode")).toObject()
                                     .value(QStringLiteral("LightColorInfo")).toArray().at(1).toArray();
        for (int key = 0; key < group.size(); ++key)
            if (group.at(key).toObject().value(QStringLiteral("Blue")).toInt() == 255)
                keys.push_back(key);
        return keys;
    };
    EXPECT_EQ(blue(), (std::vector<int>{43, 44, 45, 46, 47})) << "the keys dragged across, and only they";

    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(ShowsEffect(QStringLiteral("Custom keys")));
    ASSERT_NO_FATAL_FAILURE(Click(kButton, QStringLiteral("Clear")));
    WaitFor(QStringLiteral("label"), QStringLiteral("Turn every key of this group off?*"));
    ASSERT_NO_FATAL_FAILURE(Click(kButton, QStringLiteral("Cancel")));
    WaitGone(QStringLiteral("label"), QStringLiteral("Turn every key of this group off?*"));
    ASSERT_NO_FATAL_FAILURE(Quit());
    EXPECT_EQ(blue(), (std::vector<int>{43, 44, 45, 46, 47})) << "cancelled: the group is kept";
}

// With the lighting left to another program ("Lighting: off"), the lighting
// editor changes nothing: neither the mouse nor its profile.
TEST_F(LightingJourney, WithTheLightingOffTheEditorChangesNothing)
{
    Products(QStringLiteral("mouse"));
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(Pick(kEffect, QStringLiteral("Static")));
    ASSERT_NO_FATAL_FAILURE(SetColour({0, 255, 0}));
    ASSERT_NO_FATAL_FAILURE(Quit());

    ASSERT_NO_FATAL_FAILURE(Open());
    const QRect red = WaitFor(kText, QStringLiteral("Red, 0 to 255")).rect;
    ASSERT_NO_FATAL_FAILURE(Click(kCheck, QStringLiteral("Lighting: on")));
    WaitFor(kCheck, QStringLiteral("Lighting: off"));
    WaitFor(QStringLiteral("label"), QStringLiteral("The lighting is left to another program*"));
    EXPECT_FALSE(WaitFor(kText, QStringLiteral("Red, 0 to 255")).Enabled());
    // As a user would try all the same.
    ASSERT_NO_FATAL_FAILURE(ClickAt(red.center()));
    ASSERT_NO_FATAL_FAILURE(Key(QStringLiteral("ctrl+a")));
    ASSERT_NO_FATAL_FAILURE(Type(QStringLiteral("200")));
    ASSERT_NO_FATAL_FAILURE(Key(QStringLiteral("Return")));
    ASSERT_NO_FATAL_FAILURE(Quit());

    EXPECT_EQ(BlockColour(Block(QStringLiteral("mouse"))), (Rgb{0, 255, 0}));
    EXPECT_EQ(LightColour(SelectedProfile(QStringLiteral("mouse"))), (Rgb{0, 255, 0}));
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(Fields(), (Rgb{0, 255, 0}));
    ASSERT_NO_FATAL_FAILURE(Quit());
}

// The keyboard's music effect chosen in an earlier session lights the keys
// with what the computer plays, in the music mode the profile keeps.
TEST_F(LightingJourney, TheMusicEffectLightsTheKeysWithTheSound)
{
    if (!PrivateSoundServer::Available())
        GTEST_SKIP() << "no " << PrivateSoundServer::kProgram << " to start";
    PrivateSoundServer sound;
    ASSERT_TRUE(sound.Start()) << "see " << sound.Log();
    struct SoundServerOfItsOwn {
        explicit SoundServerOfItsOwn(const std::string& server) { ::setenv("PULSE_SERVER", server.c_str(), 1); }
        ~SoundServerOfItsOwn() { ::unsetenv("PULSE_SERVER"); }
    } pulse(sound.Server());
    Products(QStringLiteral("keyboard"));
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(Pick(kEffect, QStringLiteral("Music")));
    ASSERT_NO_FATAL_FAILURE(Pick(QStringLiteral("Music"), QStringLiteral("Mode 2: pulse with the volume")));
    ASSERT_NO_FATAL_FAILURE(Quit());
    EXPECT_EQ(static_cast<uint8_t>(Block(QStringLiteral("keyboard")).at(1)), 0xFE) << "a host-streamed effect";
    const QJsonObject audio = DeviceEntry(SelectedProfile(QStringLiteral("keyboard"))).value(QStringLiteral("AudioLightInfo")).toObject();
    EXPECT_EQ(audio.value(QStringLiteral("AudioMode")).toInt(), 1);

    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(ShowsEffect(QStringLiteral("Music")));
    // The keys light up around the space bar (the pulse lights them all).
    const QRect space = WaitFor(kButton, QStringLiteral("Space")).rect;
    const QPoint edge(space.center().x(), space.bottom() + 2);
    const auto lit = [&] {
        const Rgb seen = Screen(edge);
        return seen[0] + seen[1] + seen[2] > 150;
    };
    EXPECT_FALSE(lit()) << "silence";
    sound.StartTone();
    EXPECT_TRUE(WaitUntil(lit, 10000)) << "the tone lights the keys";
    sound.StopTone();
    ASSERT_NO_FATAL_FAILURE(Quit());
}

// "Same on all" gives every product the effect, says so, and the products
// keep it.
TEST_F(LightingJourney, SameOnAllSaysWhatItDidAndEveryProductKeepsIt)
{
    Products(QStringLiteral("mouse,mousepad"));
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(View(QStringLiteral("Mouse")));
    ASSERT_NO_FATAL_FAILURE(Pick(kEffect, QStringLiteral("Static")));
    ASSERT_NO_FATAL_FAILURE(SetColour({0, 0, 255}));
    ASSERT_NO_FATAL_FAILURE(Click(kButton, QStringLiteral("Same on all")));
    WaitFor(QStringLiteral("label"), QStringLiteral("The effect went to 2 devices."));
    ASSERT_NO_FATAL_FAILURE(Quit());

    for (const char* product : {"mouse", "mousepad"}) {
        EXPECT_EQ(BlockColour(Block(QString::fromLatin1(product))), (Rgb{0, 0, 255})) << product;
        EXPECT_EQ(LightColour(SelectedProfile(QString::fromLatin1(product))), (Rgb{0, 0, 255})) << product;
    }
    EXPECT_EQ(LightEffect(SelectedProfile(QStringLiteral("mousepad"))), 3) << "the pad's static";
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(View(QStringLiteral("Mouse pad")));
    ASSERT_NO_FATAL_FAILURE(ShowsEffect(QStringLiteral("Static")));
    EXPECT_EQ(Fields(), (Rgb{0, 0, 255}));
    ASSERT_NO_FATAL_FAILURE(Quit());
}

} // namespace

namespace {

// The user's own effects that another program left in the keyboard's data folder.
void WriteUserEffects(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    const auto write = [&folder](const char* name, const QByteArray& text) {
        QFile file(QString::fromStdString((folder / name).string()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write("mirva_light.config", R"({"LightInfo": [[{"LightName": "Gone", "Guid": "gone"},
                                                   {"LightName": "Sea", "Guid": "sea"}]]})");
    write("sea.light", R"({"LEDEffectList": [{"LEDREGMode": 1, "LEDBrightness": 4, "blue": 200, "Time": 500}]})");
}

// The width of the program's main window as the X server has it; 0 while none shows.
int WindowWidth()
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                           QStringLiteral("^Gaming device$"), QStringLiteral("getwindowgeometry"),
                                           QStringLiteral("--shell"), QStringLiteral("%@")});
    if (!tool.waitForFinished(30000))
        return 0;
    int widest = 0;
    for (const QString& line : QString::fromLatin1(tool.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(QLatin1String("WIDTH=")))
            widest = std::max(widest, line.mid(6).toInt());
    return widest;
}

} // namespace

// An effect of the user's own, chosen in an earlier session, is the keyboard's
// after a restart: the list shows it, the profile keeps it and the keyboard
// takes it as a streamed effect.
TEST_F(LightingJourney, AUserEffectChosenStaysAcrossARestart)
{
    constexpr int kKeyboardEffects = 31;
    constexpr uint8_t kStreamed = 0xFE;
    Products(QStringLiteral("keyboard"));
    ASSERT_NO_FATAL_FAILURE(WriteUserEffects(DataFolder() / "keyboard"));
    ASSERT_NO_FATAL_FAILURE(Open());
    int width = 0;
    ASSERT_TRUE(WaitUntil([&] { return (width = WindowWidth()) > 0; })) << "no window on the X server";
    ASSERT_NO_FATAL_FAILURE(Pick(kEffect, QStringLiteral("Sea")));
    EXPECT_EQ(WindowWidth(), width) << "the effect's entry widened the window";
    ASSERT_NO_FATAL_FAILURE(Quit());
    EXPECT_EQ(LightEffect(SelectedProfile(QStringLiteral("keyboard"))), kKeyboardEffects + 1);
    const QByteArray block = Block(QStringLiteral("keyboard"));
    ASSERT_GE(block.size(), 2);
    EXPECT_EQ(static_cast<uint8_t>(block[1]), kStreamed) << "the keyboard's memory";

    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(ShowsEffect(QStringLiteral("Sea")));
    EXPECT_EQ(WindowWidth(), width) << "the window after a restart with the effect chosen";
    ASSERT_NO_FATAL_FAILURE(Quit());
    EXPECT_EQ(LightEffect(SelectedProfile(QStringLiteral("keyboard"))), kKeyboardEffects + 1);
    EXPECT_EQ(static_cast<uint8_t>(Block(QStringLiteral("keyboard"))[1]), kStreamed);
}
