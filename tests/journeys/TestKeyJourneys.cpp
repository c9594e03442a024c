#include "JourneyFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <functional>
#include <string>
#include <ostream>

namespace {

// The mouse's forward button: logical key 3 of the profile, position 4 of the
// emulated mouse's key table.
constexpr int kForward = 3;
constexpr int kForwardAt = 4;
constexpr uint32_t kForwardFactory = 0x101000;
constexpr uint32_t kMute = 0x30E200;
constexpr uint32_t kPlay = 0x30CD00;

QString S(const char* text) { return QString::fromUtf8(text); }

uint32_t ProfileKey(const QJsonObject& profile, int key)
{
    const QJsonArray keys =
        profile.value(S("Device")).toArray().at(0).toObject().value(S("KeyList")).toArray();
    return static_cast<uint32_t>(keys.at(key).toObject().value(S("Assignment")).toInt(-1));
}

// The key and profile journeys of the mouse: what an earlier session left,
// changed again, across a restart.
class KeyJourney : public JourneyFixture {
public:
    // On the keys tab: the forward button's function becomes the media key of that name.
    void ChooseMedia(const QString& media)
    {
        ASSERT_NO_FATAL_FAILURE(Click(S("radio button"), S("Keys")));
        ASSERT_NO_FATAL_FAILURE(Click(S("push button"), S("Forward")));
        ASSERT_NO_FATAL_FAILURE(ChooseLabelled(S("Forward"), S("Media")));
        ASSERT_NO_FATAL_FAILURE(ChooseLabelled(S("Media key"), media));
    }
    void Write()
    {
        ASSERT_NO_FATAL_FAILURE(Click(S("push button"), S("Write to device")));
        WaitFor(S("push button"), S("Write to device"), [](const Accessible& write) { return !write.Enabled(); });
    }
    void AssignMedia(const QString& media)
    {
        ASSERT_NO_FATAL_FAILURE(ChooseMedia(media));
        ASSERT_NO_FATAL_FAILURE(Write());
    }
    // What the screen says the forward button does.
    std::string ShownForward()
    {
        return WaitFor(S("push button"), S("Forward"), [](const Accessible& b) { return !b.description.isEmpty(); })
            .description.toStdString();
    }
    uint32_t DeviceForward(const QString& target = S("mouse")) { return DeviceKey(target, kForwardAt); }

    // The emulator's control socket, for plugging and unplugging while the program runs.
    QString ControlSocket() const { return QDir::tempPath() + QStringLiteral("/gd-journey-%1.sock").arg(::getpid()); }
    void Sim(const QString& verb)
    {
        QProcess cli;
        cli.start(QCoreApplication::applicationDirPath() + S("/gaming-device-cli"),
                  {S("sim"), verb, S("mouse"), S("--wait"), S("10000"), S("--sim-control"), ControlSocket()});
        ASSERT_TRUE(cli.waitForFinished(30000));
        ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    }

    // A file in the journey's folder that a user keeps elsewhere (an import's source).
    std::filesystem::path OwnFile(const char* name) const { return DataFolder().parent_path().parent_path() / name; }

    // The journeys, one per case of the table below.

    // A key changed in a later session reaches the mouse, by cable or through the receiver.
    void KeyChangedAgainByCable() { KeyChangedAgain(S("mouse")); }
    void KeyChangedAgainThroughTheReceiver() { KeyChangedAgain(S("mouse-receiver")); }
    void KeyChangedAgain(const QString& target)
    {
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(AssignMedia(S("Mute")));
        ASSERT_NO_FATAL_FAILURE(Quit());
        ASSERT_EQ(DeviceForward(target), kMute);

        ASSERT_NO_FATAL_FAILURE(Start());
        EXPECT_EQ(ShownForward(), "Mute");
        ASSERT_NO_FATAL_FAILURE(AssignMedia(S("Play / pause")));
        ASSERT_NO_FATAL_FAILURE(Quit());

        EXPECT_EQ(DeviceForward(target), kPlay);
        EXPECT_EQ(ProfileKey(SelectedProfile(S("mouse")), kForward), kPlay);
        ASSERT_NO_FATAL_FAILURE(Start());
        EXPECT_EQ(ShownForward(), "Play / pause");
        ASSERT_NO_FATAL_FAILURE(Quit());
    }

