/*
 * Drives the mouse's recoil editor and the headset's audio editor through the fixture's page
 * against a simulated product, then checks what reached the stored files, the profile and the
 * device memory. In the recoil tests each gun has its own JSON file whose "Events" array holds six
 * events per bullet, so bullet b's events sit at indexes 6*b to 6*b+5. A field edit is stored only
 * after Type emits editingFinished and Settle lets the worker finish. Dialog answers and file
 * names are queued before the click that needs them, and TakeShownMessages collects the boxes
 * shown since the last call. The headset tests open the voice tab and read back the profile's
 * headset record, custom curve names and equaliser sliders.
 */
#include "EditorFixture.h"

#include "controls/BusySpinner.h"
#include "devices/models/VarnokHS6533Device.h"
#include "editors/headset/EqualiserEditor.h"
#include "profiles/Hs6533Profiledata.h"
#include "profiles/JsonFile.h"
#include "profiles/MacroEvent.h"
#include "profiles/ShootFileStore.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <fstream>

namespace {

// Opens the simulated mouse and switches to the tab that holds the recoil editor, so every test in
// this fixture starts on it.
class ShootEditor : public EditorFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Open(kMouse, SimProductKind::Mouse));
        Click("cursor_Op_tab");
    }

    // Path of one gun's file in the mouse's data folder; tests read it back to see what an edit
    // stored.
    std::filesystem::path GunFile(int gun) const
    {
        return Folders().GetDeviceDataFolder("mouse") / CShootFileStore::FileName(gun);
    }
    // QLineEdit::setText does not emit editingFinished, so the signal is sent by hand to make the
    // editor take the text as a user's edit; Settle then waits until the write has run. A failed
    // ASSERT_TRUE returns only from this helper, not from the test.
    void Type(const char* name, const char* text)
    {
        auto* edit = Find<QLineEdit>(name);
        ASSERT_TRUE(edit) << name;
        edit->setText(QString::fromUtf8(text));
        emit edit->editingFinished();
        Settle();
    }
    QString Text(const char* name) { return Find<QLineEdit>(name)->text(); }
};

// Until the gun files are read nothing can be edited, and the editor says it is busy.
class ShootEditorLoading : public ShootEditor {
protected:
    // Runs once the page is built, before the test body calls Settle, so it records the editor's
    // state while the gun files are still being read. A missing spinner counts as not busy.
    void PageBuilt() override
    {
        auto* field = Find<QLineEdit>("bullet_x_eidt");
        ASSERT_TRUE(field);
        fieldEnabledWhileReading = field->isEnabled();
        auto* busy = Find<BusySpinner>("shoot_busy_spinner");
        busyWhileReading = busy && busy->Busy();
        resultWhileReading = Find<QLabel>("shoot_result_label")->text();
    }
    // Each starts at the opposite of what the test expects, so if this hook never ran the test
    // fails instead of passing on defaults.
    bool fieldEnabledWhileReading = true;
    bool busyWhileReading = false;
    QString resultWhileReading;
};

TEST_F(ShootEditorLoading, TheEditorIsDisabledAndBusyUntilTheGunFilesAreRead)
{
    EXPECT_FALSE(fieldEnabledWhileReading);
    EXPECT_TRUE(busyWhileReading);
    EXPECT_EQ(resultWhileReading, "Reading the recoil files…");
    // Lets the read finish; after it the field is enabled, the spinner stops and the result label
    // is cleared.
    Settle();
    EXPECT_TRUE(Find<QLineEdit>("bullet_x_eidt")->isEnabled());
    EXPECT_FALSE(Find<BusySpinner>("shoot_busy_spinner")->Busy());
    EXPECT_TRUE(Find<QLabel>("shoot_result_label")->text().isEmpty());
    // The first edit after reading is kept.
    Type("bullet_delay_eidt", "44");
    // Event 3 is bullet 1's vertical move, which carries the bullet's delay.
    EXPECT_EQ(ReadJsonFile(GunFile(0))["Events"][3]["Delay"].asInt(), 44);
}

