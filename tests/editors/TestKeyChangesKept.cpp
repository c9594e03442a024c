/*
 * Checks that key changes made in the key editor last across a restart, a profile switch and an
 * unplug, and that the write button and result label match what is pending. Helpers choose
 * functions through the editor's pages and combo boxes; the parameterized tests take their open,
 * first and second steps as std::function so one body serves mouse, receiver and keyboard. After
 * each change the tests call WriteToDevice or Settle, then compare three places: ProductKey for
 * the device, ProfileKey for the saved profile and Keys().Current() for the screen.
 */
#include "KeyMacroFixture.h"

#include "devices/models/MacroEditing.h"
#include "editors/keys/KeyAssignmentCodec.h"
#include "editors/profile/ProfileBarEditor.h"

#include <QLabel>

#include <functional>
#include <ostream>

namespace {

using Codec = KeyAssignmentCodec;
using KeyEditor = KeyMacroFixture;

// Key 3 of a mouse, which KeyLabelKey names Forward.
constexpr int kMouseForward = 3;
// Keyboard key 64, which KeyLabelKey names A.
constexpr int kKeyA = 64;
// These triples read as Volume up and Sleep, and sit at row 6 of Media and row 1 of System, the
// rows the helpers below choose.
constexpr Triple kVolumeUp = {0x30, 0xE9, 0x00};
constexpr Triple kSleep = {0x40, 0x02, 0x00};

// Looks the key up in the skin's current language, so expected texts follow a language change.
QString T(const char* key) { return SkinContext::Instance().Text(QString::fromLatin1(key)); }

void ChooseVolumeUp(KeyEditor& t)
{
    t.ChoosePage(Codec::kMedia);
    // Row 6 of the Media list, the row the combo box test shows as media_vol_add.
    t.Choose("keyset_media_combo", 6);
}

void ChooseSleep(KeyEditor& t)
{
    t.ChoosePage(Codec::kSystem);
    // Row 1 of the System list, the sleep function.
    t.Choose("keyset_system_combo", 1);
}

// A key changed and written in one session of the program, changed again and
// written after a restart: the product holds the second change.
struct RestartCase {
    const char* name;
    std::function<void(KeyEditor&)> open;
    int key;
    std::function<void(KeyEditor&)> first;
    std::function<void(KeyEditor&)> second;
    Triple expected;
};

// gtest prints a parameter with this, so failures show the case name instead of raw bytes of the
// std::function members.
void PrintTo(const RestartCase& c, std::ostream* out) { *out << c.name; }

class KeyChangeAfterRestart : public KeyEditor, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(KeyChangeAfterRestart, ReachesTheProduct)
{
    const RestartCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(c.open(*this));
    ASSERT_NO_FATAL_FAILURE(SelectKey(c.key));
    ASSERT_NO_FATAL_FAILURE(c.first(*this));
    WriteToDevice();
    // The first change must differ from the expected result, or the test could pass with the
    // second change never reaching the device.
    ASSERT_NE(ProductKey(c.key), c.expected);

