/*
 * Checks, against a sound server the test starts itself and names to the program through
 * PULSE_SERVER, that the keyboard's music lighting captures sound only while the music effect is
 * on view and lighting control is held. It also checks that the streamed light frame follows a
 * tone and falls dark in silence, that an unreachable server gives one status text, and that the
 * music settings window keeps its groups in AudioFile.json and weighs the colours on the keys.
 * StartSoundServer must run before StartKeyboard so the program sees the variable. FrameLight and
 * FrameChannels read the emulated keyboard's LightFrame region, the last frame the program
 * streamed.
 */
#include "LightingFixture.h"
#include "PrivateSoundServer.h"

#include "editors/lighting/MusicLightingEditor.h"
#include "profiles/JsonFile.h"
#include "devices/discovery/GameEffects.h"
#include "devices/lighting/KeyboardLightingPreview.h"
#include "devices/models/VarnokKeyboardDevice.h"
#include "shell/MusicLighting.h"
#include "shell/windows/MusicWnd.h"
#include "ui/ResourceText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTimer>

#include <cstdlib>
#include <memory>

namespace {

class MusicLightingTest : public LightingFixture {
protected:
    void TearDown() override
    {
        // The fixture is torn down before the server is reset, so whatever the program started is
        // gone while the server still runs; the variable is cleared last so the next test starts
        // without it.
        LightingFixture::TearDown();
        m_server.reset();
        ::unsetenv("PULSE_SERVER");
    }
    // A sound server of the test's own, the one the program reaches.
    void StartSoundServer()
    {
        m_server = std::make_unique<PrivateSoundServer>();
        // A failed start stops only this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE; the log is printed to tell why, and PULSE_SERVER is set only
        // after a successful start.
        ASSERT_TRUE(m_server->Start()) << "see " << m_server->Log();
        ::setenv("PULSE_SERVER", m_server->Server().c_str(), 1);
    }
    // Null until StartSoundServer; owned here and released in TearDown.
    std::unique_ptr<PrivateSoundServer> m_server;
    // The keyboard shows the music effect, the mode that ripples on the beat.
    void ShowMusic()
    {
        // Effect item 29 is chosen first and mode index 2 second; each is asserted so that a
        // failure stops the caller.
        ASSERT_NO_FATAL_FAILURE(Choose(kKeyboard, 29));
        ASSERT_NO_FATAL_FAILURE(ChooseIn(kKeyboard, "light_combo_audiomodeSelect", 2));
    }
    // The light the keyboard got in its last streamed frame.
    uint64_t FrameLight()
    {
        // The sum over every byte is 0 only when every channel of every key is dark; ten keys at
        // full white would give 10 × 3 × 255 = 7650, so the tests' threshold of 1000 means several
        // lit keys.
        uint64_t sum = 0;
        for (const uint8_t byte : Sim().Product(SimProductKind::Keyboard).Memory().Bytes(SimRegion::LightFrame))
            sum += byte;
        return sum;
    }
    // The red, green and blue of the last streamed frame, each summed over the keys.
    std::array<uint64_t, 3> FrameChannels()
    {
        std::array<uint64_t, 3> sums{};
        const auto bytes = Sim().Product(SimProductKind::Keyboard).Memory().Bytes(SimRegion::LightFrame);
        // Bytes are taken as red, green, blue per key, so bytes {10, 20, 30, 40, 50, 60} give {50,
        // 70, 90}.
        for (size_t i = 0; i < bytes.size(); ++i)
            sums[i % 3] += bytes[i];
        return sums;
    }
    // The keyboard's music: every key pulses in `foreground` with the loudness.
    void PulseIn(Rgb foreground)
    {
        ASSERT_NO_FATAL_FAILURE(Choose(kKeyboard, 29));
        bool done = false;
        // The record is stored on the device model through the page's Run, the same path the
        // editors use; the second callback reports that the store is done.
        Window().Devices().Page(kKeyboard)->Run(
            [foreground](CVarnokUSBDevice& model) {
                AudioLightRecord record;
                record.audioMode = KeyboardLightingPreview::kPulseMode;
                record.fgRed = foreground.r;
                record.fgGreen = foreground.g;
                record.fgBlue = foreground.b;
                record.colorTypeFlag = 1;
                // A dynamic_cast to a reference throws std::bad_cast if the page's model is not a
                // keyboard device.
                dynamic_cast<CVarnokKeyboardDevice&>(model).StoreAudioLighting(record);
            },
            [&done] { done = true; });
        // `done` is a local captured by reference, so the wait has to finish before the function
        // returns.
        GD_WAIT_TRUE(done);
    }
    MusicLighting& Music() { return Coordinator().Music(); }
};

// Runs `act` on the next modal window of class W once it shows.
template <class W>
void WhenShown(std::function<void(W&)> act)
{
    // Has no parent and is freed only through deleteLater once a window is found. It has to be set
    // up before the click that opens the window: the modal window's own event loop keeps this
    // timer firing while the click waits.
    auto* poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<W*>(widget); window && window->isVisible()) {
                // Stopped before `act` runs, so events that `act` processes cannot fire the timer
                // again and run `act` twice.
                poll->stop();
                poll->deleteLater();
                act(*window);
                return;
            }
    });
    poll->start();
}

