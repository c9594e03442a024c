/*
 * Tests the lighting coordination without the bus. A GameEffects instance shows a game's effect on
 * the device on view and puts the user's effect back unsaved. An edit ends a game effect on that
 * device. LightingControl requests set the flag without an announcement, and a suspend keeps the
 * flag. Same mode gives each product kind the mouse's effect and a shared rhythm, and "lighting
 * off" locks the lighting editors of the mouse, keyboard and pad pages. The tests use
 * LightingFixture unchanged under the name Lighting.
 */
#include "LightingFixture.h"

#include "devices/lighting/SyncLightThread.h"
#include "devices/discovery/GameEffects.h"
#include "shell/LightingControl.h"
#include "shell/MusicLighting.h"
#include "ui/ResourceText.h"

#include <QLabel>
#include <QSlider>

namespace {

using Lighting = LightingFixture;

} // namespace

TEST_F(Lighting, AGameEffectShowsAndTheUsersLightingComesBackUnsaved)
{
    ASSERT_NO_FATAL_FAILURE(StartKeyboard());
    // Its own GameEffects instance, apart from the coordinator's; its device is whatever
    // CurrentDevice() returns when an event comes.
    GameEffects games([this] { return CurrentDevice(); }, nullptr, 300);
    struct Case {
        const char* what;
        uint8_t before;  // the user's effect
        std::vector<BusRequests::GameEvent> events;
        uint8_t shown;  // while the game effect lasts
    };
    const auto event = [](uint32_t wparam, uint8_t effect) {
        return *BusRequests::ParseGameEvent("Game_Start", wparam, effect).event;
    };
    // The keyboard's block carries the host-streamed effects as 0xFE.
    const auto code = [](uint8_t effect) { return effect == 29 || effect == 30 ? uint8_t{0xFE} : effect; };
    // before is the user's effect and shown is what must show while the game lasts. For an unknown
    // variant, an effect of 200 and the music effect 29, shown equals before: the event changes
    // nothing.
    const Case cases[] = {
        {"the effect in use comes back", 4, {event(0, 7)}, 7},
        {"an effect past 20 comes back as it was", 29, {event(0, 7)}, 7},
        {"effect 0 comes back as it was", 0, {event(0, 9)}, 9},
        {"the second event shows, the user's effect comes back", 4, {event(0, 7), event(0, 9)}, 9},
        {"variant 1 shows and the user's effect comes back", 6, {event(1, 7)}, 7},
        {"an unknown variant changes nothing, then or later", 6, {event(5, 7)}, 6},
        {"an effect the keyboard does not have changes nothing", 6, {event(0, 200)}, 6},
        {"the music effect is no game's", 6, {event(0, 29)}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetLight(kKeyboard, [&c](LightInfoRecord& r) {
            r.selectItem = c.before;
            // oldLedMode is set to 3 every time and must still be 3 after the restore.
            r.oldLedMode = 3;
        });
        GD_WAIT_TRUE(KeyboardBlockEffect() == code(c.before));
        // Cleared after the user's effect is on the keyboard, so Sent below sees only writes from
        // the events and the restore.
        Sim().Product(SimProductKind::Keyboard).Trace().Clear();
        for (const BusRequests::GameEvent& e : c.events)
            games.Event(e);
        // games.Active() is required even for the cases that change nothing, so every event here
        // starts the timer.
        GD_WAIT_TRUE(Light(kKeyboard).selectItem == c.shown && games.Active());
        GD_WAIT_TRUE(KeyboardBlockEffect() == c.shown);
        EXPECT_EQ(SavedLight(kKeyboard).selectItem, c.before) << "the game's effect is not saved";
        EXPECT_FALSE(Coordinator().Music().Capturing());
        GD_WAIT_TRUE(!games.Active() && Light(kKeyboard).selectItem == c.before);
        GD_WAIT_TRUE(KeyboardBlockEffect() == code(c.before));
        ASSERT_NO_FATAL_FAILURE(Barrier(kKeyboard));
        const LightInfoRecord saved = SavedLight(kKeyboard);
        EXPECT_EQ(saved.selectItem, c.before);
        EXPECT_EQ(saved.oldLedMode, 3) << "kept as it was";
        // When the event changed nothing, neither showing it nor restoring may write the
        // keyboard's parameters.
        if (c.shown == c.before) {
            EXPECT_TRUE(Sent(SimProductKind::Keyboard, SimCommand::WriteParams).empty()) << "nothing was sent";
        }
    }

    // Suspended: no event is acted on, and none restarts the timer.
    games.SetRunning(false);
    games.Event(event(0, 7));
    EXPECT_FALSE(games.Active());
    // Still 6, the user's effect from the last case.
    EXPECT_EQ(Light(kKeyboard).selectItem, 6);
}

TEST_F(Lighting, AGameEffectEndsWhereTheUserEditsAndComesBackOnlyWhereItShowed)
{
    ASSERT_NO_FATAL_FAILURE(StartWindow({SimProductKind::Mouse, SimProductKind::Keyboard}));
    for (const int device : {kMouse, kKeyboard})
        GD_WAIT_TRUE(Connected(device));
    // Every event in this test is Game_Kill; the variant and effect vary.
    GameEffects games([this] { return CurrentDevice(); }, nullptr, 400);
    const auto event = [](uint32_t wparam, uint8_t effect) {
        return *BusRequests::ParseGameEvent("Game_Kill", wparam, effect).event;
    };
    constexpr uint8_t kMouseStatic = 2, kMouseBreathing = 0, kKeyboardStatic = 6;
    SetLight(kMouse, [](LightInfoRecord& r) { r.selectItem = kMouseStatic; });
    SetLight(kKeyboard, [](LightInfoRecord& r) { r.selectItem = kKeyboardStatic; });

    // The keyboard on view takes the game's effect; the mouse on view by the end is left alone.
    Window().Bar().ShowItem(kKeyboard, true, true);
    GD_WAIT_TRUE(Window().CurrentPage() == Window().PageView(kKeyboard));
    games.Event(event(0, 9));
    GD_WAIT_TRUE(KeyboardBlockEffect() == 9);
    Window().Bar().ShowItem(kMouse, true, true);
    GD_WAIT_TRUE(Window().CurrentPage() == Window().PageView(kMouse));
    Sim().Product(SimProductKind::Mouse).Trace().Clear();
    // This second event, with variant 3 and sent while the mouse is on view, ends the game effect.
    // The keyboard, where 9 showed, returns to static. The mouse never showed it and gets no
    // parameter write.
    games.Event(event(3, 5));
    GD_WAIT_TRUE(!games.Active() && KeyboardBlockEffect() == kKeyboardStatic);
    ASSERT_NO_FATAL_FAILURE(Barrier(kMouse));
    EXPECT_EQ(Light(kMouse).selectItem, kMouseStatic);
    EXPECT_EQ(SavedLight(kMouse).selectItem, kMouseStatic);
    EXPECT_TRUE(Sent(SimProductKind::Mouse, SimCommand::WriteParams).empty()) << "the mouse was not changed";

    // The user's edit during the game's effect is the user's lighting from then on.
    games.Event(event(0, kMouseBreathing));
    GD_WAIT_TRUE(Light(kMouse).selectItem == kMouseBreathing);
    OnPage<QSlider>(kMouse, "deng_light_slider")->setValue(1);
    GD_WAIT_TRUE(Editor(kMouse)->Edits().Idle());
    // The edit applies to the user's own lighting, which is static, and ends the game effect.
    // Static with brightness 1 is then what is saved.
    EXPECT_EQ(Light(kMouse).selectItem, kMouseStatic) << "the edit ends the game's effect";
    GD_WAIT_TRUE(!games.Active());
    ASSERT_NO_FATAL_FAILURE(Barrier(kMouse));
    const LightInfoRecord saved = SavedLight(kMouse);
    EXPECT_EQ(saved.selectItem, kMouseStatic);
    EXPECT_EQ(saved.light, 1);
}

TEST_F(Lighting, RequestsSetTheFlagWithoutAnAnnouncementAndSuspendKeepsIt)
{
    ASSERT_NO_FATAL_FAILURE(StartKeyboard());
    LightingControl& control = *Window().Lighting();
    std::vector<bool> announced;
    QObject::connect(&control, &LightingControl::Announced, [&announced](bool on) { announced.push_back(on); });
    struct Case { int requested; int flag; const char* text; };
    // Traced in order: from flag 0, requests 0 and 2 leave 0; request 1 sets 1, and -1 then leaves
    // it at 1. The status text follows the flag each time.
    const Case cases[] = {{0, 0, "light_control_off_text"}, {2, 0, "light_control_off_text"},
                          {1, 1, "light_control_on_text"}, {-1, 1, "light_control_on_text"}};
    for (const Case& c : cases) {
        control.Request(c.requested);
        EXPECT_EQ(control.Flag(), c.flag) << c.requested;
        EXPECT_EQ(ResourceText::Key(Find("control_light_status")), QString::fromLatin1(c.text));
        GD_WAIT_TRUE(Model(kKeyboard)->LightControl() == c.flag);
    }
    EXPECT_TRUE(announced.empty()) << "another program's request is not announced";

    // Sleeping turns the keyboard's light control off and stops the games, but the flag stays 1.
    // Waking restores both.
    Coordinator().Sleeping(true);
    GD_WAIT_TRUE(Model(kKeyboard)->LightControl() == 0);
    EXPECT_EQ(control.Flag(), 1) << "the flag stays";
    EXPECT_FALSE(Coordinator().Games().Running());
    Coordinator().Sleeping(false);
    GD_WAIT_TRUE(Model(kKeyboard)->LightControl() == 1);
    EXPECT_TRUE(Coordinator().Games().Running());

    // Only the user's click is announced, carrying the new value false.
    Click(Find("control_light_status"));
    EXPECT_EQ(announced, std::vector<bool>{false}) << "the user's toggle is";
}

TEST_F(Lighting, SameModeGivesEveryKindTheCommonEffectAndOneRhythm)
{
    ASSERT_NO_FATAL_FAILURE(StartWindow({SimProductKind::Mouse, SimProductKind::Keyboard, SimProductKind::MousePad,
                                         SimProductKind::Headset}));
    for (const int device : {kMouse, kKeyboard, kMousePad, kHeadset})
        GD_WAIT_TRUE(Connected(device));
    Window().Bar().ShowItem(kMouse, true, true);
    GD_WAIT_TRUE(Window().CurrentPage() == Window().PageView(kMouse));
    // A custom group on the keyboard, which same mode must leave alone.
    SetLight(kKeyboard, [](LightInfoRecord& r) { r.customGroup = 3; });

    ASSERT_NO_FATAL_FAILURE(Choose(kMouse, 2));  // static
    // The mouse's static effect with brightness 3, speed 1, fx 1 and colour 10, 200, 30 is what
    // same mode spreads.
    SetLight(kMouse, [](LightInfoRecord& r) {
        r.light = 3;
        r.speed = 1;
        r.fx = 1;
        r.red = 10;
        r.green = 200;
        r.blue = 30;
    });
    QWidget* sameMode = OnPage(kMouse, "deng_same_mode");
    GD_WAIT_TRUE(sameMode->isVisible());
    Click(sameMode);

    struct Expected { int device; uint8_t effect; };
    // The same common effect has a different number on each kind: 6 on the keyboard, 2 on the
    // mouse, 3 on the pad and the headset. Each product must take brightness, fx and colour, and
    // be held on channel A.
    for (const Expected& e : {Expected{kKeyboard, 6}, Expected{kMouse, 2}, Expected{kMousePad, 3}, Expected{kHeadset, 3}}) {
        GD_WAIT_TRUE(Light(e.device).selectItem == e.effect && Model(e.device)->ChannelA().PreviewHold());
        const LightInfoRecord r = Light(e.device);
        EXPECT_EQ(r.light, 3) << e.device;
        EXPECT_EQ(r.fx, 1) << e.device;
        EXPECT_EQ((std::array<uint8_t, 3>{r.red, r.green, r.blue}), (std::array<uint8_t, 3>{10, 200, 30})) << e.device;
    }
    EXPECT_EQ(Light(kKeyboard).customGroup, 3) << "the keyboard keeps its custom group";
    GD_WAIT_TRUE(KeyboardBlockEffect() == 6);
    // One rhythm: every held product shows the colour the thread painted.
    const auto painted = [this](int device) { return Model(device)->LedColours().Get(0); };
    // LED 0 of every held product must show green 200, painted by the sync thread, which must have
    // taken steps.
    GD_WAIT_TRUE(painted(kKeyboard).g == 200 && painted(kMouse).g == 200 && painted(kMousePad).g == 200
                 && painted(kHeadset).g == 200);
    EXPECT_GT(Coordinator().Sync().Steps(), 0u);
    // The page says what it did.
    auto* note = OnPage<QLabel>(kMouse, "light_note_label");
    ASSERT_TRUE(note);
    GD_WAIT_TRUE(note->isVisible());
    // The spaces around 4 keep a 4 inside a larger number from matching.
    EXPECT_TRUE(note->text().contains(QStringLiteral(" 4 "))) << note->text().toStdString();

    // An effect the other kinds do not have: nothing happens.
    ASSERT_NO_FATAL_FAILURE(Choose(kMouse, 5));
    EXPECT_FALSE(sameMode->isVisible());
    emit Editor(kMouse)->SameModeRequested();
    ASSERT_NO_FATAL_FAILURE(Barrier(kMouse));
    ASSERT_NO_FATAL_FAILURE(Barrier(kKeyboard));
    EXPECT_EQ(Light(kKeyboard).selectItem, 6);
    EXPECT_FALSE(Model(kMouse)->ChannelA().PreviewHold()) << "the mouse's edit released its hold";

    // One product left shown: the button goes and nothing stays held.
    for (const int device : {kKeyboard, kMousePad, kHeadset})
        Window().Bar().ShowItem(device, false, false);
    for (const int device : {kMouse, kKeyboard, kMousePad, kHeadset})
        GD_WAIT_TRUE(!Model(device)->ChannelA().PreviewHold());
    EXPECT_FALSE(Editor(kMouse)->SameModeAllowed());
}

// "Lighting: off": the lighting of the mice, pads and keyboards is another program's, and none of their
// lighting editors can change it; the headset is not told.
TEST_F(Lighting, LightingOffLocksTheLightingEditorsOfThePagesItTells)
{
    ASSERT_NO_FATAL_FAILURE(StartWindow({SimProductKind::Mouse, SimProductKind::Keyboard, SimProductKind::MousePad,
                                         SimProductKind::Headset}));
    for (const int device : {kMouse, kKeyboard, kMousePad, kHeadset})
        GD_WAIT_TRUE(Connected(device));
    // A page counts as editable when its mode combo is enabled.
    const auto editable = [this](int device) { return OnPage(device, "light_combo_modeSelect")->isEnabled(); };
    // The first click turns lighting off: the mouse, keyboard and pad pages lock and show the off
    // note, and the headset stays editable. The second click unlocks them.
    Click(Find("control_light_status"));
    for (const int device : {kMouse, kKeyboard, kMousePad}) {
        EXPECT_FALSE(editable(device)) << device;
        EXPECT_EQ(ResourceText::Key(OnPage(device, "light_note_label")), QStringLiteral("light_off_note_text"));
    }
    EXPECT_TRUE(editable(kHeadset));
    Click(Find("control_light_status"));
    for (const int device : {kMouse, kKeyboard, kMousePad})
        EXPECT_TRUE(editable(device)) << device;
}
