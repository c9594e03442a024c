/*
 * Drives the key-assignment editor through KeyMacroFixture and checks what each change does in
 * three places: the profile, the simulated product's key table, and the page shown again. A table
 * of edits covers the pages whose result is a fixed three-byte triple. Each such change is kept in
 * the profile at once and reaches the device only after WriteToDevice. Single tests cover the
 * default page, the lists each product offers, macro keys and their image in product memory, the
 * guarded left button, clicks off the key page and clicks made before the worker ran. Others cover
 * the default and cancel buttons, oversize macros and a language change. Dialog answers are queued
 * before the step that raises the box, and Settle comes before any read of profile or device
 * state.
 */
#include "KeyMacroFixture.h"

#include "editors/keys/KeyAssignmentCodec.h"
#include "sim/SimFaultPlan.h"

#include <functional>
#include <ostream>

namespace {

using Codec = KeyAssignmentCodec;
using KeyEditor = KeyMacroFixture;

// Mouse keys (logical): 0 left, 1 right, 2 middle, 3 forward, 4 back.
constexpr int kMouseRight = 1, kMouseMiddle = 2, kMouseForward = 3, kMouseBack = 4;
// Keyboard keys (logical): 1 F1, 2 F2, 64 A.
constexpr int kKeyF1 = 1, kKeyF2 = 2;

// One end-to-end case: open the keyboard or the mouse, select key, run edit, then compare profile
// and device with written, leave the key, come back and run shownAgain.
struct ComposeCase {
    const char* name;
    bool keyboard;
    int key;
    std::function<void(KeyEditor&)> edit;
    Triple written;                              // what the product's key table holds afterwards
    std::function<void(KeyEditor&)> shownAgain;  // what the editor shows when the key is clicked again
};

// Lets the case lambdas report a failing check with a short label; the checks are non-fatal, so
// every check of a case still runs after one fails.
void Expect(bool condition, const char* what)
{
    EXPECT_TRUE(condition) << what;
}

// Failure messages and test lists name a case, not its bytes.
void PrintTo(const ComposeCase& c, std::ostream* out) { *out << c.name; }

// Joins the fixture with gtest's parameter interface, so each entry of kComposeCases runs as its
// own test on a fresh fixture.
class KeyEditorCompose : public KeyEditor, public ::testing::WithParamInterface<ComposeCase> {};

TEST_P(KeyEditorCompose, AChangeAppliedAndWrittenReachesTheKeyTableAndShowsBack)
{
    const ComposeCase& c = GetParam();
    // Each step is wrapped so that a fatal failure inside a fixture helper stops the test here,
    // instead of editing a page that never opened or a key never selected.
    ASSERT_NO_FATAL_FAILURE(c.keyboard ? OpenKeyboard() : OpenMouse());
    ASSERT_NO_FATAL_FAILURE(SelectKey(c.key));
    ASSERT_NO_FATAL_FAILURE(c.edit(*this));
    // Lets the queued edit reach the profile before the triple is read.
    Settle();
    // Kept in the profile at once, sent only by "Write to device".
    EXPECT_EQ(ProfileKey(c.key), c.written);
    // Every case must change the key away from what the device already holds, or this check and
    // the one after the write would prove nothing.
    EXPECT_NE(DeviceKey(c.key), c.written);
    // The profile now differs from the device, so Write to device is offered until the write is
    // done.
    EXPECT_TRUE(Find<QAbstractButton>("key_butt_prosave")->isEnabled());
    WriteToDevice();
    EXPECT_EQ(DeviceKey(c.key), c.written);
    EXPECT_FALSE(Find<QAbstractButton>("key_butt_prosave")->isEnabled());

    // Another key, then this one again: its page shows what it does.
    ASSERT_NO_FATAL_FAILURE(SelectKey(c.key == 2 ? 3 : 2));
    ASSERT_NO_FATAL_FAILURE(SelectKey(c.key));
    c.shownAgain(*this);
}

// Each triple is what the product's key table must hold, and each shownAgain reads the same fields
// back, so every case checks both writing and showing.
const ComposeCase kComposeCases[] = {
    {"WheelDownThree", false, kMouseForward,
     [](KeyEditor& t) {
         t.ChoosePage(Codec::kWheel);
         t.Choose("keyset_mousewheel_combo", 1);
         t.Type("keyset_mousewheel_num_edit", "3");
     },
     {0x12, 0x00, 0xFD},
     [](KeyEditor& t) {
         Expect(t.ShownTab() == Codec::kWheel, "wheel page");
         Expect(t.FieldText("keyset_mousewheel_num_edit") == "3", "count 3");
         Expect(t.Find<QComboBox>("keyset_mousewheel_combo")->currentIndex() == 1, "down");
     }},
    {"SwingRightThree", false, kMouseBack,
     [](KeyEditor& t) {
         t.ChoosePage(Codec::kSwing);
         t.Choose("keyset_mouseswing_combo", 1);
         t.Type("keyset_mouseswing_num_edit", "3");
     },
     {0x11, 0x00, 0x83},
     [](KeyEditor& t) {
         Expect(t.ShownTab() == Codec::kSwing, "swing page");
         Expect(t.FieldText("keyset_mouseswing_num_edit") == "3", "count 3");
         Expect(t.Find<QComboBox>("keyset_mouseswing_combo")->currentIndex() == 1, "right");
     }},
    {"DelayAndSpeedAboveFifteenKeepFourBits", false, kMouseForward,
     [](KeyEditor& t) {
         // Delay 17 and speed 18 keep only their low four bits, so the page shows 1 and 2 when the
         // key is opened again.
         t.ChoosePage(Codec::kSwing);
         t.Choose("keyset_mouseswing_combo", 0);
         t.Type("keyset_mouseswing_num_edit", "2");
         t.Type("keyset_mouseswing_delay_edit", "17");
         t.Type("keyset_mouseswing_speed_edit", "18");
     },
     {0x11, 0x12, 0x02},
     [](KeyEditor& t) {
         Expect(t.FieldText("keyset_mouseswing_delay_edit") == "1", "delay 1");
         Expect(t.FieldText("keyset_mouseswing_speed_edit") == "2", "speed 2");
     }},
    {"TextInANumberFieldReadsAsZero", false, kMouseBack,
     [](KeyEditor& t) {
         // 300 does not fit a byte: 300 = 256 + 44, so only 44 (0x2C) is kept. The text "abc" in
         // the count field reads as 0, the third byte.
         t.ChoosePage(Codec::kFire);
         t.Type("keyset_mousefire_interval_edit", "300");
         t.Type("keyset_mousefire_num_edit", "abc");
     },
     {0x14, 0x2C, 0x00},
     [](KeyEditor& t) {
         Expect(t.ShownTab() == Codec::kFire, "fire page");
         Expect(t.FieldText("keyset_mousefire_interval_edit") == "44", "interval's low byte");
         Expect(t.FieldText("keyset_mousefire_num_edit") == "0", "count 0");
     }},
    {"DpiCycle", false, kMouseMiddle, [](KeyEditor& t) {
         t.ChoosePage(Codec::kDpi);
         t.Choose("keyset_mousedpi_combo", 2);
     },
     {0x13, 0x03, 0x00},
     [](KeyEditor& t) { Expect(t.Find<QComboBox>("keyset_mousedpi_combo")->currentIndex() == 2, "cycle"); }},
    {"MediaVolumeUp", true, kKeyF1,
     [](KeyEditor& t) {
         t.ChoosePage(Codec::kMedia);
         t.Choose("keyset_media_combo", 6);
     },
     {0x30, 0xE9, 0x00},
     [](KeyEditor& t) {
         Expect(t.ShownTab() == Codec::kMedia, "media page");
         Expect(t.Find<QComboBox>("keyset_media_combo")->currentIndex() == 6, "volume up");
     }},
    {"ShortcutCtrlCShowsAsKeyWithCtrl", true, kKeyF2,
     [](KeyEditor& t) {
         // A shortcut is kept as a keyboard key with a modifier option, so reopening it shows the
         // keyboard page with option 1 checked and the key C, not the shortcut list.
         t.ChoosePage(Codec::kShortcut);
         t.Choose("keyset_combokey_combo", 4);
     },
     {0x20, 0x01, 0x06},
     [](KeyEditor& t) {
         Expect(t.ShownTab() == Codec::kKeyboard, "keyboard page, not the shortcuts");
         Expect(t.Find<QAbstractButton>("key_ComBox_check_1")->isChecked(), "option 1 (Ctrl)");
         Expect(t.FieldText("keyset_keyboard_text_edit") == "C", "key C");
     }},
    {"SystemSleep", true, kKeyF1,
     [](KeyEditor& t) {
         t.ChoosePage(Codec::kSystem);
         t.Choose("keyset_system_combo", 1);
     },
     {0x40, 0x02, 0x00},
     [](KeyEditor& t) { Expect(t.Find<QComboBox>("keyset_system_combo")->currentIndex() == 1, "sleep"); }},
};

// Each test is named after its case; gtest needs these names unique and made of letters, digits
// and underscores, which every name in the table is.
INSTANTIATE_TEST_SUITE_P(Cases, KeyEditorCompose, ::testing::ValuesIn(kComposeCases),
                         [](const ::testing::TestParamInfo<ComposeCase>& p) { return std::string(p.param.name); });

TEST_F(KeyEditor, AKeyDoingItsFactoryFunctionShowsTheDefaultPage)
{
    ASSERT_NO_FATAL_FAILURE(OpenMouse());
    ASSERT_NO_FATAL_FAILURE(SelectKey(kMouseRight));
    EXPECT_TRUE(Find<QWidget>("keyset_layout")->isVisible());
    // The right button is a mouse button, and its own default: page 0.
    EXPECT_EQ(Keys().ShownPage(), Codec::kDefault);
    EXPECT_EQ(ShownTab(), Codec::kDefault);
    EXPECT_FALSE(Find<QAbstractButton>("key_butt_keysave")->isEnabled());
}

TEST_F(KeyEditor, TheKeyboardListsNeitherDpiNorGunKeys)
{
    // Collects the page number stored as each entry's item data, converted from its string form,
    // in list order.
    const auto pages = [this] {
        std::vector<int> shown;
        auto* combo = Find<QComboBox>("keyset_function_combo");
        for (int i = 0; i < combo->count(); ++i)
            shown.push_back(combo->itemData(i).toString().toInt());
        return shown;
    };
    ASSERT_NO_FATAL_FAILURE(OpenKeyboard());
    // The keyboard's list lacks 4 and 10, which the mouse's list below holds.
    EXPECT_EQ(pages(), (std::vector<int>{0, 1, 2, 3, 5, 6, 7, 8, 9, 11}));
    // Closes the keyboard session so the same test can open the mouse afresh.
    TearDown();
    ASSERT_NO_FATAL_FAILURE(OpenMouse());
    EXPECT_EQ(pages(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST_F(KeyEditor, AMacroKeyIsWrittenWithTheMacroItPlaysUnderItsDeviceNumber)
{
    ASSERT_NO_FATAL_FAILURE(OpenMouse());
    // Two macros; the key plays the second one five times.
    CMacroStore store = StoredMacros();
    store.AddMacro();
    store.AddMacro();
    std::vector<MacroRow> rows = {{"10", R"({"Type":10,"Button":4,"Action":"down"})"},
                                  {"0", R"({"Type":10,"Button":4,"Action":"up"})"}};
    store.SaveMacro(rows);
    OnModel([](CVarnokUSBDevice&) {});  // the page learns the macro names
    ASSERT_NO_FATAL_FAILURE(SelectKey(kMouseBack));
    ASSERT_NO_FATAL_FAILURE(ChoosePage(Codec::kMacro));
    ASSERT_NO_FATAL_FAILURE(Choose("keyset_macro_combo", 1));
    // kCycleRepeat makes the repeat count field visible, and the count typed into it becomes the
    // triple's third byte.
    ASSERT_NO_FATAL_FAILURE(Choose("keyset_macro_over_combo", Codec::kCycleRepeat));
    EXPECT_TRUE(Find<QWidget>("keyset_macro_cycle_layout")->isVisible());
    ASSERT_NO_FATAL_FAILURE(Type("keyset_macro_cycle_edit", "5"));
    Settle();
    // In the profile the key names macro 1, its index among the two stored macros.
    EXPECT_EQ(ProfileKey(kMouseBack), (Triple{0x71, 0x01, 0x05}));
    WriteToDevice();
    // The product's only macro is number 0; its image holds the macro's two events.
    EXPECT_EQ(DeviceKey(kMouseBack), (Triple{0x71, 0x00, 0x05}));
    SimMemory& memory = Product().Memory();
    EXPECT_EQ(memory.At(SimRegion::Macros, 0), 0xAA);
    EXPECT_EQ(memory.At(SimRegion::Macros, 1), 0x55);
}

TEST_F(KeyEditor, TheOnlyLeftButtonOfTheMouseCannotBeSelected)
{
    ASSERT_NO_FATAL_FAILURE(OpenMouse());
    // Queued before the click, so the message box raised by selecting key 0 is answered without
    // waiting for input.
    Dialogs::QueueMessageBoxAnswer(1);
    ASSERT_NO_FATAL_FAILURE(SelectKey(0));
    const auto shown = Dialogs::TakeShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("message_text_6"));
    // A refused selection hides the key page and leaves no key selected (-1).
    EXPECT_FALSE(Find<QWidget>("keyset_layout")->isVisible());
    EXPECT_EQ(Keys().SelectedKey(), -1);

    // With a second left button the first one can be changed.
    ASSERT_NO_FATAL_FAILURE(SelectKey(kMouseBack));
    ASSERT_NO_FATAL_FAILURE(ChoosePage(Codec::kMouse));
    // Index 0 of the mouse-key list turns the back button into a left button, so key 0 is no
    // longer the only one.
    ASSERT_NO_FATAL_FAILURE(Choose("keyset_mousekey_combo", 0));
    Settle();
    ASSERT_NO_FATAL_FAILURE(SelectKey(0));
    EXPECT_TRUE(Dialogs::TakeShownMessages().empty());
    EXPECT_EQ(Keys().SelectedKey(), 0);
}

TEST_F(KeyEditor, OffItsKeyPageAClickOnAKeyIsLeftToTheOtherEditors)
{
    ASSERT_NO_FATAL_FAILURE(OpenKeyboard());
    // Only function page 2, the key page, makes KeyButtonClicked take the click and select the
    // key; on pages 1 and 3 it returns false.
    View().ShowFunctionPage(1);  // lighting
    EXPECT_FALSE(Keys().KeyButtonClicked(kKeyF1));
    View().ShowFunctionPage(3);  // macros
    EXPECT_FALSE(Keys().KeyButtonClicked(kKeyF1));
    View().ShowFunctionPage(2);
    EXPECT_TRUE(Keys().KeyButtonClicked(kKeyF1));
    EXPECT_EQ(Keys().SelectedKey(), kKeyF1);
}

TEST_F(KeyEditor, AKeyClickedBeforeTheProductRanTheLastClickStaysSelectedWithWhatIsTyped)
{
    ASSERT_NO_FATAL_FAILURE(OpenMouse());
    // Two clicks in a row, then a count typed and not yet applied, all before
    // the worker ran anything of them.
    ASSERT_NO_FATAL_FAILURE(SelectKey(kMouseForward));
    ASSERT_NO_FATAL_FAILURE(SelectKey(kMouseBack));
    ASSERT_NO_FATAL_FAILURE(ChoosePage(Codec::kWheel));
    // keyClicks types without Return, so the count sits in the field but is not applied. Settle
    // and processEvents then let the worker run everything queued before the checks.
    auto* count = Find<QLineEdit>("keyset_mousewheel_num_edit");
    ASSERT_TRUE(count);
    count->setFocus();
    count->selectAll();
    QTest::keyClicks(count, QStringLiteral("3"));
    Settle();
    QCoreApplication::processEvents();

    // The last click wins, and the typed count and the wheel page survive the worker's late
    // updates.
    EXPECT_EQ(Keys().SelectedKey(), kMouseBack);
    EXPECT_EQ(FieldText("keyset_mousewheel_num_edit"), QStringLiteral("3"));
    EXPECT_EQ(Find<QComboBox>("keyset_function_combo")->currentData().toString(), QString::number(Codec::kWheel));
}

TEST_F(KeyEditor, DefaultIsWrittenAtOnceOnTheKeyboardAndOnlyShownOnTheMouse)
{
    struct Case {
        bool keyboard;
        int key;
        Triple factory;
        bool writtenAtOnce;
    };
    // Keyboard F1 and mouse back with their factory triples; writtenAtOnce says whether the
    // default button alone writes the device.
    const Case cases[] = {{true, kKeyF1, {0x20, 0x00, 0x3A}, true}, {false, kMouseBack, {0x10, 0x08, 0x00}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyboard ? "keyboard" : "mouse");
        ASSERT_NO_FATAL_FAILURE(c.keyboard ? OpenKeyboard() : OpenMouse());
        ASSERT_NO_FATAL_FAILURE(SelectKey(c.key));
        ASSERT_NO_FATAL_FAILURE(ChoosePage(Codec::kSystem));
        ASSERT_NO_FATAL_FAILURE(Choose("keyset_system_combo", 0));
        WriteToDevice();
        // Both keys start from the same non-factory triple, so a later match with factory can only
        // come from the default button.
        ASSERT_EQ(DeviceKey(c.key), (Triple{0x40, 0x01, 0x00}));

        Click("key_butt_keydefalut");
        Settle();
        EXPECT_EQ(ShownTab(), Codec::kDefault);
        EXPECT_EQ(DeviceKey(c.key) == c.factory, c.writtenAtOnce);
        // The key-save button is enabled exactly when the default was only shown, not written.
        EXPECT_NE(Find<QAbstractButton>("key_butt_keysave")->isEnabled(), c.writtenAtOnce);
        if (!c.writtenAtOnce) {
            Click("key_butt_keysave");
            WriteToDevice();
            EXPECT_EQ(DeviceKey(c.key), c.factory);
        }
        TearDown();
    }
}

TEST_F(KeyEditor, CancelDiscardsTheChangesNotWrittenAndDisablesTheButtons)
{
    ASSERT_NO_FATAL_FAILURE(OpenMouse());
    ASSERT_NO_FATAL_FAILURE(SelectKey(kMouseForward));
    ASSERT_NO_FATAL_FAILURE(ChoosePage(Codec::kSystem));
    ASSERT_NO_FATAL_FAILURE(Choose("keyset_system_combo", 0));
    ASSERT_NO_FATAL_FAILURE(SelectKey(kMouseBack));
    ASSERT_NO_FATAL_FAILURE(ChoosePage(Codec::kDpi));
    ASSERT_NO_FATAL_FAILURE(Choose("keyset_mousedpi_combo", 0));
    // A page looked at without a choice on it.
    ASSERT_NO_FATAL_FAILURE(ChoosePage(Codec::kShortcut));
    // Cancel drops both unsaved key changes and the page that was only looked at.
    Click("key_butt_keycancel");
    Settle();
    // Both keys do what the profile keeps: their factory functions.
    EXPECT_EQ(ShownTab(), Codec::kDefault);
    EXPECT_EQ(ProfileKey(kMouseBack), (Triple{0x10, 0x08, 0x00}));
    EXPECT_EQ(ProfileKey(kMouseForward), (Triple{0x10, 0x10, 0x00}));
    // No key is left waiting to be saved after cancel.
    EXPECT_EQ(Page().State().pendingKeys, 0);
    for (const char* button : {"key_butt_keysave", "key_butt_keycancel", "key_butt_prosave"})
        EXPECT_FALSE(Find<QAbstractButton>(button)->isEnabled()) << button;
}

TEST_F(KeyEditor, MacrosTooLargeForTheProductAreReportedWithTheCountAndNothingIsWritten)
{
    ASSERT_NO_FATAL_FAILURE(OpenMouse());
    // 1100 events of 4 bytes do not fit into the mouse's 4096 bytes.
    CMacroStore store = StoredMacros();
    store.AddMacro();
    std::vector<MacroRow> rows(1100, {"1", R"({"Type":10,"Button":4,"Action":"down"})"});
    store.SaveMacro(rows);
    OnModel([](CVarnokUSBDevice&) {});
    // Taken before the write, to show that the refused write leaves the device's key as it was.
    const Triple before = DeviceKey(kMouseBack);
    ASSERT_NO_FATAL_FAILURE(SelectKey(kMouseBack));
    ASSERT_NO_FATAL_FAILURE(ChoosePage(Codec::kMacro));
    ASSERT_NO_FATAL_FAILURE(Choose("keyset_macro_combo", 0));
    Settle();
    // Answers the size message that the write raises.
    Dialogs::QueueMessageBoxAnswer(1);
    WriteToDevice();
    const auto shown = Dialogs::TakeShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    // With the expression's own numbers, (22 + 4400 - 4096) / 4 + 1 = 326 / 4 + 1 = 81 + 1 = 82 in
    // integer arithmetic, so the message must contain 82.
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("%1").arg((16 + 6 + 4 * 1100 - 4096) / 4 + 1)))
        << shown[0].text.toStdString();
    EXPECT_EQ(DeviceKey(kMouseBack), before);
    // Nothing was written, so the changes still wait and Write to device stays enabled.
    EXPECT_TRUE(Find<QAbstractButton>("key_butt_prosave")->isEnabled());
}

TEST_F(KeyEditor, ItsOwnKeyTableTextsFollowTheLanguage)
{
    ASSERT_NO_FATAL_FAILURE(OpenKeyboard());
    ASSERT_NO_FATAL_FAILURE(SelectKey(kKeyF1));
    auto* media = Find<QComboBox>("keyset_media_combo");
    // Index 6 of the media list is volume up, as in the MediaVolumeUp case; its English text is
    // kept for the comparison.
    const QString english = media->itemText(6);
    LanguageTextTable chinese;
    chinese.LoadFromSkin(SkinContext::Instance().SkinFolder(), u"lan_cn.xml");
    // Switching the language must retranslate the list already built, without reopening the page.
    SkinContext::Instance().SetLanguage(QStringLiteral("lan_cn.xml"), chinese);
    EXPECT_NE(media->itemText(6), english);
    EXPECT_EQ(media->itemText(6), chinese.Text(QStringLiteral("media_vol_add")));
}

} // namespace