void LeaveField(QLineEdit* field)
{
    // A synthetic FocusOut runs the field's leave handling without moving real focus, which an
    // offscreen test cannot rely on.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(field, &out);
}

} // namespace

TEST_F(MusicLightingTest, WhatTheComputerPlaysLightsTheKeyboardAndOnlyWhileItShowsTheMusicEffect)
{
    // Skipped, not failed, on a machine without the server program.
    if (!PrivateSoundServer::Available())
        GTEST_SKIP() << "no " << PrivateSoundServer::kProgram << " to start";
    ASSERT_NO_FATAL_FAILURE(StartSoundServer());
    PrivateSoundServer& server = *m_server;
    ASSERT_NO_FATAL_FAILURE(StartKeyboard());
    EXPECT_FALSE(Music().Capturing());
    EXPECT_EQ(server.RecordStreams(), 0) << "nothing is captured before the music effect";

    ASSERT_NO_FATAL_FAILURE(ShowMusic());
    // Exactly one record stream shows that a single capture is open and not one per attempt.
    GD_WAIT_TRUE(Music().Capturing() && server.RecordStreams() == 1);
    GD_WAIT_TRUE(FrameLight() == 0) << "silence: the keyboard is dark";

    server.StartTone();
    GD_WAIT_TRUE(FrameLight() > 1000) << "the tone lights the keys";
    // Deliveries counts what reached the lighting, so a lit frame shown without any delivery would
    // be wrong.
    EXPECT_GT(Music().Deliveries(), 0u);
    server.StopTone();
    GD_WAIT_TRUE(FrameLight() == 0) << "silence again: the light dies away";

    // The lighting left to others: nothing is captured; taken back: captured again.
    Click(Find("control_light_status"));
    GD_WAIT_TRUE(!Music().Capturing() && server.RecordStreams() == 0);
    Click(Find("control_light_status"));
    GD_WAIT_TRUE(Music().Capturing() && server.RecordStreams() == 1);

    // Leaving for effect 6 must close the capture and clear the status text, so a later panel
    // shows no stale message.
    ASSERT_NO_FATAL_FAILURE(Choose(kKeyboard, 6));
    GD_WAIT_TRUE(!Music().Capturing() && server.RecordStreams() == 0);
    EXPECT_TRUE(Music().Status().isEmpty());
}