TEST_F(ShootEditor, ABulletIsWrittenAsSixEventsAndTheRestOfTheFileStays)
{
    // A key of its own beside "Events" survives the edit.
    TempFolder folder("gd-shoot-keys");
    // Adds a "Comment" key to a copy of gun 0's file and imports it, so gun 0's file now has a key
    // that the bullet edit below must keep.
    Json::Value document = ReadJsonFile(GunFile(0));
    document["Comment"] = "mine";
    ASSERT_TRUE(StoreJsonFileChecked(folder / "mine.shoot", document));
    Dialogs::QueueFileName(QString::fromStdString((folder / "mine.shoot").string()));
    Click("shootdate_import_btn");
    Settle();

    Click("bullet_op_1");
    Click("bullet_x_check");
    Click("bullet_y_check");
    EXPECT_EQ(Find<QAbstractButton>("bullet_x_check")->text(), "Move left");
    Type("bullet_x_eidt", "3");
    Type("bullet_y_eidt", "12");
    Type("bullet_delay_eidt", "80");
    // Events 6 to 11 are bullet 2, the one chosen with bullet_op_1.
    const Json::Value events = ReadJsonFile(GunFile(0))["Events"];
    struct Row {
        int type;
        const char* action;
        int button;
        int delay;
    };
    // Expected rows for bullet 2: a press and a release, the horizontal move (type 4) with x = 3
    // in Button, the vertical move (type 5) with y = 12 in Button and the typed delay 80, then two
    // zero moves.
    const Row expected[] = {{1, "down", 1, 10}, {1, "up", 1, 0},  {4, "down", 3, 5},
                            {5, "down", 12, 80}, {4, "down", 0, 0}, {5, "down", 0, 0}};
    for (int k = 0; k < 6; ++k) {
        const Json::Value& e = events[6 + k];
        EXPECT_EQ(e["Type"].asInt(), expected[k].type) << k;
        EXPECT_EQ(e["Action"].asString(), expected[k].action) << k;
        EXPECT_EQ(e["Button"].asInt(), expected[k].button) << k;
        EXPECT_TRUE(e["Delay"].isInt()) << k;
        EXPECT_EQ(e["Delay"].asInt(), expected[k].delay) << k;
    }
    EXPECT_EQ(ReadJsonFile(GunFile(0))["Comment"].asString(), "mine");
    // 180 = 30 bullets × 6 events: the edit replaced bullet 2's six events in place and added
    // none.
    EXPECT_EQ(events.size(), 180u);

    // The mouse receives the four sequences: bullet 2's moves as the device form has them.
    Product().Trace().Clear();
    Click("shootdate_save_btn");
    Settle();
    const std::vector<uint8_t> image = Product().Memory().Bytes(SimRegion::Shoot);
    // Two little-endian bytes at offsets 16 and 17 of the shoot region give where gun 0's data
    // starts.
    const size_t first = image[16] | (image[17] << 8);
    // After 4 leading bytes each event takes 4 bytes, so event 8 (bullet 2's third event, index 6
    // + 2) is at first + 4 + 32.
    const size_t event = first + 4 + 4 * 8;  // gun 0, event 8: the horizontal move of bullet 2
    EXPECT_EQ((std::array{image[event], image[event + 1], image[event + 2], image[event + 3]}),
              (std::array<uint8_t, 4>{5, 0, 0x84, 3}));
}

