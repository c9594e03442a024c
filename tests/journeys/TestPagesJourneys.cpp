/*
 * Checks that a setting changed in one session survives a restart, for the DPI, equaliser,
 * microphone and recoil pages of simulated devices. Each `Journey` row names four `PagesJourney`
 * member functions. The single test calls them in a fixed order: earlier, then later, each in its
 * own started program. Next comes kept, reading the profile, data files and emulator state with
 * the program ended. Last is shown, in a third start. The protected helpers set DPI stages, move
 * equaliser bands by key presses, write recoil patterns and read the emulator's saved memory.
 */
#include "JourneyFixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Accessibility role names the fixture's Find and Click match against; a tab here is a radio
// button.
const QString kButton = QStringLiteral("push button");
const QString kTab = QStringLiteral("radio button");
const QString kCheck = QStringLiteral("check box");
const QString kText = QStringLiteral("text");
const QString kSlider = QStringLiteral("slider");

// First entry of the profile's "Device" array; an empty object if the array or its first element
// is missing, so lookups then fail as mismatches.
QJsonObject Entry(const QJsonObject& profile)
{
    return profile.value(QStringLiteral("Device")).toArray().at(0).toObject();
}

// Integer at object[a][b], or -1 if missing or not a number, a value none of the checks expects.
int Member(const QJsonObject& object, const char* a, const char* b)
{
    return object.value(QLatin1String(a)).toObject().value(QLatin1String(b)).toInt(-1);
}

// The mouse's DPI step index of 3300 DPI (its information block: 100 DPI and
// steps of 50 up to index 48, then steps of 200).
constexpr int kStep3300 = 48 + (3300 - 100 - 48 * 50) / 200;

// A custom equaliser curve set by hand on two bands.
constexpr int kBass31 = 5;
// With kBass31 (a constant set above), the two band values MoveBand reaches by key presses from 0.
constexpr int kMid1k = -3;
// The ten bands of the Bass preset; only the first (10) is compared, to tell the preset from the
// custom 5.
const std::vector<int> kBassPreset = {10, 4, 0, -3, -4, -3, -2, -1, 0, 0};

// Used as a wait predicate: the field is filled once the device's values have been read.
bool HasText(const Accessible& field) { return !field.text.isEmpty(); }
// Wait predicate for a tab or box that must show as checked.
bool IsChecked(const Accessible& control) { return control.Checked(); }

// One journey: a session an earlier run left, what the user does in the next,
// what is kept (read with the program ended) and what the screen shows after a restart.
class PagesJourney;
// Pointers to members let the one TEST_P call each row's steps on the running fixture.
struct Journey {
    // Instantiated test suffix and PrintTo output.
    const char* name;
    // Products to simulate, e.g. "headset".
    const char* products;
    // Runs in the first started program.
    void (PagesJourney::*earlier)();
    // Runs in the second started program, after reading back the first session's state.
    void (PagesJourney::*later)();
    // Runs with the program ended, on the profile, files and emulator state.
    void (PagesJourney::*kept)();
    // Runs in a third start, checking the screen.
    void (PagesJourney::*shown)();
};

// Lets gtest print a failing row by name.
void PrintTo(const Journey& journey, std::ostream* out) { *out << journey.name; }