// A session-bus client asks for the music effect as a game's: nothing is captured.
TEST_F(MusicLightingTest, AGameEffectNeverStartsTheCapture)
{
    if (!PrivateSoundServer::Available())
        GTEST_SKIP() << "no " << PrivateSoundServer::kProgram << " to start";
    ASSERT_NO_FATAL_FAILURE(StartSoundServer());
    PrivateSoundServer& server = *m_server;
    ASSERT_NO_FATAL_FAILURE(StartKeyboard());
    ASSERT_NO_FATAL_FAILURE(Choose(kKeyboard, 6));
    // The lambda lets the game effects reach whichever device is current when an event comes.
    GameEffects games([this] { return CurrentDevice(); }, nullptr, 300);
    games.Event(*BusRequests::ParseGameEvent("Game_Kill", 0, 29).event);
    // Checks at most 40 times, 25 ms apart (about one second), and stops early once the game
    // effect is over; at every check, capture must still be off.
    for (int i = 0; i < 40 && games.Active(); ++i) {
        QTest::qWait(25);
        EXPECT_FALSE(Music().Capturing());
        EXPECT_EQ(server.RecordStreams(), 0);
    }
    // After the barrier the game effect has ended and the keyboard is back on the effect chosen
    // before it, 6.
    ASSERT_NO_FATAL_FAILURE(Barrier(kKeyboard));
    EXPECT_FALSE(Music().Capturing());
    EXPECT_EQ(Light(kKeyboard).selectItem, 6);
}

TEST_F(MusicLightingTest, WithoutASoundServerTheMusicPanelSaysSoOnce)
{
    // The socket path lies in an empty temporary folder, so any connection to it fails.
    TempFolder nowhere{"gd-no-sound"};
    ::setenv("PULSE_SERVER", ("unix:" + (nowhere / "native").string()).c_str(), 1);
    ASSERT_NO_FATAL_FAILURE(StartKeyboard());
    ASSERT_NO_FATAL_FAILURE(ShowMusic());
    auto* status = OnPage<QLabel>(kKeyboard, "music_status_label");
    ASSERT_TRUE(status);
    GD_WAIT_TRUE(status->isVisible());
    EXPECT_EQ(ResourceText::Key(status), QStringLiteral("music_no_sound_server_text"));
    EXPECT_EQ(Music().Status(), QStringLiteral("music_no_sound_server_text"));
    // Capturing stays true, meaning the program does not retry while the effect remains;
    // Deliveries stays 0.
    EXPECT_TRUE(Music().Capturing()) << "no new attempt while the effect stays";
    EXPECT_EQ(Music().Deliveries(), 0u);
}

TEST_F(MusicLightingTest, TheMusicSettingsWindowKeepsItsGroupsInAudioFileJson)
{
    ASSERT_NO_FATAL_FAILURE(StartKeyboard());
    ASSERT_NO_FATAL_FAILURE(Choose(kKeyboard, 29));
    const std::filesystem::path file = m_data.Path() / "AudioFile.json";

    bool seen = false;
    WhenShown<CMusicWnd>([&seen](CMusicWnd& window) {
        seen = true;
        auto* name = qobject_cast<QLineEdit*>(window.Control(u"audio_edit_name2"));
        auto* third = qobject_cast<QAbstractButton*>(window.Control(u"audio_select_tab3"));
        auto* red = qobject_cast<QSlider*>(window.Control(u"audio_r_slider"));
        auto* first = qobject_cast<QLineEdit*>(window.Control(u"audio_edit_name1"));
        // A failed assert here returns only from the lambda and not from the test.
        ASSERT_TRUE(name && third && red && first);
        name->clear();
        LeaveField(name);
        // Emptying a name and leaving the field puts the default name back at once, before OK.
        EXPECT_EQ(name->text(), QStringLiteral("Group two")) << "an emptied name is the default one";
        first->setText(QStringLiteral("Bass"));
        LeaveField(first);
        // The third tab makes group index 2 current, so the red slider's 5 is stored as nStyleR2
        // and as levels[2][0], and nAudioStyle becomes 2.
        QTest::mouseClick(third, Qt::LeftButton);
        red->setValue(5);
        QTest::mouseClick(window.Control(u"okbtn"), Qt::LeftButton);
    });
    // The click returns only after the modal window closes, so `seen` and the saved file can be
    // checked straight after.
    QTest::mouseClick(OnPage(kKeyboard, "music_setting_btn"), Qt::LeftButton);
    ASSERT_TRUE(seen);
    Json::Value saved = ReadJsonFile(file)["AudioLightInfo"];
    EXPECT_EQ(saved["nStyleName1"].asString(), "Bass");
    EXPECT_EQ(saved["nStyleName2"].asString(), "Group two") << "kept as the English interface shows it";
    EXPECT_EQ(saved["nAudioStyle"].asInt(), 2);
    EXPECT_EQ(saved["nStyleR2"].asInt(), 5);
    EXPECT_EQ(Coordinator().AudioStyles().levels[2][0], 5);
    // The keyboard's music page names the group its colours now come from, and says what each mode does.
    EXPECT_EQ(OnPage<QAbstractButton>(kKeyboard, "music_setting_btn")->text(), QStringLiteral("Colours: Group three…"));
    auto* modes = OnPage<QComboBox>(kKeyboard, "light_combo_audiomodeSelect");
    ASSERT_TRUE(modes);
    EXPECT_EQ(modes->itemData(2, Qt::ToolTipRole).toString(),
              QStringLiteral("Each beat sends a ring of light from the middle of the keyboard outwards; "
                             "between beats the keys are dark."));

    // Closed without OK: nothing changes.
    WhenShown<CMusicWnd>([](CMusicWnd& window) {
        qobject_cast<QSlider*>(window.Control(u"audio_r_slider"))->setValue(1);
        QTest::mouseClick(window.Control(u"closebtn"), Qt::LeftButton);
    });
    QTest::mouseClick(OnPage(kKeyboard, "music_setting_btn"), Qt::LeftButton);
    // The slider was moved to 1 but the window was closed with closebtn, so the file keeps the 5
    // saved with OK.
    EXPECT_EQ(ReadJsonFile(file)["AudioLightInfo"]["nStyleR2"].asInt(), 5);
}