TEST_F(ShootEditor, ADirectionTurnedAloneIsStoredAndStaysAcrossBulletsAndGuns)
{
    // bullet_op_3 is the fourth bullet, so its horizontal and vertical moves are events 6*3+2 and
    // 6*3+3.
    Click("bullet_op_3");
    const bool left = Find<QAbstractButton>("bullet_x_check")->isChecked();
    const bool up = Find<QAbstractButton>("bullet_y_check")->isChecked();
    Click("bullet_x_check");
    Click("bullet_y_check");
    Settle();
    const Json::Value events = ReadJsonFile(GunFile(0))["Events"];
    // A checked box is stored as "down", so turning a checked box off stores "up", and turning an
    // unchecked one on stores "down".
    EXPECT_EQ(events[6 * 3 + 2]["Action"].asString(), left ? "up" : "down");
    EXPECT_EQ(events[6 * 3 + 3]["Action"].asString(), up ? "up" : "down");
    // Another bullet and another gun, then back: the turned directions show.
    Click("bullet_op_4");
    Click("shoot_gun_op_1");
    Click("shoot_gun_op_0");
    Click("bullet_op_3");
    EXPECT_EQ(Find<QAbstractButton>("bullet_x_check")->isChecked(), !left);
    EXPECT_EQ(Find<QAbstractButton>("bullet_y_check")->isChecked(), !up);
}

TEST_F(ShootEditor, WriteToMouseSaysWhenThePatternsAreInTheMouseAndWhenNot)
{
    Click("shootdate_save_btn");
    Settle();
    EXPECT_EQ(Find<QLabel>("shoot_result_label")->text(), "The four patterns are in the mouse.");
    EXPECT_TRUE(Dialogs::TakeShownMessages().empty());
    // A bullet changed since: the mouse no longer holds what the page shows.
    Type("bullet_delay_eidt", "33");
    EXPECT_TRUE(Find<QLabel>("shoot_result_label")->text().isEmpty());

    // Makes the simulated product fail the WriteShoot command; the queued answer closes the error
    // box the editor then shows.
    Product().Faults().Arm({SimFaultKind::StatusFailed, 1, 0, static_cast<uint8_t>(SimCommand::WriteShoot)});
    Dialogs::QueueMessageBoxAnswer(1);
    Click("shootdate_save_btn");
    Settle();
    const auto shown = Dialogs::TakeShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "shoot_write_failed_text");
    EXPECT_TRUE(Find<QLabel>("shoot_result_label")->text().isEmpty()) << "no claim of a write that failed";
}

TEST_F(ShootEditor, FieldsTakeLeadingDigitsWithinWhatTheMouseHolds)
{
    Click("bullet_op_4");
    struct Case {
        const char* field;
        const char* typed;
        const char* shown;
    };
    // Delay is limited to 65535 and x to 255; only leading digits count, so "7px" gives 7, while
    // "abc" and "-5" give 0.
    const Case cases[] = {{"bullet_delay_eidt", "70000", "65535"}, {"bullet_x_eidt", "300", "255"},
                          {"bullet_y_eidt", "7px", "7"},           {"bullet_x_eidt", "abc", "0"},
                          {"bullet_delay_eidt", "-5", "0"}};
    for (const Case& c : cases) {
        Type(c.field, c.typed);
        EXPECT_EQ(Text(c.field), c.shown) << c.field << " " << c.typed;
    }
    const Json::Value events = ReadJsonFile(GunFile(0))["Events"];
    // Of the typed values only y and delay live in event 3; the last delay case left 0 there.
    EXPECT_EQ(events[6 * 4 + 3]["Button"].asInt(), 7);
    EXPECT_EQ(events[6 * 4 + 3]["Delay"].asInt(), 0);
}