// Fixture for the four page journeys; the step functions are public so the table outside the class
// can take their addresses.
class PagesJourney : public JourneyFixture, public ::testing::WithParamInterface<Journey> {
public:
    // A DPI stage: its value reaches X and Y of the mouse and the profile.
    void DpiEarlier() { SetStageDpi(2, QStringLiteral("1200")); }
    // First checks the earlier session's 1200, then sets stage 2 to 3300.
    void DpiLater()
    {
        ASSERT_NO_FATAL_FAILURE(Click(kTab, QStringLiteral("DPI")));
        EXPECT_EQ(WaitFor(kText, QStringLiteral("Stage 2 DPI value"), HasText).text.toStdString(), "1200")
            << "as the earlier session left it";
        SetStageDpi(2, QStringLiteral("3300"));
    }
    // Reads what the 3300 became in the profile and on the mouse, with the program ended.
    void DpiKept()
    {
        const QJsonObject stage =
            Entry(SelectedProfile(QStringLiteral("mouse"))).value(QStringLiteral("DPIStages")).toObject()
                .value(QStringLiteral("StageDPIs")).toArray().at(1).toObject();
        // kStep3300 is 48 + (3300 - 100 - 48*50)/200 = 48 + 800/200 = 52; X is stored as that step
        // index, not as 3300.
        EXPECT_EQ(stage.value(QStringLiteral("StageDPIX")).toInt(), kStep3300);
        EXPECT_EQ(stage.value(QStringLiteral("StageDPIY")).toInt(), kStep3300) << "Y follows the one value";
        // Reads the mouse's parameter block through the device tool, with the command argument
        // strings as given.
        const QByteArray block = DeviceRead(QStringLiteral("mouse"), {QStringLiteral("CMD_READ_PARAMS"),
                                                                      QStringLiteral("80"), QStringLiteral("0")});
        // The words read below end at byte 28, so 32 bytes covers them.
        ASSERT_GE(block.size(), 32);
        // Little-endian 16-bit word at a byte offset of the block.
        const auto word = [&](int at) { return static_cast<uint8_t>(block[at]) | static_cast<uint8_t>(block[at + 1]) << 8; };
        // Stage 2's X step at byte 25 and Y at 27, so one typed value must reach both.
        EXPECT_EQ(word(14 + 9 + 2), kStep3300) << "the mouse's X step of stage 2";
        EXPECT_EQ(word(14 + 9 + 4), kStep3300) << "the mouse's Y step of stage 2";
    }
    // The third start shows 3300 again, converted back from the step index.
    void DpiShown()
    {
        ASSERT_NO_FATAL_FAILURE(Click(kTab, QStringLiteral("DPI")));
        EXPECT_EQ(WaitFor(kText, QStringLiteral("Stage 2 DPI value"), HasText).text.toStdString(), "3300");
    }

    // An equaliser curve: the user's custom curve outlives a preset tried and a restart.
    void EqEarlier()
    {
        // A custom curve of two moved bands, starting from the factory Flat.
        ASSERT_NO_FATAL_FAILURE(Click(kTab, QStringLiteral("Audio")));
        // The page shows the profile once the headset is connected: the factory's "Flat".
        ASSERT_TRUE(WaitFor(kTab, QStringLiteral("Flat"), IsChecked).Checked());
        // Custom must be chosen before the bands move, so the changes belong to the custom curve.
        ASSERT_NO_FATAL_FAILURE(Click(kTab, QStringLiteral("Custom")));
        ASSERT_NO_FATAL_FAILURE(MoveBand(QStringLiteral("31"), kBass31));
        ASSERT_NO_FATAL_FAILURE(MoveBand(QStringLiteral("1k"), kMid1k));
    }
    // Trying the Bass preset must not overwrite the custom curve shown when Custom is chosen
    // again.
    void EqLater()
    {
        ASSERT_NO_FATAL_FAILURE(Click(kTab, QStringLiteral("Audio")));
        ASSERT_TRUE(WaitFor(kTab, QStringLiteral("Custom"), IsChecked).Checked()) << "as the earlier session left it";
        ASSERT_NO_FATAL_FAILURE(Click(kTab, QStringLiteral("Bass")));
        // Bass shows its own 31 Hz value of 10 first, so the next check is not passing on an
        // unchanged slider.
        EXPECT_TRUE(WaitUntil([this] { return Band(QStringLiteral("31")) == kBassPreset[0]; }));
        ASSERT_NO_FATAL_FAILURE(Click(kTab, QStringLiteral("Custom")));
        EXPECT_TRUE(WaitUntil([this] { return Band(QStringLiteral("31")) == kBass31; }))
            << "Custom shows the user's curve, not the preset tried: " << Band(QStringLiteral("31"));
    }
    // EqType 13 picks the custom curve, and EQHzValueInfo[13] holds its ten bands.
    void EqKept()
    {
        const QJsonObject entry = Entry(SelectedProfile(QStringLiteral("headset")));
        EXPECT_EQ(Member(entry, "SystemSetStages", "EqType"), 13);
        const QJsonArray custom = entry.value(QStringLiteral("EQHzValueInfo")).toArray().at(13).toArray();
        ASSERT_EQ(custom.size(), 10);
        // Band 0 is 31 Hz and band 5 is 1k; band 1, never moved, stays 0.
        EXPECT_EQ(custom.at(0).toObject().value(QStringLiteral("value")).toInt(), kBass31);
        EXPECT_EQ(custom.at(5).toObject().value(QStringLiteral("value")).toInt(), kMid1k);
        EXPECT_EQ(custom.at(1).toObject().value(QStringLiteral("value")).toInt(), 0);
    }
    // The restart selects Custom and shows both moved bands.
    void EqShown()
    {
        ASSERT_NO_FATAL_FAILURE(Click(kTab, QStringLiteral("Audio")));
        EXPECT_TRUE(WaitFor(kTab, QStringLiteral("Custom"), IsChecked).Checked());
        EXPECT_TRUE(WaitUntil([this] { return Band(QStringLiteral("31")) == kBass31; })) << Band(QStringLiteral("31"));
        EXPECT_EQ(Band(QStringLiteral("1k")), kMid1k);
    }