    ASSERT_NO_FATAL_FAILURE(Restart());
    // After the restart the key is selected again before the second change.
    ASSERT_NO_FATAL_FAILURE(SelectKey(c.key));
    ASSERT_NO_FATAL_FAILURE(c.second(*this));
    WriteToDevice();
    // The product, the profile and the screen say the same.
    EXPECT_EQ(ProductKey(c.key), c.expected);
    EXPECT_EQ(ProfileKey(c.key), c.expected);
    EXPECT_EQ(Keys().Current(), c.expected);
}

// The key plays its macro three times; the macro is deleted after the restart.
void PlayTheMacroThreeTimes(KeyEditor& t)
{
    // Works on the store's copy: a macro is added and saved with a down and an up row, each a
    // string and a JSON action.
    CMacroStore store = t.StoredMacros();
    store.AddMacro();
    std::vector<MacroRow> rows = {{"10", R"({"Type":10,"Button":4,"Action":"down"})"},
                                  {"0", R"({"Type":10,"Button":4,"Action":"up"})"}};
    store.SaveMacro(rows);
    t.OnModel([](CVarnokUSBDevice&) {});
    ASSERT_NO_FATAL_FAILURE(t.SelectKey(kMouseForward));
    ASSERT_NO_FATAL_FAILURE(t.ChoosePage(Codec::kMacro));
    ASSERT_NO_FATAL_FAILURE(t.Choose("keyset_macro_combo", 0));
    ASSERT_NO_FATAL_FAILURE(t.Choose("keyset_macro_over_combo", Codec::kCycleRepeat));
    ASSERT_NO_FATAL_FAILURE(t.Type("keyset_macro_cycle_edit", "3"));
}

void DeleteTheMacro(KeyEditor& t)
{
    // The macro is deleted by the guid of the first stored item; the dynamic_cast to a reference
    // throws std::bad_cast if the model is not a CVarnokKeyedDevice.
    const std::string id = t.StoredMacros().Items().at(0).guid;
    t.OnModel([id](CVarnokUSBDevice& model) {
        CMacroEditing(dynamic_cast<CVarnokKeyedDevice&>(model)).Delete(0, id, true);
    });
    t.Settle();
}

// The first three cases end on sleep; the macro case expects {0x10, 0x10, 0x00} once the macro the
// key played is gone.
const RestartCase kRestartCases[] = {
    {"MouseByCable", [](KeyEditor& t) { t.OpenMouse(); }, kMouseForward, ChooseVolumeUp, ChooseSleep, kSleep},
    {"MouseThroughTheReceiver", [](KeyEditor& t) { t.OpenMouseReceiver(); }, kMouseForward, ChooseVolumeUp,
     ChooseSleep, kSleep},
    {"Keyboard", [](KeyEditor& t) { t.OpenKeyboard(); }, kKeyA, ChooseVolumeUp, ChooseSleep, kSleep},
    {"MouseMacroDeleted", [](KeyEditor& t) { t.OpenMouse(); }, kMouseForward, PlayTheMacroThreeTimes, DeleteTheMacro,
     Triple{0x10, 0x10, 0x00}},
};

INSTANTIATE_TEST_SUITE_P(Keys, KeyChangeAfterRestart, ::testing::ValuesIn(kRestartCases),
                         [](const ::testing::TestParamInfo<RestartCase>& p) { return std::string(p.param.name); });

// True while key_butt_prosave can be clicked.
bool WriteEnabled(KeyEditor& t) { return t.Find<QAbstractButton>("key_butt_prosave")->isEnabled(); }

// Another profile chosen while a key change waits: written, discarded, or the user stays.
struct LeaveCase {
    const char* name;
    // The message box answer queued before the switch: 0 stays, kAnswerDiscard discards, 1 writes,
    // as kLeaveCases names them.
    int answer;
    // Profile index expected after the answer: 0 when the user stays on the first profile, 1 once
    // the switch goes ahead.
    int selectedAfter;
    bool keptInFirstProfile;  // the change in the first profile's file
};

void PrintTo(const LeaveCase& c, std::ostream* out) { *out << c.name; }

class LeavingAProfile : public KeyEditor, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavingAProfile, AsksAboutKeyChangesNotWritten)
{
    const LeaveCase& c = GetParam();
    {
        ASSERT_NO_FATAL_FAILURE(OpenMouse());
        Click("profile_fun_spread_btn");
        Click("device_add_btn");  // the new profile is chosen ...
        Settle();
        auto* combo = Find<QComboBox>("device_profile_combo");
        ASSERT_EQ(combo->count(), 2);
        combo->setCurrentIndex(0);  // ... and the first one again
        // QComboBox emits activated only on a user's choice, not on setCurrentIndex, so it is
        // emitted by hand to make the profile bar switch.
        emit combo->activated(0);
        auto* bar = View().EditorOf<ProfileBarEditor>();
        // Waits until the profile bar has no switch left to apply.
        GD_WAIT_TRUE(!bar->ApplyPending());
        Settle();
        ASSERT_EQ(Page().State().selectedProfile, 0);
        // The first profile's file: the device data folder for mouse, then the profile id with
        // .Json.
        const std::filesystem::path first = Folders().GetDeviceDataFolder("mouse")
                                            / (QString::fromStdWString(Page().State().profileId).toStdString() + ".Json");

        ASSERT_NO_FATAL_FAILURE(SelectKey(kMouseForward));
        ChooseSleep(*this);
        Settle();
        // One key change waits, which is what makes the next switch ask.
        ASSERT_EQ(Page().State().pendingKeys, 1);
        // Queued before the switch so the message box it raises returns this answer at once.
        Dialogs::QueueMessageBoxAnswer(c.answer);
        combo->setCurrentIndex(1);
        emit combo->activated(1);
        GD_WAIT_TRUE(!bar->ApplyPending());
        Settle();
        const auto shown = Dialogs::TakeShownMessages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].buttonKind, Dialogs::kWriteDiscardStay);
        EXPECT_EQ(shown[0].text, T("keys_pending_text").arg(1).arg(T("ms_device_name_text")));
        EXPECT_EQ(Page().State().selectedProfile, c.selectedAfter);
        EXPECT_EQ(combo->currentIndex(), c.selectedAfter);
        // Only staying keeps the change pending; writing and discarding both clear it.
        EXPECT_EQ(Page().State().pendingKeys, c.answer == 0 ? 1 : 0);
        // 0x400200 is kSleep packed, so this shows whether the sleep change reached the first
        // profile's file.
        const auto saved = ReadJsonFile(first)["Device"][0]["KeyList"][kMouseForward]["Assignment"].asUInt();
        EXPECT_EQ(saved == 0x400200u, c.keptInFirstProfile);
        // Nothing is left pending that the buttons do not show.
        EXPECT_EQ(WriteEnabled(*this), Page().State().pendingKeys > 0);
    }
}