TEST_F(ShootEditor, BulletsAndGunsStayInTheirRangeAndAGunSwitchKeepsTheBullet)
{
    // bullet_op_29 is the last bullet and the label counts from 1, so "30" after Next shows it
    // stays there; the same check at bullet_op_0 with Prev shows "1".
    Click("bullet_op_29");
    Click("bullet_selected_next");
    EXPECT_EQ(Find<QLabel>("bullet_select_index")->text(), "30");
    Click("bullet_op_0");
    Click("bullet_selected_prev");
    EXPECT_EQ(Find<QLabel>("bullet_select_index")->text(), "1");
    Click("bullet_op_6");
    // Switching to gun 2 keeps the seventh bullet chosen and fills the fields from gun 2's file at
    // events 6*6+3.
    Click("shoot_gun_op_2");
    const Json::Value events = ReadJsonFile(GunFile(2))["Events"];
    EXPECT_EQ(Find<QLabel>("bullet_select_index")->text(), "7");
    EXPECT_EQ(Text("bullet_y_eidt"), QString::number(events[6 * 6 + 3]["Button"].asInt()));
    EXPECT_EQ(Text("bullet_delay_eidt"), QString::number(events[6 * 6 + 3]["Delay"].asInt()));
}

TEST_F(ShootEditor, ResetRestoresOneGunFromTheFactoryFile)
{
    // Gives all four guns an empty file so the test can see that reset rewrites only the chosen
    // gun, from the factory copy in the default data folder.
    for (int gun = 0; gun < 4; ++gun)
        ASSERT_TRUE(StoreFileText(GunFile(gun), "{\"Events\": []}\n"));
    Click("shoot_gun_op_1");
    Click("shootdate_reset_btn");
    Settle();
    EXPECT_EQ(ReadFileText(GunFile(1)), ReadFileText(Folders().GetDefaultDataFolder() / CShootFileStore::FileName(1)));
    for (int gun : {0, 2, 3})
        EXPECT_EQ(ReadFileText(GunFile(gun)), "{\"Events\": []}\n") << gun;
}

// A recoil file of `bullets` bullets as the editor writes them; `event` replaces
// event `at` of it when given.
std::string RecoilFile(int bullets, int at = -1, const std::string& event = {})
{
    // One bullet's six events; its vertical move holds y 9 and the delay 45 as a JSON string.
    // Event i of a file uses kBullet[i % 6], unless i equals at.
    static const char* const kBullet[] = {
        R"({"Type":1,"Action":"down","Button":1,"Delay":10})", R"({"Type":1,"Action":"up","Button":1,"Delay":0})",
        R"({"Type":4,"Action":"down","Button":3,"Delay":5})",  R"({"Type":5,"Action":"up","Button":9,"Delay":"45"})",
        R"({"Type":4,"Action":"down","Button":0,"Delay":0})",  R"({"Type":5,"Action":"up","Button":0,"Delay":0})"};
    std::string text = "{\"Note\": 1, \"Events\": [";
    for (int i = 0; i < 6 * bullets; ++i)
        text += std::string(i ? "," : "") + (i == at ? event : std::string(kBullet[i % 6]));
    return text + "]}";
}

// The first bullet saved writes its own six events; the gun's other delays
// stay in the form the file has them (text, or beyond what the mouse holds).
TEST_F(ShootEditor, ASavedBulletLeavesTheOtherBulletsOfItsGunAsTheFileHasThem)
{
    // Bullet 10's vertical move gets a delay of 70000, more than the 65535 a field allows; Restart
    // makes the editor read this file.
    ASSERT_TRUE(StoreFileText(GunFile(0), RecoilFile(30, 6 * 9 + 3, R"({"Type":5,"Action":"up","Button":2,"Delay":70000})")));
    Restart();
    const Json::Value before = ReadJsonFile(GunFile(0))["Events"];
    Click("bullet_op_1");
    Type("bullet_x_eidt", "4");
    const Json::Value after = ReadJsonFile(GunFile(0))["Events"];
    ASSERT_EQ(after.size(), before.size());
    // Only events 6 to 11, bullet 2's, may differ after the edit.
    for (Json::ArrayIndex i = 0; i < after.size(); ++i) {
        if (i / 6 != 1) {
            EXPECT_EQ(after[i], before[i]) << i;
        }
    }
    EXPECT_EQ(after[6 + 2]["Button"].asInt(), 4);
    // Bullet 10's delay of 70000 and bullet 3's string delay "45" are left as the file has them,
    // not clamped or turned into numbers.
    EXPECT_EQ(after[6 * 9 + 3]["Delay"].asInt(), 70000);
    EXPECT_EQ(after[6 * 2 + 3]["Delay"].asString(), "45");
}