    // The button plays a macro three times; the macro is deleted in the next session.
    void MacroKeyAfterItsMacroIsDeleted()
    {
        // An earlier session recorded the macro "night".
        const std::filesystem::path folder = DataFolder() / "mouse";
        std::filesystem::create_directories(folder);
        QFile list(QString::fromStdString((folder / "macro.config").string()));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write(R"({"MacroInfo": [{"MacroName": "night", "Guid": "night"}]})");
        list.close();
        QFile events(QString::fromStdString((folder / "night.mac").string()));
        ASSERT_TRUE(events.open(QIODevice::WriteOnly));
        events.write(R"({"MacroName": "night", "Events": [{"Type": 1, "Action": "down", "Button": 4, "Delay": 10},)"
                     R"({"Type": 1, "Action": "up", "Button": 4, "Delay": 10}]})");
        events.close();

        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Click(S("radio button"), S("Keys")));
        ASSERT_NO_FATAL_FAILURE(Click(S("push button"), S("Forward")));
        ASSERT_NO_FATAL_FAILURE(ChooseLabelled(S("Forward"), S("Macro")));
        ASSERT_NO_FATAL_FAILURE(ChooseLabelled(S("Macro"), S("night")));
        ASSERT_NO_FATAL_FAILURE(ChooseLabelled(S("Playback"), S("Repeat a number of times")));
        ASSERT_NO_FATAL_FAILURE(ClickLabelled(S("text"), S("Times")));
        ASSERT_NO_FATAL_FAILURE(Key(S("ctrl+a")));
        ASSERT_NO_FATAL_FAILURE(Type(S("3")));
        ASSERT_NO_FATAL_FAILURE(Key(S("Return")));
        ASSERT_NO_FATAL_FAILURE(Write());
        ASSERT_NO_FATAL_FAILURE(Quit());
        ASSERT_EQ(DeviceForward(), 0x710003u);

        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Click(S("radio button"), S("Macros")));
        ASSERT_NO_FATAL_FAILURE(Click(S("list item"), S("night")));
        ASSERT_NO_FATAL_FAILURE(Click(S("push button"), S("Delete macro")));
        // "Delete this macro?", then "A key of this profile uses this macro...".
        for (int question = 0; question < 2; ++question)
            ASSERT_NO_FATAL_FAILURE(Click(S("push button"), S("OK")));
        WaitGone(S("list item"), S("night"));
        ASSERT_NO_FATAL_FAILURE(Quit());