    // The microphone and "Hear yourself" switches turn and stay turned.
    void MicEarlier()
    {
        // The first session turns on "Hear yourself", leaving the microphone as the factory set
        // it.
        ASSERT_NO_FATAL_FAILURE(Click(kTab, QStringLiteral("Audio")));
        // The page shows the profile once the headset is connected: the factory's microphone on.
        ASSERT_TRUE(WaitFor(kCheck, QStringLiteral("Microphone"), IsChecked).Checked());
        // The click is followed by a wait, so the change is applied before the quit.
        ASSERT_NO_FATAL_FAILURE(Click(kCheck, QStringLiteral("Hear yourself")));
        EXPECT_TRUE(WaitUntil([this] { return Find(kCheck, QStringLiteral("Hear yourself")).Checked(); }));
    }
    // The second session turns the microphone off, leaving "Hear yourself" as set before.
    void MicLater()
    {
        ASSERT_NO_FATAL_FAILURE(Click(kTab, QStringLiteral("Audio")));
        ASSERT_TRUE(WaitFor(kCheck, QStringLiteral("Microphone"), IsChecked).Checked()) << "the factory has it on";
        ASSERT_NO_FATAL_FAILURE(Click(kCheck, QStringLiteral("Microphone")));
        EXPECT_TRUE(WaitUntil([this] { return !Find(kCheck, QStringLiteral("Microphone")).Checked(); }));
    }
    // Microphone off is 0 and monitoring on is 1 in the saved profile.
    void MicKept()
    {
        const QJsonObject entry = Entry(SelectedProfile(QStringLiteral("headset")));
        EXPECT_EQ(Member(entry, "SystemSetStages", "MicInSelect"), 0);
        EXPECT_EQ(Member(entry, "SystemSetStages", "MicMoniterSelect"), 1);
    }
    // Both switches keep their states after the restart.
    void MicShown()
    {
        ASSERT_NO_FATAL_FAILURE(Click(kTab, QStringLiteral("Audio")));
        EXPECT_TRUE(WaitFor(kCheck, QStringLiteral("Hear yourself"), IsChecked).Checked());
        EXPECT_FALSE(WaitFor(kCheck, QStringLiteral("Microphone")).Checked());
    }