TEST_F(ShootEditor, ImportTakesRecoilPatternsOnlyAndAsksBeforeAShorterOne)
{
    TempFolder folder("gd-shoot-import");
    const std::string before = ReadFileText(GunFile(0));
    // Ten thousand events, far more than 30 bullets × 6, which the import must refuse as too long.
    std::string tenThousand = "{\"Events\": [";
    for (int i = 0; i < 10000; ++i)
        tenThousand += std::string(i ? "," : "") + "{\"Type\":4,\"Action\":\"up\",\"Button\":1,\"Delay\":5}";
    tenThousand += "]}";
    std::string eightEvents = RecoilFile(2);
    // Cuts a two-bullet file just before the second bullet's third event, leaving 8 events;
    // starting the search at offset 300 skips the first bullet's copy of that event.
    eightEvents = eightEvents.substr(0, eightEvents.find(R"(,{"Type":4,"Action":"down","Button":3)", 300)) + "]}";
    struct Case {
        const char* name;
        std::string text;
        const char* message;  // the refusal shown; empty: none
        const char* asked;    // the question asked before; empty: none
        int answer;           // to the question
        bool taken;
    };
    // Refusals name the bullet that is wrong, counted from 1: event 6*4+2 is in bullet 5, event
    // 6*7 in bullet 8, event 3 in bullet 1, and the eight-event file stops inside bullet 2.
    const Case cases[] = {
        {"not-json.shoot", "this is not json", "shoot_import_bad_text", "", 0, false},
        {"no-events.shoot", "{\"Other\": 1}", "shoot_import_bad_text", "", 0, false},
        {"long.shoot", tenThousand, "shoot_import_long_text", "", 0, false},
        {"large.shoot", RecoilFile(30) + std::string(CShootFileStore::kMaxFileBytes, ' '), "shoot_import_large_text",
         "", 0, false},
        {"action.shoot", RecoilFile(30, 6 * 4 + 2, R"({"Type":4,"Action":"sideways","Button":3,"Delay":5})"),
         "Bullet 5 of this file", "", 0, false},
        {"type.shoot", RecoilFile(30, 6 * 7, R"({"Type":9,"Action":"down","Button":1,"Delay":10})"),
         "Bullet 8 of this file", "", 0, false},
        {"wide.shoot", RecoilFile(30, 3, R"({"Type":5,"Action":"up","Button":1099511627776,"Delay":5})"),
         "Bullet 1 of this file", "", 0, false},
        {"eight.shoot", eightEvents, "Bullet 2 of this file", "", 0, false},
        {"two-kept.shoot", RecoilFile(2), "", "This file holds 2 of 30 bullets", 0, false},
        {"two.shoot", RecoilFile(2), "", "This file holds 2 of 30 bullets", 1, true},
        {"thirty.shoot", RecoilFile(30), "", "", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same gun 0 file, so a file taken by one case does not change
        // what the next one is compared with.
        ASSERT_TRUE(StoreFileText(GunFile(0), before));
        Click("bullet_op_0");
        const auto path = folder / c.name;
        ASSERT_TRUE(StoreFileText(path, c.text));
        Dialogs::QueueFileName(QString::fromStdString(path.string()));
        // A case that asks gets its own answer; otherwise 1 is queued for whatever single box
        // appears.
        Dialogs::QueueMessageBoxAnswer(*c.asked ? c.answer : 1);
        Click("shootdate_import_btn");
        Settle();
        const auto shown = Dialogs::TakeShownMessages();
        // One box for a refusal or for the question, none when a full file is taken without
        // asking.
        ASSERT_EQ(shown.size(), *c.message || *c.asked ? 1u : 0u);
        if (*c.message) {
            EXPECT_TRUE(shown[0].text.startsWith(QString::fromUtf8(c.message))) << shown[0].text.toStdString();
        }
        if (*c.asked) {
            EXPECT_TRUE(shown[0].text.startsWith(QString::fromUtf8(c.asked))) << shown[0].text.toStdString();
            EXPECT_EQ(shown[0].buttonKind, Dialogs::kConfirmCancel);
        }
        // The gun file becomes the imported text byte for byte only when it was taken; a refused
        // or declined import leaves it as it was.
        EXPECT_EQ(ReadFileText(GunFile(0)), c.taken ? c.text : before) << "nothing stored is lost unasked";
        if (c.taken) {
            // Bullet 1 as the file has it.
            EXPECT_TRUE(Find<QAbstractButton>("bullet_x_check")->isChecked());
            // Bullet 1 of RecoilFile moves x by 3 with its move "down", so the box is checked, and
            // its string delay "45" is shown as a number.
            EXPECT_EQ(Text("bullet_x_eidt"), "3");
            EXPECT_EQ(Text("bullet_delay_eidt"), "45");
        }
    }

    const auto exported = folder / "out.shoot";
    Dialogs::QueueFileName(QString::fromStdString(exported.string()));
    Click("shootdate_export_btn");
    Settle();
    // The export writes the current gun's file unchanged.
    EXPECT_EQ(ReadFileText(exported), ReadFileText(GunFile(0)));
}

// Opens the simulated headset on the voice tab. Profile() returns null if the page's profile is
// not a CHs6533Profiledata.
class HeadsetEditor : public EditorFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Open(kHeadset, SimProductKind::Headset));
        Click("6533_voice_Op_tab");
    }
    CHs6533Profiledata* Profile() { return dynamic_cast<CHs6533Profiledata*>(Page().State().profile.get()); }
    // Sets the name field and saves; what the save does with the name depends on it, as the curve
    // tests show.
    void Save(const QString& name)
    {
        Find<QLineEdit>("custom_eq_name_edit")->setText(name);
        Click("hs_EQ_btn_save");
        Settle();
    }
    // Reads the ten band sliders, lowest index first.
    std::vector<int32_t> Sliders()
    {
        std::vector<int32_t> values;
        for (int k = 0; k < 10; ++k)
            values.push_back(Find<QSlider>(("6533_eq_hz_slider_" + std::to_string(k)).c_str())->value());
        return values;
    }
};