        EXPECT_EQ(DeviceForward(), kForwardFactory);
        EXPECT_EQ(ProfileKey(SelectedProfile(S("mouse")), kForward), kForwardFactory);
        ASSERT_NO_FATAL_FAILURE(Start());
        EXPECT_EQ(ShownForward(), "Forward");
        ASSERT_NO_FATAL_FAILURE(Quit());
    }

    // A key changed and not written: leaving the program asks, and "Write" writes it.
    void KeyChangeNotWrittenOnExit()
    {
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(ChooseMedia(S("Mute")));
        ASSERT_NO_FATAL_FAILURE(AskToQuit());
        ASSERT_NO_FATAL_FAILURE(Click(S("push button"), S("Write")));
        ASSERT_NO_FATAL_FAILURE(WaitForExit());

        EXPECT_EQ(DeviceForward(), kMute);
        EXPECT_EQ(ProfileKey(SelectedProfile(S("mouse")), kForward), kMute);
        ASSERT_NO_FATAL_FAILURE(Start());
        EXPECT_EQ(ShownForward(), "Mute");
        ASSERT_NO_FATAL_FAILURE(Click(S("radio button"), S("Keys")));
        ASSERT_NO_FATAL_FAILURE(Click(S("push button"), S("Forward")));
        EXPECT_FALSE(WaitFor(S("push button"), S("Write to device")).Enabled());
        ASSERT_NO_FATAL_FAILURE(Quit());
    }

    // "+": the new profile is the one on view and edited, and the one found after a restart.
    void AddedProfileIsTheOneEdited()
    {
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Click(S("push button"), S("Profile tools")));
        ASSERT_NO_FATAL_FAILURE(Click(S("push button"), S("New profile")));
        WaitFor(S("combo box"), S("profile2"));
        ASSERT_NO_FATAL_FAILURE(AssignMedia(S("Mute")));
        ASSERT_NO_FATAL_FAILURE(Quit());

        int selected = -1;
        const std::vector<QString> names = ProfileNames(S("mouse"), &selected);
        EXPECT_EQ(names, (std::vector<QString>{S("profile1"), S("profile2")}));
        EXPECT_EQ(selected, 1);
        EXPECT_EQ(ProfileKey(SelectedProfile(S("mouse")), kForward), kMute);
        EXPECT_EQ(DeviceForward(), kMute);
        ASSERT_NO_FATAL_FAILURE(Start());
        EXPECT_TRUE(WaitFor(S("combo box"), S("profile2")).found);
        EXPECT_EQ(ShownForward(), "Mute");
        ASSERT_NO_FATAL_FAILURE(Quit());
    }

    // The mouse pulled out while a key change waits: the user is told, the change
    // waits for the mouse, and is written when it is back.
    void UnplugMidEdit()
    {
        const QStringList control{S("--sim-control"), ControlSocket()};
        ASSERT_NO_FATAL_FAILURE(Start(control));
        ASSERT_NO_FATAL_FAILURE(ChooseMedia(S("Mute")));
        ASSERT_NO_FATAL_FAILURE(Sim(S("unplug")));
        EXPECT_TRUE(WaitFor(S("label"), S("Mouse disconnected. Its 1 key change*")).found);
        // The message's own OK (the empty window shows one too): its default button.
        ASSERT_NO_FATAL_FAILURE(Key(S("Return")));
        WaitGone(S("label"), S("Mouse disconnected*"));
        ASSERT_NO_FATAL_FAILURE(Sim(S("plug")));
        ASSERT_NO_FATAL_FAILURE(Click(S("radio button"), S("Keys")));
        EXPECT_EQ(ShownForward(), "Mute");
        ASSERT_NO_FATAL_FAILURE(Click(S("push button"), S("Forward")));
        EXPECT_TRUE(WaitFor(S("push button"), S("Write to device")).Enabled());
        ASSERT_NO_FATAL_FAILURE(Write());
        ASSERT_NO_FATAL_FAILURE(Quit());
        EXPECT_EQ(DeviceForward(), kMute);
        EXPECT_EQ(ProfileKey(SelectedProfile(S("mouse")), kForward), kMute);
    }

    // A profile from elsewhere with values the mouse does not take: imported and
    // chosen, it reaches the mouse with values of its ranges.
    void ImportedProfileWithinRanges()
    {
        QFile factory(QString::fromLocal8Bit(std::getenv("GD_SOURCE_DIR")) + S("/DefaultData/mouse.Json"));
        ASSERT_TRUE(factory.open(QIODevice::ReadOnly));
        QJsonObject profile = QJsonDocument::fromJson(factory.readAll()).object();
        profile[S("profilename")] = S("crafted");
        profile[S("profileUUID")] = S("crafted");
        QJsonArray devices = profile[S("Device")].toArray();
        QJsonObject device = devices.at(0).toObject();
        QJsonObject dpi = device[S("DPIStages")].toObject();
        QJsonArray stages = dpi[S("StageDPIs")].toArray();
        QJsonObject stage = stages.at(0).toObject();
        stage[S("StageDPIX")] = 65535;
        stage[S("StageActive")] = 7;
        stage[S("StageXY")] = 300;
        stages[0] = stage;
        dpi[S("StageDPIs")] = stages;
        dpi[S("StageActive")] = 0;
        device[S("DPIStages")] = dpi;
        devices[0] = device;
        profile[S("Device")] = devices;
        const std::filesystem::path file = OwnFile("crafted.json");
        std::filesystem::create_directories(file.parent_path());
        QFile out(QString::fromStdString(file.string()));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QJsonDocument(profile).toJson());
        out.close();

        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Click(S("push button"), S("Profile tools")));
        ASSERT_NO_FATAL_FAILURE(Click(S("push button"), S("Import profile")));
        // The file dialog: the name typed, then Enter; the import says what it did.
        WaitFor(S("dialog"), S("*"));
        ASSERT_NO_FATAL_FAILURE(Type(QString::fromStdString(file.string())));
        ASSERT_NO_FATAL_FAILURE(Key(S("Return")));
        ASSERT_NO_FATAL_FAILURE(Click(S("push button"), S("OK")));
        ASSERT_NO_FATAL_FAILURE(Choose(S("profile1"), S("crafted")));
        WaitFor(S("combo box"), S("crafted"));
        ASSERT_NO_FATAL_FAILURE(Quit());

        // Stage 0 of the block the mouse holds: on, X and Y apart, its X step the highest there is.
        const QByteArray block = DeviceRead(S("mouse"), {S("CMD_READ_PARAMS"), S("80"), S("0")});
        ASSERT_GE(block.size(), 20);
        EXPECT_EQ(static_cast<uint8_t>(block[14]), 1);
        EXPECT_EQ(static_cast<uint8_t>(block[15]), 1);
        EXPECT_EQ(static_cast<uint8_t>(block[16]) | static_cast<uint8_t>(block[17]) << 8, 85);
        int selected = -1;
        const std::vector<QString> names = ProfileNames(S("mouse"), &selected);
        ASSERT_EQ(names.size(), 2u);
        EXPECT_EQ(names[static_cast<size_t>(selected)], S("crafted"));
    }
};