const LeaveCase kLeaveCases[] = {
    {"Stay", 0, 0, false},
    {"Discard", Dialogs::kAnswerDiscard, 1, false},
    {"Write", 1, 1, true},
};

INSTANTIATE_TEST_SUITE_P(Profiles, LeavingAProfile, ::testing::ValuesIn(kLeaveCases),
                         [](const ::testing::TestParamInfo<LeaveCase>& p) { return std::string(p.param.name); });

// The product pulled out while a key change waits, and put back: the change
// is still there to be written; with nothing waiting, nothing is offered.
TEST_F(KeyEditor, AKeyChangeNotWrittenOutlastsAnUnplug)
{
    ASSERT_NO_FATAL_FAILURE(OpenMouse());
    ASSERT_NO_FATAL_FAILURE(SelectKey(kMouseForward));
    ChooseSleep(*this);
    Settle();
    ASSERT_NO_FATAL_FAILURE(Unplug());
    ASSERT_NO_FATAL_FAILURE(Replug());
    // After the replug the waiting change is back: pending, in the profile, on the System tab, and
    // not on the device until written.
    EXPECT_EQ(Page().State().pendingKeys, 1);
    EXPECT_EQ(ProfileKey(kMouseForward), kSleep);
    EXPECT_EQ(ShownTab(), Codec::kSystem);
    EXPECT_TRUE(WriteEnabled(*this));
    EXPECT_NE(ProductKey(kMouseForward), kSleep);
    WriteToDevice();
    EXPECT_EQ(ProductKey(kMouseForward), kSleep);

    ASSERT_NO_FATAL_FAILURE(Unplug());
    ASSERT_NO_FATAL_FAILURE(Replug());
    // With nothing pending all three key buttons are off, while the System tab stays shown.
    EXPECT_EQ(Page().State().pendingKeys, 0);
    EXPECT_EQ(ShownTab(), Codec::kSystem);
    for (const char* button : {"key_butt_keysave", "key_butt_keycancel", "key_butt_prosave"})
        EXPECT_FALSE(Find<QAbstractButton>(button)->isEnabled()) << button;
}

TEST_F(KeyEditor, WriteToDeviceSaysItWasWritten)
{
    ASSERT_NO_FATAL_FAILURE(OpenMouse());
    ASSERT_NO_FATAL_FAILURE(SelectKey(kMouseForward));
    auto* result = Find<QLabel>("keyset_write_result");
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->isVisible());
    ChooseSleep(*this);
    WriteToDevice();
    // The label appears only after a write and shows keyset_written_text.
    EXPECT_TRUE(result->isVisible());
    EXPECT_EQ(result->text(), T("keyset_written_text"));
    // The next change is not written yet.
    ChooseVolumeUp(*this);
    EXPECT_FALSE(result->isVisible());
}

TEST_F(KeyEditor, AChosenMacroShowsHowItPlays)
{
    ASSERT_NO_FATAL_FAILURE(OpenMouse());
    CMacroStore store = StoredMacros();
    store.AddMacro();
    OnModel([](CVarnokUSBDevice&) {});
    ASSERT_NO_FATAL_FAILURE(SelectKey(kMouseForward));
    ASSERT_NO_FATAL_FAILURE(ChoosePage(Codec::kMacro));
    ASSERT_NO_FATAL_FAILURE(Choose("keyset_macro_combo", 0));
    Settle();
    auto* repeat = Find<QComboBox>("keyset_macro_over_combo");
    // A newly chosen macro starts at repeat option 0.
    EXPECT_EQ(repeat->currentIndex(), 0);
    EXPECT_EQ(repeat->currentText(), T("macro_over_0_text"));
    // The triple FunctionText reads as the first macro: 0x70, then macro index 0.
    EXPECT_EQ(ProfileKey(kMouseForward), (Triple{0x70, 0x00, 0x00}));
}

TEST_F(KeyEditor, TheSelectedKeysNameFollowsTheLanguage)
{
    ASSERT_NO_FATAL_FAILURE(OpenMouse());
    ASSERT_NO_FATAL_FAILURE(SelectKey(kMouseForward));
    auto* name = Find<QLabel>("keyset_key_name");
    const QString english = name->text();
    LanguageTextTable chinese;
    // The Chinese table is loaded from the skin folder and given to SetLanguage directly; the
    // label must update on that call alone.
    chinese.LoadFromSkin(SkinContext::Instance().SkinFolder(), u"lan_cn.xml");
    SkinContext::Instance().SetLanguage(QStringLiteral("lan_cn.xml"), chinese);
    EXPECT_NE(name->text(), english);
    EXPECT_EQ(name->text(), chinese.Text(KeyFunctionNames::KeyLabelKey(DeviceKind::Mouse, kMouseForward)));
}

} // namespace