TEST_F(HeadsetEditor, APresetShowsItsBandsAndABandMovedByHandMakesTheCurveCustom)
{
    // Preset 2 loads its own band values and stores eqType 2; the custom curve controls stay
    // disabled while a preset is chosen.
    Click("6533_eq_option_2");
    Settle();
    EXPECT_EQ(Sliders(), (std::vector<int32_t>{7, 11, 6, -3, -11, -1, 6, 13, 6, 13}));
    EXPECT_EQ(Profile()->ReadHeadsetSystem().eqType, 2);
    EXPECT_FALSE(Find<QWidget>("custom_eq_option_layout")->isEnabled());
    // No sound server in this test: the note says so.
    EXPECT_TRUE(Find<QLabel>("eq_status_label")->isHidden() == false);

    // Moving any band turns the curve into custom type 13; 25 is past the slider's top, so the
    // stored band is the end value 20.
    Find<QSlider>("6533_eq_hz_slider_4")->setValue(25);
    Settle();
    EXPECT_TRUE(Find<QAbstractButton>("6533_eq_option_13")->isChecked());
    EXPECT_TRUE(Find<QWidget>("custom_eq_option_layout")->isEnabled());
    EXPECT_EQ(Profile()->ReadHeadsetSystem().eqType, 13);
    EXPECT_EQ(Page().State().equaliserBands[4], 20) << "beyond the slider's range: its end";
}