    // Recoil: a direction turned by itself is kept through a change of bullet and reaches the mouse.
    void RecoilEarlier()
    {
        // Bullet 3's horizontal move is set to 7, then written to the mouse.
        ASSERT_NO_FATAL_FAILURE(Click(kTab, QStringLiteral("Recoil")));
        ASSERT_NO_FATAL_FAILURE(Click(kTab, QStringLiteral("3")));
        // The gun's file is read once the page is built.
        ASSERT_TRUE(WaitUntil([this] { return HasText(FindLabelled(kText, QStringLiteral("Horizontal"))); }));
        ASSERT_NO_FATAL_FAILURE(ClickLabelled(kText, QStringLiteral("Horizontal")));
        ASSERT_NO_FATAL_FAILURE(Key(QStringLiteral("ctrl+a")));
        ASSERT_NO_FATAL_FAILURE(Type(QStringLiteral("7")));
        // Tab leaves the field, so the typed 7 is taken before the write.
        ASSERT_NO_FATAL_FAILURE(Key(QStringLiteral("Tab")));
        // Writing here puts the earlier value in the emulator, so the later session starts from
        // it.
        ASSERT_NO_FATAL_FAILURE(WriteToMouse());
    }
    // Flips the direction of bullet 3's move, then switches bullet before writing, so the change
    // must survive the switch.
    void RecoilLater()
    {
        ASSERT_NO_FATAL_FAILURE(Click(kTab, QStringLiteral("Recoil")));
        ASSERT_NO_FATAL_FAILURE(Click(kTab, QStringLiteral("3")));
        // The box is renamed "Move left" once clicked, which the wait on the new name confirms.
        ASSERT_NO_FATAL_FAILURE(Click(kCheck, QStringLiteral("Move right")));
        WaitFor(kCheck, QStringLiteral("Move left"));
        ASSERT_NO_FATAL_FAILURE(Click(kTab, QStringLiteral("4")));
        // Written from bullet 4, so a lost change to bullet 3 would show in the checks below.
        ASSERT_NO_FATAL_FAILURE(WriteToMouse());
    }
    // The gun file keeps two events per bullet; index 6*2+2 = 14 is the one checked.
    void RecoilKept()
    {
        QFile file(QString::fromStdString((DataFolder() / "mouse" / "ShootData_0.Shoot").string()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QJsonArray events = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("Events")).toArray();
        const QJsonObject move = events.at(6 * 2 + 2).toObject();
        // The left direction is stored as action "down" with the typed 7 kept as its Button.
        EXPECT_EQ(move.value(QStringLiteral("Action")).toString().toStdString(), "down") << "left";
        EXPECT_EQ(move.value(QStringLiteral("Button")).toInt(), 7);
        // The emulator's recoil memory: gun 0, event 14 (bullet 3's horizontal move) is "down", 7.
        const QByteArray shoot = EmulatorMemory(QStringLiteral("mouse"), QStringLiteral("shoot"));
        ASSERT_GT(shoot.size(), 20);
        // Little-endian word at bytes 16 and 17: where the gun's events start in the recoil
        // memory.
        const int first = static_cast<uint8_t>(shoot[16]) | static_cast<uint8_t>(shoot[17]) << 8;
        // Four bytes per event after a four-byte head: event 14 starts at first + 4 + 56.
        const int at = first + 4 + 4 * (6 * 2 + 2);
        // Guards the two reads at at+2 and at+3.
        ASSERT_GT(shoot.size(), at + 3);
        EXPECT_EQ(static_cast<uint8_t>(shoot[at + 2]), 0x84) << "a horizontal move to the left";
        EXPECT_EQ(static_cast<uint8_t>(shoot[at + 3]), 7);
    }
    // Bullet 3 shows "Move left" checked and 7 in its field after the restart.
    void RecoilShown()
    {
        ASSERT_NO_FATAL_FAILURE(Click(kTab, QStringLiteral("Recoil")));
        ASSERT_NO_FATAL_FAILURE(Click(kTab, QStringLiteral("3")));
        EXPECT_TRUE(WaitFor(kCheck, QStringLiteral("Move left")).Checked());
        EXPECT_TRUE(WaitUntil([this] { return HasText(FindLabelled(kText, QStringLiteral("Horizontal"))); }));
        EXPECT_EQ(FindLabelled(kText, QStringLiteral("Horizontal")).text.toStdString(), "7");
    }

protected:
    // Types a value into the stage's field and waits until the field shows it.
    void SetStageDpi(int stage, const QString& dpi)
    {
        ASSERT_NO_FATAL_FAILURE(Click(kTab, QStringLiteral("DPI")));
        // The stages show once the mouse is connected.
        WaitFor(kText, QStringLiteral("Stage %1 DPI value").arg(stage), HasText);
        // The field is clicked only after it has been filled, so the select-all below replaces the
        // device's value.
        ASSERT_NO_FATAL_FAILURE(Click(kText, QStringLiteral("Stage %1 DPI value").arg(stage)));
        ASSERT_NO_FATAL_FAILURE(Key(QStringLiteral("ctrl+a")));
        ASSERT_NO_FATAL_FAILURE(Type(dpi));
        ASSERT_NO_FATAL_FAILURE(Key(QStringLiteral("Tab")));
        // The field shows the typed text once accepted; a value the field changes would fail here.
        EXPECT_TRUE(WaitUntil([&] { return Find(kText, QStringLiteral("Stage %1 DPI value").arg(stage)).text == dpi; }));
    }

    // The band slider named by its frequency, moved by keys to `value` (from 0).
    void MoveBand(const QString& band, int value)
    {
        // Assumes the slider starts at 0: one Up or Down per step, so 5 is five Ups and -3 three
        // Downs.
        ASSERT_NO_FATAL_FAILURE(ClickLabelled(kSlider, band));
        for (int i = 0; i < std::abs(value); ++i)
            ASSERT_NO_FATAL_FAILURE(Key(value > 0 ? QStringLiteral("Up") : QStringLiteral("Down")));
        // Polled, since the slider may update after the key presses.
        EXPECT_TRUE(WaitUntil([&] { return Band(band) == value; })) << band.toStdString() << " " << Band(band);
    }
    // The slider's value as an int, or -1000 when it has none, a value no band check expects.
    int Band(const QString& band)
    {
        const Accessible slider = FindLabelled(kSlider, band);
        return slider.value ? static_cast<int>(*slider.value) : -1000;
    }

    // Writes the recoil patterns and waits for the page's confirmation before going on.
    void WriteToMouse()
    {
        ASSERT_NO_FATAL_FAILURE(Click(kButton, QStringLiteral("Write to mouse")));
        EXPECT_TRUE(WaitFor(QStringLiteral("label"), QStringLiteral("The four patterns are in the mouse.")).found);
    }

    // An area of the emulator's memory as its state file keeps it (the program has ended).
    QByteArray EmulatorMemory(const QString& product, const QString& area)
    {
        // The state file is read after the program has quit.
        QFile file(QString::fromStdString(StateFile().string()));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QJsonObject memories = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("memories")).toObject();
        // Areas are stored as hex text per product; a missing product or area decodes to an empty
        // array.
        return QByteArray::fromHex(memories.value(product).toObject().value(area).toString().toLatin1());
    }
};