// The chosen group's levels weigh the red, green and blue the music puts on
// the keys: the factory's group (every level 9) shows the colour as chosen; a
// group of 9, 0, 4 made in the settings window shows no green and blue at 4/9 of red.
TEST_F(MusicLightingTest, TheChosenGroupsLevelsColourTheMusicOnTheKeys)
{
    if (!PrivateSoundServer::Available())
        GTEST_SKIP() << "no " << PrivateSoundServer::kProgram << " to start";
    ASSERT_NO_FATAL_FAILURE(StartSoundServer());
    PrivateSoundServer& server = *m_server;
    ASSERT_NO_FATAL_FAILURE(StartKeyboard());
    // White foreground, so each channel's share on the keys shows only the group's level.
    ASSERT_NO_FATAL_FAILURE(PulseIn({255, 255, 255}));
    GD_WAIT_TRUE(Music().Capturing() && server.RecordStreams() == 1);
    server.StartTone();
    GD_WAIT_TRUE(FrameChannels()[0] > 1000) << "the tone lights the keys";
    GD_WAIT_TRUE(FrameChannels()[1] > 1000 && FrameChannels()[2] > 1000) << "the factory's group: white stays white";

    WhenShown<CMusicWnd>([](CMusicWnd& window) {
        // The fourth tab's group gets levels 9, 0, 4; OK makes it the group used for the music.
        QTest::mouseClick(window.Control(u"audio_select_tab4"), Qt::LeftButton);
        qobject_cast<QSlider*>(window.Control(u"audio_r_slider"))->setValue(9);
        qobject_cast<QSlider*>(window.Control(u"audio_g_slider"))->setValue(0);
        qobject_cast<QSlider*>(window.Control(u"audio_b_slider"))->setValue(4);
        QTest::mouseClick(window.Control(u"okbtn"), Qt::LeftButton);
    });
    QTest::mouseClick(OnPage(kKeyboard, "music_setting_btn"), Qt::LeftButton);
    const auto mixed = [this] {
        const std::array<uint64_t, 3> sums = FrameChannels();
        // Blue must be within a tenth of red of 4/9 of red: with red 9000, blue × 9 must lie in
        // 35100..36900, so blue lies in 3900..4100. Since 4 × red always exceeds red / 10, the
        // unsigned subtraction cannot wrap.
        return sums[0] > 1000 && sums[1] == 0 && sums[2] * 9 >= sums[0] * 4 - sums[0] / 10 &&
               sums[2] * 9 <= sums[0] * 4 + sums[0] / 10;
    };
    // On a timeout the three sums are printed to show how the mix missed.
    GD_WAIT_TRUE(mixed()) << FrameChannels()[0] << " " << FrameChannels()[1] << " " << FrameChannels()[2];
    server.StopTone();
}