TEST_F(HeadsetEditor, TheCustomCurveStaysWhilePresetsAreTriedAndAfterAReconnect)
{
    Click("6533_eq_option_13");
    Settle();
    const std::vector<int32_t> mine = {3, -2, 5, 0, 1, -7, 4, 2, -1, 6};
    for (int k = 0; k < 10; ++k) {
        Find<QSlider>(("6533_eq_hz_slider_" + std::to_string(k)).c_str())->setValue(mine[static_cast<size_t>(k)]);
        Settle();
    }
    // Trying preset 3 shows its bands, but choosing custom again brings back the user's values, so
    // a preset never overwrites the custom curve.
    Click("6533_eq_option_3");
    Settle();
    EXPECT_EQ(Sliders(), (std::vector<int32_t>{10, 4, 0, -3, -4, -3, -2, -1, 0, 0}));
    Click("6533_eq_option_13");
    Settle();
    EXPECT_EQ(Sliders(), mine) << "the user's curve, not the preset tried";
    EXPECT_EQ(Page().State().equaliserBands, mine);

    // Kept in the profile file: a new connection reads it back.
    Click("6533_eq_option_7");
    Settle();
    OnModel([](CVarnokUSBDevice& model) { model.Connect(); });
    Settle();
    Click("6533_eq_option_13");
    Settle();
    EXPECT_EQ(Sliders(), mine);
}

TEST_F(HeadsetEditor, MicrophoneAndMonitorSwitchesTurnAndAreKeptWithoutAMixer)
{
    // Each switch is clicked twice, so it ends as it began, and every click must also change the
    // matching field of the stored headset record.
    for (const char* name : {"6533_MicIn_option", "6533_MicMoniter_option"}) {
        SCOPED_TRACE(name);
        auto* option = Find<QAbstractButton>(name);
        const bool before = option->isChecked();
        for (const bool expected : {!before, before}) {
            // On the box itself, where a user clicks.
            QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(option->height() / 2, option->height() / 2));
            Settle();
            EXPECT_EQ(option->isChecked(), expected);
            const HeadsetSystemRecord audio = Profile()->ReadHeadsetSystem();
            EXPECT_EQ((std::string(name) == "6533_MicIn_option" ? audio.micInSelect : audio.micMonitorSelect) != 0,
                      expected);
        }
    }
    EXPECT_TRUE(Dialogs::TakeShownMessages().empty());
}

TEST_F(HeadsetEditor, LevelsShowTheStoredPercentWithoutAMixer)
{
    // With no mixer the slider and its label show the percent stored in the profile, and a moved
    // slider writes its value back there.
    const int stored = Profile()->ReadHeadsetSystem().micInValue;
    EXPECT_EQ(Find<QSlider>("6533_MicIn_slider")->value(), stored);
    EXPECT_EQ(Find<QLabel>("6533_MicIn_value")->text(), QStringLiteral("%1 %").arg(stored));
    Find<QSlider>("6533_MicMoniter_slider")->setValue(40);
    Settle();
    EXPECT_EQ(Find<QLabel>("6533_MicMoniter_value")->text(), "40 %");
    EXPECT_EQ(Profile()->ReadHeadsetSystem().micMonitorValue, 40);
}