// Each row runs earlier, later, kept and shown, with a quit after each session so the next start
// reads only what was saved.
TEST_P(PagesJourney, AChangeInALaterSessionIsKeptAndShown)
{
    const Journey& journey = GetParam();
    Products(QString::fromLatin1(journey.products));
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE((this->*journey.earlier)());
    ASSERT_NO_FATAL_FAILURE(Quit());

    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE((this->*journey.later)());
    ASSERT_NO_FATAL_FAILURE(Quit());
    // kept runs after the quit, so it reads what the program wrote before exit.
    ASSERT_NO_FATAL_FAILURE((this->*journey.kept)());

    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE((this->*journey.shown)());
    ASSERT_NO_FATAL_FAILURE(Quit());
}

// The products decide which pages and devices exist: the Audio page rows need the headset.
const Journey kJourneys[] = {
    {"DpiStage", "mouse", &PagesJourney::DpiEarlier, &PagesJourney::DpiLater, &PagesJourney::DpiKept,
     &PagesJourney::DpiShown},
    {"EqualiserCurve", "headset", &PagesJourney::EqEarlier, &PagesJourney::EqLater, &PagesJourney::EqKept,
     &PagesJourney::EqShown},
    {"MicrophoneSwitches", "headset", &PagesJourney::MicEarlier, &PagesJourney::MicLater, &PagesJourney::MicKept,
     &PagesJourney::MicShown},
    {"RecoilDirection", "mouse", &PagesJourney::RecoilEarlier, &PagesJourney::RecoilLater, &PagesJourney::RecoilKept,
     &PagesJourney::RecoilShown},
};

// Test names come from each row's name, e.g.
// Pages/PagesJourney.AChangeInALaterSessionIsKeptAndShown/DpiStage.
INSTANTIATE_TEST_SUITE_P(Pages, PagesJourney, ::testing::ValuesIn(kJourneys),
                         [](const ::testing::TestParamInfo<Journey>& journey) { return std::string(journey.param.name); });

} // namespace