struct KeyJourneyCase {
    const char* name;
    const char* products;
    void (KeyJourney::*run)();
};

void PrintTo(const KeyJourneyCase& c, std::ostream* out) { *out << c.name; }

class KeyJourneys : public KeyJourney, public ::testing::WithParamInterface<KeyJourneyCase> {};

TEST_P(KeyJourneys, AcrossRestarts)
{
    Products(QString::fromLatin1(GetParam().products));
    (this->*GetParam().run)();
}

const KeyJourneyCase kJourneys[] = {
    {"MouseKeyByCable", "mouse", &KeyJourney::KeyChangedAgainByCable},
    {"MouseKeyThroughTheReceiver", "mouse-receiver", &KeyJourney::KeyChangedAgainThroughTheReceiver},
    {"MouseMacroKeyAfterItsMacroIsDeleted", "mouse", &KeyJourney::MacroKeyAfterItsMacroIsDeleted},
    {"KeyChangeNotWrittenOnExit", "mouse", &KeyJourney::KeyChangeNotWrittenOnExit},
    {"AddedProfileIsTheOneEdited", "mouse", &KeyJourney::AddedProfileIsTheOneEdited},
    {"UnplugMidEdit", "mouse", &KeyJourney::UnplugMidEdit},
    {"ImportedProfileWithinRanges", "mouse", &KeyJourney::ImportedProfileWithinRanges},
};

INSTANTIATE_TEST_SUITE_P(Keys, KeyJourneys, ::testing::ValuesIn(kJourneys),
                         [](const ::testing::TestParamInfo<KeyJourneyCase>& p) { return std::string(p.param.name); });

} // namespace