TEST_F(HeadsetEditor, CustomCurvesAreNamedUniquelyAndAtMostTwenty)
{
    Click("6533_eq_option_13");
    Settle();
    struct Case {
        QString name;
        const char* message;  // shown, or empty
        int curves;           // after the save
    };
    // Names match without case, so "MINE" is refused as a copy of "Mine" and no curve is added.
    const Case cases[] = {
        {"Mine", "", 1},
        {"MINE", "message_text_5", 1},
        {"  ", "", 1},  // no name: the selected curve takes the sliders
        {QString(1000, u'x'), "", 2},  // the field keeps the first 32 characters
        {"../etc/passwd", "", 3},  // a name, never a path
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.left(20).toStdString());
        Dialogs::QueueMessageBoxAnswer(1);
        Save(c.name);
        const auto shown = Dialogs::TakeShownMessages();
        if (*c.message) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, c.message);
        } else {
            EXPECT_TRUE(shown.empty());
        }
        EXPECT_EQ(Profile()->ReadCustomEqNames().size(), static_cast<size_t>(c.curves));
    }
    // The 1000-character name was stored as the second curve, cut to 32 characters.
    EXPECT_EQ(Profile()->ReadCustomEqNames()[1], std::wstring(32, L'x'));
    // Curves 3 to 19 add seventeen more to the three stored, which reaches the limit of 20.
    for (int i = 3; i < 20; ++i)
        Save(QStringLiteral("curve %1").arg(i));
    ASSERT_EQ(Profile()->ReadCustomEqNames().size(), 20u);
    Dialogs::QueueMessageBoxAnswer(1);
    Save("one too many");
    EXPECT_TRUE(Dialogs::TakeShownMessages().empty()) << "a 21st curve: no effect, no message";
    EXPECT_EQ(Profile()->ReadCustomEqNames().size(), 20u);
    EXPECT_EQ(Find<QComboBox>("custom_eq_name_combo")->count(), 20);
}

TEST_F(HeadsetEditor, RenameAndDeleteKeepTheCurvesBandsAndTheLastDeletionReturnsToPresetOne)
{
    // Two curves that differ in band 0, 5 and -4, so the test can tell which curve's bands are
    // shown after a delete.
    Click("6533_eq_option_13");
    Find<QSlider>("6533_eq_hz_slider_0")->setValue(5);
    Settle();
    Save("First");
    Find<QSlider>("6533_eq_hz_slider_0")->setValue(-4);
    Settle();
    Save("Second");
    // Rename acts on the selected curve, the one saved last.
    Find<QLineEdit>("custom_eq_name_edit")->setText("Renamed");
    Click("hs_EQ_btn_rename");
    Settle();
    EXPECT_EQ(Profile()->ReadCustomEqNames(), (std::vector<std::wstring>{L"First", L"Renamed"}));

    // Deleting the selected curve selects the one left and shows its bands, so band 0 reads 5.
    Click("hs_EQ_btn_delete");
    Settle();
    EXPECT_EQ(Profile()->ReadCustomEqNames(), (std::vector<std::wstring>{L"First"}));
    EXPECT_EQ(Sliders()[0], 5) << "curve 0 follows with its bands";
    // With no custom curve left the editor falls back to preset 1 and shows its bands.
    Click("hs_EQ_btn_delete");
    Settle();
    EXPECT_TRUE(Profile()->ReadCustomEqNames().empty());
    EXPECT_TRUE(Find<QAbstractButton>("6533_eq_option_1")->isChecked());
    EXPECT_EQ(Sliders(), (std::vector<int32_t>{7, 11, 2, -3, -1, 4, 9, 12, 9, 5}));
}

TEST_F(HeadsetEditor, VoiceChangerAndSurroundAreKeptInTheProfileAndSaySo)
{
    // Turns on the voice changer with type 3 and the virtual surround; both are stored in the
    // profile, and their status notes are shown because no sound server is present.
    Click("magic_Op_tab");
    Click("magic_enable_option");
    Click("magic_option_3");
    Click("Virtual7.1_Op_tab");
    Click("virtual71_enable_option");
    Settle();
    const HeadsetSystemRecord audio = Profile()->ReadHeadsetSystem();
    EXPECT_EQ(audio.magicEnable, 1);
    EXPECT_EQ(audio.magicType, 3);
    EXPECT_EQ(Profile()->ReadSurround(), 1);
    EXPECT_TRUE(Find<QWidget>("magic_option_layout")->isEnabled());
    EXPECT_TRUE(Find<QLabel>("magic_status_label")->isHidden() == false);
    EXPECT_TRUE(Find<QLabel>("virtual_status_label")->isHidden() == false);
}

} // namespace
