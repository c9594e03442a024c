/*
 * Exercises the lighting editors against an emulated product. The LightingEditor fixture drives
 * widgets as a user would: it emits activated for lists and types with Return into fields. It then
 * waits for Settle and for the effects editor's edit queue to go idle before reading the product's
 * memory or the saved profile. Parameterised tables check which panels each effect of each product
 * kind enables and shows, and that the picture and a headset's LEDs show a static colour. Single
 * tests cover block bytes, colour clamping, palette drags, swatches and the picker, per-key
 * painting with fill and clear, lighting left to another program, the music page, and user effects
 * read from a light configuration file at start.
 */
#include "EditorFixture.h"

#include "controls/ColorPaletteUI.h"
#include "devices/models/VarnokKeyboardDevice.h"
#include "editors/common/ColorSelectWnd.h"
#include "editors/common/ColourChooser.h"
#include "editors/common/EditorBinder.h"
#include "editors/lighting/MusicLightingEditor.h"
#include "editors/lighting/LightEffectsEditor.h"
#include "devices/memory/KeyboardProfileBlock.h"
#include "profiles/JsonFile.h"
#include "shell/pages/ControlBinding.h"
#include "ui/LanguageTextTable.h"
#include "ui/ResourceText.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QPushButton>
#include <QMouseEvent>
#include <QLineEdit>
#include <QSlider>
#include <QStackedWidget>

#include <QStandardItemModel>

#include <fstream>
#include <map>
#include <string>

namespace {

// The keyboard's block in the emulator's memory (profile 0).
enum BlockByte { kEffect = 1, kLight = 2, kSpeed = 3, kFx = 4, kMulti = 5, kRed = 6, kGreen = 7, kBlue = 8,
                 kZone = 18, kGroup = 25 };

class LightingEditor : public EditorFixture {
protected:
    // Returns the view's effects editor; the EXPECT marks the test failed when the view holds
    // none.
    LightEffectsEditor& Editor()
    {
        auto* editor = View().EditorOf<LightEffectsEditor>();
        EXPECT_TRUE(editor);
        return *editor;
    }
    // Reads one byte of profile 0's parameter block, at an offset named by BlockByte.
    uint8_t Block(BlockByte at) { return Product().Memory().At(SimRegion::Params, at); }
    // What the user's choice in a list does.
    void Choose(const char* list, int index)
    {
        auto* combo = Find<QComboBox>(list);
        ASSERT_TRUE(combo) << list;
        // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice,
        // so the signal is emitted here by hand.
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        // Both waits are needed so the write has reached the product before the caller reads its
        // memory.
        Settle();
        GD_WAIT_TRUE(Editor().Edits().Idle());
    }
    // Types into a colour field and leaves it with Return.
    void Type(const char* field, const QString& text)
    {
        auto* edit = Find<QLineEdit>(field);
        ASSERT_TRUE(edit) << field;
        // Select-all then Backspace empties the field first, so an empty text leaves it blank;
        // Return then commits the text.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        Settle();
        GD_WAIT_TRUE(Editor().Edits().Idle());
    }
    // Uses isVisibleTo the window rather than isVisible, so the answer depends on the widget and
    // its parents up to the window, not on whether the window is on screen.
    bool Shown(const char* name)
    {
        QWidget* widget = Find(name);
        return widget && widget->isVisibleTo(Window());
    }
    bool Enabled(const char* name)
    {
        QWidget* widget = Find(name);
        return widget && widget->isEnabled();
    }
    // Reads the music page's record from the profile file on disk, Device[0].AudioLightInfo, so
    // the checks see what was saved rather than what the editor holds.
    Json::Value SavedAudio()
    {
        std::filesystem::path file;
        OnModel([&file](CVarnokUSBDevice& model) { file = model.GetProfilePath(); });
        const Json::Value profile = ReadJsonFile(file);
        return profile["Device"][0]["AudioLightInfo"];
    }
};

// Expected panel state for one effect. The fields after sameMode have defaults, so a table entry
// lists values only up to the last one that differs.
struct PanelCase {
    const char* name;
    int device;
    SimProductKind product;
    int effect;
    const char* enabled;  // m multi-colour, c colour, p palette, b brightness, s speed, d direction
    bool sameMode;        // with two products shown
    // Checked apart from enabled: KeyboardZones enables speed (its 's') yet hides the speed
    // layout.
    bool speedShown = true;
    const char* shownExtra = "";  // z zones, k custom keys, a audio list
    bool colourEnabled = true;
    // Index the colour stack must show; only the music case expects 1.
    int colourPage = 0;
    // Text key of the direction check box: the right-to-left text unless the effect names another
    // direction.
    const char* leftText = "light_set_right_to_left_text";
    friend void PrintTo(const PanelCase& c, std::ostream* out) { *out << c.name; }
};

class LightingPanels : public LightingEditor, public ::testing::WithParamInterface<PanelCase> {};

} // namespace

TEST_P(LightingPanels, AnEffectEnablesAndShowsThePanelsOfItsKindsTable)
{
    const PanelCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Open(c.device, c.product));
    Editor().SetSameModeAllowed(true);
    Editor().SelectEffect(c.effect);
    // Each letter of enabled stands for a panel in the map below; e.g. "bs" must leave only the
    // brightness and speed layouts enabled and the other four disabled.
    const std::string enabled = c.enabled;
    const std::map<char, const char*> panels = {{'m', "deng_7color_check"}, {'c', "deng_color_layout"},
                                                {'p', "colorpallet_layout"}, {'b', "deng_light_layout"},
                                                {'s', "deng_speed_layout"}, {'d', "deng_fx_layout"}};
    for (const auto& [letter, panel] : panels)
        EXPECT_EQ(Enabled(panel), enabled.find(letter) != std::string::npos) << panel;
    EXPECT_TRUE(Enabled("lighteffect_layout"));
    // Same-mode visibility is checked first with SetSameModeAllowed(true), the two-products state.
    EXPECT_EQ(Shown("deng_same_mode"), c.sameMode);
    EXPECT_EQ(Shown("deng_speed_layout"), c.speedShown);
    const std::string extra = c.shownExtra;
    EXPECT_EQ(Shown("light_combo_ZZCCmodeSelectLayout"), extra.find('z') != std::string::npos);
    EXPECT_EQ(Shown("lightcustom_layout"), extra.find('k') != std::string::npos);
    EXPECT_EQ(Shown("light_combo_AudiomodeSelectLayout"), extra.find('a') != std::string::npos);
    EXPECT_EQ(Enabled("light_color_layout"), c.colourEnabled);
    EXPECT_EQ(Find<QStackedWidget>("light_color_tablayout")->currentIndex(), c.colourPage);
    EXPECT_EQ(ResourceText::Key(Find("deng_FXL_check")), QString::fromLatin1(c.leftText));

    // Without a second product the same-mode button never shows.
    Editor().SetSameModeAllowed(false);
    EXPECT_FALSE(Shown("deng_same_mode"));
}

// Positional fields follow PanelCase's order. For KeyboardMusic, 29 is the effect and "mcpbd" the
// enabled panels, then come sameMode false, speedShown false, shownExtra "a", colourEnabled true
// and colourPage 1. KeyboardPastTheTable uses 31, one past the 31 built-in indices 0..30, and
// expects every panel disabled.
INSTANTIATE_TEST_SUITE_P(
    Kinds, LightingPanels,
    ::testing::Values(
        PanelCase{"KeyboardMusic", EditorFixture::kKeyboard, SimProductKind::Keyboard, 29, "mcpbd", false, false, "a",
                  true, 1},
        PanelCase{"KeyboardReserved", EditorFixture::kKeyboard, SimProductKind::Keyboard, 19, "", false},
        PanelCase{"KeyboardPastTheTable", EditorFixture::kKeyboard, SimProductKind::Keyboard, 31, "", false},
        PanelCase{"KeyboardZones", EditorFixture::kKeyboard, SimProductKind::Keyboard, 17, "bs", false, false, "z",
                  false},
        PanelCase{"KeyboardCustomKeys", EditorFixture::kKeyboard, SimProductKind::Keyboard, 20, "cpb", false, false,
                  "k"},
        PanelCase{"KeyboardSpin", EditorFixture::kKeyboard, SimProductKind::Keyboard, 3, "mcpbsd", false, true, "",
                  true, 0, "light_set_clockwise_text"},
        PanelCase{"KeyboardRings", EditorFixture::kKeyboard, SimProductKind::Keyboard, 18, "bd", false, true, "",
                  false, 0, "light_set_outside_to_inside_text"},
        PanelCase{"KeyboardSpectrum", EditorFixture::kKeyboard, SimProductKind::Keyboard, 4, "bs", true, true, "",
                  false},
        PanelCase{"KeyboardOff", EditorFixture::kKeyboard, SimProductKind::Keyboard, 28, "", true},
        PanelCase{"MouseStatic", EditorFixture::kMouse, SimProductKind::Mouse, 2, "cpb", true},
        PanelCase{"MouseMarquee", EditorFixture::kMouse, SimProductKind::Mouse, 5, "mcpbsd", false},
        PanelCase{"MouseOff", EditorFixture::kMouse, SimProductKind::Mouse, 3, "", true},
        PanelCase{"PadWave", EditorFixture::kMousePad, SimProductKind::MousePad, 0, "mcpbsd", false},
        PanelCase{"PadOff", EditorFixture::kMousePad, SimProductKind::MousePad, 8, "", true},
        PanelCase{"HeadsetStatic", EditorFixture::kHeadset, SimProductKind::Headset, 3, "cpb", true},
        PanelCase{"HeadsetReactive", EditorFixture::kHeadset, SimProductKind::Headset, 6, "", false}),
    [](const ::testing::TestParamInfo<PanelCase>& param) { return std::string(param.param.name); });

struct PictureCase {
    const char* name;
    int device;
    SimProductKind product;
    QColor colour;
    friend void PrintTo(const PictureCase& c, std::ostream* out) { *out << c.name; }
};

class LightingPictures : public LightingEditor, public ::testing::WithParamInterface<PictureCase> {};

// The factory profiles of the pad and the headset carry per-LED records; the
// picture (and the headset's own LEDs, which are fed from it) shows the
// effect chosen all the same.
TEST_P(LightingPictures, ThePictureShowsTheStaticColourTheProductHolds)
{
    const PictureCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Open(c.device, c.product));
    constexpr int kStatic = 3;
    Choose("light_combo_modeSelect", kStatic);
    Type("deng_edit_R", QString::number(c.colour.red()));
    Type("deng_edit_G", QString::number(c.colour.green()));
    Type("deng_edit_B", QString::number(c.colour.blue()));
    // Offsets 6 and 8 are the block's kRed and kBlue bytes.
    EXPECT_EQ(Product().Memory().At(SimRegion::Params, 6), c.colour.red());
    EXPECT_EQ(Product().Memory().At(SimRegion::Params, 8), c.colour.blue());

    // The picture is expected to paint the colour with level 4's alpha.
    const QColor lit(c.colour.red(), c.colour.green(), c.colour.blue(), PreviewTables::Level(4));
    // True only when every visible light button paints lit and at least one button is visible; an
    // empty or hidden picture does not pass.
    const auto pictureShows = [this, &lit] {
        int shown = 0;
        for (const QPointer<QWidget>& button : View().LightButtons())
            if (button && button->isVisible()) {
                if (ControlBinding::PaintedLight(button) != lit)
                    return false;
                ++shown;
            }
        return shown > 0;
    };
    GD_WAIT_TRUE(pictureShows());
    // Some time later still: nothing paints over it.
    QTest::qWait(300);
    EXPECT_TRUE(pictureShows());
    if (c.product == SimProductKind::Headset) {
        // Red, green and blue registers of LEDs 0..6 in the first bank.
        for (size_t led = 0; led < 7; ++led) {
            // Registers stop at 247: magenta's red and blue of 255 are expected as 247, and its
            // green of 0 as 0. Green sits 7 registers after red and blue 14 after.
            EXPECT_EQ(Product().Memory().At(SimRegion::Lights, led), std::min(c.colour.red(), 247)) << led;
            EXPECT_EQ(Product().Memory().At(SimRegion::Lights, 7 + led), std::min(c.colour.green(), 247)) << led;
            EXPECT_EQ(Product().Memory().At(SimRegion::Lights, 14 + led), std::min(c.colour.blue(), 247)) << led;
        }
    }
}

// Magenta's full red and blue make the headset case test the 247 cap.
INSTANTIATE_TEST_SUITE_P(
    PadAndHeadset, LightingPictures,
    ::testing::Values(PictureCase{"PadBlue", EditorFixture::kMousePad, SimProductKind::MousePad, QColor(0, 0, 255)},
                      PictureCase{"HeadsetMagenta", EditorFixture::kHeadset, SimProductKind::Headset,
                                  QColor(255, 0, 255)}),
    [](const ::testing::TestParamInfo<PictureCase>& param) { return std::string(param.param.name); });

TEST_F(LightingEditor, EffectSlidersAndDirectionGoToTheProductsBlock)
{
    ASSERT_NO_FATAL_FAILURE(Open(kKeyboard, SimProductKind::Keyboard));
    // Effect 6 is the static effect, which has no direction, so the direction click below leaves
    // byte kFx at 0.
    Choose("light_combo_modeSelect", 6);
    EXPECT_EQ(Block(kEffect), 6);
    EXPECT_EQ(Find<QComboBox>("light_combo_modeSelect")->currentIndex(), 6);
    Click("deng_FXL_check");
    Settle();
    EXPECT_EQ(Block(kFx), 0) << "static has no direction";
    Choose("light_combo_modeSelect", 1);
    EXPECT_EQ(Block(kEffect), 1);
    // Brightness reaches the block as it is, but speed is inverted: slider 1 becomes 4 - 1 = 3.
    Find<QSlider>("deng_light_slider")->setValue(2);
    Find<QSlider>("deng_speed_slider")->setValue(1);
    Click("deng_FXL_check");
    Settle();
    GD_WAIT_TRUE(Editor().Edits().Idle());
    EXPECT_EQ(Block(kLight), 2);
    EXPECT_EQ(Block(kSpeed), 4 - 1);
    EXPECT_EQ(Block(kFx), 1);
    // Effect 17 shows the zone list, whose names are checked next.
    Choose("light_combo_modeSelect", 17);
    // The zones are named by the keyboard's row of "AreaLightName".
    auto* zones = Find<QComboBox>("light_combo_ZZCCmodeSelect");
    QStringList names;
    for (int i = 0; i < zones->count(); ++i)
        names << zones->itemText(i);
    EXPECT_EQ(names, (QStringList{"Whole keyboard", "Left and right", "Rows", "Key groups"}));
    Choose("light_combo_ZZCCmodeSelect", 2);
    EXPECT_EQ(Block(kZone), 2);
    // The zone choice is kept in the model's light record as well as in the block.
    LightInfoRecord saved;
    OnModel([&saved](CVarnokUSBDevice& model) { saved = model.ProfileData()->ReadLightInfo(); });
    EXPECT_EQ(saved.selectItem, 17);
    EXPECT_EQ(saved.zzccLedMode, 2);
}

TEST_F(LightingEditor, ColourFieldsKeepToZeroTo255AndTheColourGoesOut)
{
    ASSERT_NO_FATAL_FAILURE(Open(kKeyboard, SimProductKind::Keyboard));
    Choose("light_combo_modeSelect", 6);
    struct Case { const char* field; const char* typed; const char* shown; BlockByte at; uint8_t value; };
    // Typed text, what the field shows after Return, and the byte written. Values clamp to 0..255,
    // and an empty field or "-5" becomes 0. Trailing letters are dropped (12a gives 12) and so is
    // a leading zero (077 gives 77).
    const Case cases[] = {
        {"deng_edit_R", "256", "255", kRed, 255},
        {"deng_edit_G", "", "0", kGreen, 0},
        {"deng_edit_B", "300", "255", kBlue, 255},
        {"deng_edit_G", "12a", "12", kGreen, 12},
        {"deng_edit_R", "-5", "0", kRed, 0},
        {"deng_edit_B", "077", "77", kBlue, 77},
    };
    for (const Case& c : cases) {
        Type(c.field, QString::fromLatin1(c.typed));
        EXPECT_EQ(Find<QLineEdit>(c.field)->text(), QString::fromLatin1(c.shown)) << c.field << " " << c.typed;
        EXPECT_EQ(Block(c.at), c.value) << c.field << " " << c.typed;
        EXPECT_EQ(Block(kMulti), 0) << "a colour of one's own ends the colour cycle";
        EXPECT_FALSE(Find<QAbstractButton>("deng_7color_check")->isChecked());
    }
    // The palette ends on the last value each field took: R 0 from "-5", G 12, B 77.
    EXPECT_EQ(Find<CColorPaletteUI>("deng_Color_Pallet")->Color(), QColor(0, 12, 77));
}

TEST_F(LightingEditor, APaletteDragIsWrittenOnceItSettlesAndSwatchesAndThePickerGiveTheirColour)
{
    ASSERT_NO_FATAL_FAILURE(Open(kKeyboard, SimProductKind::Keyboard));
    Choose("light_combo_modeSelect", 6);
    // Cleared so that only the writes caused by the drag are counted.
    Product().Trace().Clear();
    auto* palette = Find<CColorPaletteUI>("deng_Color_Pallet");
    // 101 picks, hue 0 to 120 in steps of 1.2 at full saturation, sent without waiting, as a drag
    // would send them.
    for (int step = 0; step <= 100; ++step)
        palette->PickHueSaturation(step * 1.2, 1.0);
    Settle();
    GD_WAIT_TRUE(Editor().Edits().Idle());
    const QColor last = palette->Color();
    EXPECT_EQ(Block(kRed), last.red());
    EXPECT_EQ(Block(kGreen), last.green());
    EXPECT_EQ(Block(kBlue), last.blue());
    EXPECT_LT(Sent(SimCode(SimCommand::WriteParams)).size(), 50u) << "101 picks, far fewer writes";
    EXPECT_EQ(Find<QLineEdit>("deng_edit_R")->text().toInt(), last.red());

    Click("color_option_4");  // cyan
    Settle();
    GD_WAIT_TRUE(Editor().Edits().Idle());
    EXPECT_EQ(Block(kRed), 0);
    EXPECT_EQ(Block(kGreen), 255);
    EXPECT_EQ(Block(kBlue), 255);

    // Drops any picker requests left from before, so asked holds only this click's request.
    CColorSelectWnd::TakeAsked();
    // The next picker takes this queued answer instead of showing a dialog: 0x112233 accepted with
    // its second member true, after which the block's multi byte reads 1.
    CColorSelectWnd::QueueAnswer(ColorChoice{0xFF112233, true});
    Click("deng_colordp_btn");
    Settle();
    GD_WAIT_TRUE(Editor().Edits().Idle());
    const std::vector<CColorSelectWnd::Asked> asked = CColorSelectWnd::TakeAsked();
    ASSERT_EQ(asked.size(), 1u);
    // 0xFF00FFFF is opaque cyan, the swatch colour chosen just before.
    EXPECT_EQ(asked[0].initial, 0xFF00FFFFu) << "the picker starts at the colour on view";
    EXPECT_EQ(Block(kRed), 0x11);
    EXPECT_EQ(Block(kBlue), 0x33);
    EXPECT_EQ(Block(kMulti), 1) << "the picker's colour cycle";
    // The next picker is answered as cancelled.
    CColorSelectWnd::QueueAnswer(std::nullopt);
    Click("deng_colordp_btn");
    Settle();
    EXPECT_EQ(Block(kRed), 0x11) << "a cancelled picker changes nothing";
    CColorSelectWnd::ResetTestHooks();
}

TEST_F(LightingEditor, OnTheLightingPageAClickPaintsTheKeyOfTheCustomEffect)
{
    ASSERT_NO_FATAL_FAILURE(Open(kKeyboard, SimProductKind::Keyboard));
    // The custom effect with group 2, which the block's group byte must show.
    Choose("light_combo_modeSelect", LightEffectsEditor::kCustomEffect);
    Choose("light_combo_custommodeSelect", 2);
    EXPECT_EQ(Block(kGroup), 2);
    Type("deng_edit_R", "10");
    Type("deng_edit_G", "20");
    Type("deng_edit_B", "30");
    constexpr int kKey = 51;
    int led = -1;
    OnModel([&led](CVarnokUSBDevice& model) {
        led = static_cast<CVarnokKeyboardDevice&>(model).LogicalKeys().Leds()[kKey];
    });
    ASSERT_GE(led, 0);
    // Group 2's key colours start at 2 * 512, three bytes per LED in red, green, blue order; LED
    // 10 would sit at 1024 + 30 = 1054.
    const size_t at = 2 * 512 + static_cast<size_t>(led) * 3;

    Click("key_51");
    Settle();
    GD_WAIT_TRUE(Editor().Edits().Idle());
    EXPECT_EQ(Product().Memory().At(SimRegion::KeyColors, at), 10);
    EXPECT_EQ(Product().Memory().At(SimRegion::KeyColors, at + 1), 20);
    EXPECT_EQ(Product().Memory().At(SimRegion::KeyColors, at + 2), 30);

    // On the key page the click is the key editor's.
    Product().Trace().Clear();
    View().ShowFunctionPage(2);
    Click("key_52");
    Settle();
    // On the key page the click sends no key colours.
    EXPECT_TRUE(Sent(SimCode(SimCommand::WriteKeyColors)).empty());
    View().ShowFunctionPage(1);

    // Confirms the clear question before the click raises it.
    Dialogs::QueueMessageBoxAnswer(1);
    Click("custom_off_color_btn");
    Settle();
    GD_WAIT_TRUE(Editor().Edits().Idle());
    EXPECT_EQ(Product().Memory().At(SimRegion::KeyColors, at), 0) << "the group is cleared";
    Dialogs::QueueMessageBoxAnswer(1);
    Click("custom_bright_color_btn");
    Settle();
    GD_WAIT_TRUE(Editor().Edits().Idle());
    // Fill scales each channel by level 4: blue is 30 * Level(4) / 256 in integer arithmetic.
    EXPECT_EQ(Product().Memory().At(SimRegion::KeyColors, at + 2), 30 * PreviewTables::Level(4) / 256)
        << "filled with the colour at its level";
}

// The custom effect's group 2 with the colour 10, 20, 30; where key k's colour lies in the keyboard's memory.
class CustomKeys : public LightingEditor {
protected:
    // Opens the keyboard and sets group 2 of the custom effect to 10, 20, 30 before each test; no
    // key is painted yet.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Open(kKeyboard, SimProductKind::Keyboard));
        Choose("light_combo_modeSelect", LightEffectsEditor::kCustomEffect);
        Choose("light_combo_custommodeSelect", 2);
        Type("deng_edit_R", "10");
        Type("deng_edit_G", "20");
        Type("deng_edit_B", "30");
    }
    // Same formula as above: 2 * 512 plus three bytes for each LED index, taken from the key's
    // logical number.
    size_t ColourAt(int key)
    {
        int led = -1;
        OnModel([&led, key](CVarnokUSBDevice& model) {
            led = static_cast<CVarnokKeyboardDevice&>(model).LogicalKeys().Leds()[static_cast<size_t>(key)];
        });
        EXPECT_GE(led, 0);
        return 2 * 512 + static_cast<size_t>(led) * 3;
    }
    // Reads the blue byte of the key's colour, the channel the tests compare with 30.
    uint8_t Blue(int key) { return Product().Memory().At(SimRegion::KeyColors, ColourAt(key) + 2); }
    // Picture buttons are named key_ followed by the logical key number.
    QWidget* Key(int key) { return Find(("key_" + std::to_string(key)).c_str()); }
};

TEST_F(CustomKeys, ADragAcrossKeysPaintsEveryKeyCrossed)
{
    // Three keys side by side on the picture.
    constexpr int kFirst = 50, kSecond = 51, kThird = 52;
    QWidget* first = Key(kFirst);
    ASSERT_TRUE(first && Key(kSecond) && Key(kThird));
    // The press lands on the first key; the whole drag is then sent to that key.
    QTest::mousePress(first, Qt::LeftButton, {}, first->rect().center());
    for (const int key : {kSecond, kThird}) {
        QWidget* over = Key(key);
        // The pressed key holds the mouse: the moves come to it.
        QMouseEvent move(QEvent::MouseMove, first->mapFromGlobal(over->mapToGlobal(over->rect().center())),
                         over->mapToGlobal(over->rect().center()), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        // The local position is the target key's centre mapped into the first key's coordinates,
        // and the global position the same point on screen, so the receiver can tell which key is
        // under the mouse.
        QApplication::sendEvent(first, &move);
    }
    QTest::mouseRelease(first, Qt::LeftButton, {}, first->rect().center());
    Settle();
    GD_WAIT_TRUE(Editor().Edits().Idle());
    for (const int key : {kFirst, kSecond, kThird})
        EXPECT_EQ(Blue(key), 30) << key;
    std::filesystem::path file;
    OnModel([&file](CVarnokUSBDevice& model) { file = model.GetProfilePath(); });
    // Group 2's list of saved key colours, read from the profile file.
    const Json::Value saved = ReadJsonFile(file)["Device"][0]["CustomLightMode"]["LightColorInfo"][2];
    size_t blue = 0;
    for (const Json::Value& colour : saved)
        blue += colour["Blue"].asUInt() == 30 ? 1 : 0;
    EXPECT_EQ(blue, 3u) << "the group keeps the three keys, and no other took the colour";
}

TEST_F(CustomKeys, FillAndClearAskBeforeTheyReplaceTheGroup)
{
    constexpr int kKey = 51;
    Click(("key_" + std::to_string(kKey)).c_str());
    Settle();
    GD_WAIT_TRUE(Editor().Edits().Idle());
    ASSERT_EQ(Blue(kKey), 30);
    // Empties the message record so each case sees only its own question.
    Dialogs::TakeShownMessages();
    struct Case { const char* button; const char* question; int answer; uint8_t blue; };
    // Answer 0 cancels and leaves blue at 30; answer 1 confirms and the clear sets it to 0. The
    // cancelled cases come first so the key still holds 30 for each of them.
    const Case cases[] = {
        {"custom_off_color_btn", "custom_off_color_confirm_text", 0, 30},
        {"custom_bright_color_btn", "custom_bright_color_confirm_text", 0, 30},
        {"custom_off_color_btn", "custom_off_color_confirm_text", 1, 0},
    };
    for (const Case& c : cases) {
        Product().Trace().Clear();
        Dialogs::QueueMessageBoxAnswer(c.answer);
        Click(c.button);
        Settle();
        GD_WAIT_TRUE(Editor().Edits().Idle());
        const std::vector<Dialogs::ShownMessage> asked = Dialogs::TakeShownMessages();
        ASSERT_EQ(asked.size(), 1u) << c.button;
        EXPECT_EQ(asked[0].text, QString::fromLatin1(c.question));
        EXPECT_EQ(asked[0].buttonKind, Dialogs::kConfirmCancel);
        EXPECT_EQ(Blue(kKey), c.blue) << c.button << " answered " << c.answer;
        if (c.answer == 0) {
            EXPECT_TRUE(Sent(SimCode(SimCommand::WriteKeyColors)).empty()) << "cancelled: nothing sent";
        }
    }
}

// The lighting left to another program: nothing of it can be changed here, and the editor says why.
TEST_F(CustomKeys, WithTheLightingLeftToAnotherProgramNothingCanBeEdited)
{
    // SetUp typed the colour but clicked no key, so key 51 does not hold blue 30 yet.
    const uint8_t before = Blue(51);
    ASSERT_NE(before, 30);
    // Light control 0 leaves the lighting to another program; 1 takes it back further down.
    View().SetLightControl(0);
    EXPECT_FALSE(Find("light_combo_modeSelect")->isEnabled());
    EXPECT_FALSE(Find("deng_light_slider")->isEnabled());
    EXPECT_FALSE(Find("custom_off_color_btn")->isEnabled());
    QWidget* note = Find("light_note_label");
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->isVisibleTo(Window()));
    EXPECT_EQ(ResourceText::Key(note), QStringLiteral("light_off_note_text"));
    Product().Trace().Clear();
    Click("key_51");
    QTest::mouseClick(Find("color_option_3"), Qt::LeftButton);
    Settle();
    GD_WAIT_TRUE(Editor().Edits().Idle());
    // Neither the key click nor the swatch click sends anything while the lighting is left to
    // another program.
    EXPECT_TRUE(Sent(SimCode(SimCommand::WriteKeyColors)).empty());
    EXPECT_TRUE(Sent(SimCode(SimCommand::WriteParams)).empty());
    EXPECT_EQ(Blue(51), before);

    View().SetLightControl(1);
    EXPECT_TRUE(Find("light_combo_modeSelect")->isEnabled());
    EXPECT_FALSE(note->isVisibleTo(Window()));
    // Once control is back, the same key click paints with the group's colour.
    Click("key_51");
    Settle();
    GD_WAIT_TRUE(Editor().Edits().Idle());
    EXPECT_EQ(Blue(51), 30);
}

TEST_F(LightingEditor, TheAudioPageStoresTheKeyboardsAudioRecordWithoutABlock)
{
    ASSERT_NO_FATAL_FAILURE(Open(kKeyboard, SimProductKind::Keyboard));
    // Effect 29 is the music effect, whose audio mode list must be shown.
    Choose("light_combo_modeSelect", 29);
    ASSERT_TRUE(Shown("light_combo_AudiomodeSelectLayout"));
    // Cleared so the final check sees only what this page sends.
    Product().Trace().Clear();
    auto* audio = View().EditorOf<MusicLightingEditor>();
    ASSERT_TRUE(audio);

    Choose("light_combo_audiomodeSelect", 2);
    // With the foreground box checked the swatch sets the foreground colour; ColorTypeFlags reads
    // 1 for it and 0 once the background box is chosen.
    Click("audio_FgColor_check");
    Click("audiocolor_option_3");  // green
    Settle();
    Json::Value saved = SavedAudio();
    EXPECT_EQ(saved["AudioMode"].asInt(), 2);
    EXPECT_EQ(saved["ColorTypeFlags"].asInt(), 1);
    EXPECT_EQ(saved["FgColorG"].asInt(), 255);
    EXPECT_EQ(saved["FgColorR"].asInt(), 0);
    EXPECT_EQ(saved["7ColorFlags"].asInt(), 0) << "a new foreground colour ends the colour cycle";

    Click("audio_BkColor_check");
    Settle();
    // 300 is clamped to 255, both in the field and in the saved BkColorB.
    Type("deng_audioedit_B", "300");
    EXPECT_EQ(Find<QLineEdit>("deng_audioedit_B")->text(), QStringLiteral("255"));
    saved = SavedAudio();
    EXPECT_EQ(saved["ColorTypeFlags"].asInt(), 0);
    EXPECT_EQ(saved["BkColorB"].asInt(), 255);
    // Closing the background colour zeroes it and keeps the foreground.
    Click("Close_bkColor_btn");
    Settle();
    saved = SavedAudio();
    EXPECT_EQ(saved["BkColorB"].asInt(), 0);
    EXPECT_EQ(saved["FgColorG"].asInt(), 255) << "the foreground stays";

    // The no-colour mode disables both colour panels.
    Choose("light_combo_audiomodeSelect", MusicLightingEditor::kNoColourMode);
    EXPECT_FALSE(Enabled("light_audiocolor_layout"));
    EXPECT_FALSE(Enabled("audiocolorpallet_layout"));
    EXPECT_TRUE(Sent(SimCode(SimCommand::WriteParams)).empty()) << "the audio page sends no block";
}

struct SwatchCase {
    const char* name;
    int effect;
    const char* swatches;  // the family's prefix
    const char* foreground;  // an option to choose first, or ""
    friend void PrintTo(const SwatchCase& c, std::ostream* out) { *out << c.name; }
};

// Swatch n is found by the family's prefix plus n, e.g. color_option_4.
class ColourSwatches : public LightingEditor, public ::testing::WithParamInterface<SwatchCase> {
protected:
    QString Swatch(int n) const { return QString::fromLatin1(GetParam().swatches) + QString::number(n); }
    QAbstractButton* SwatchButton(int n) { return Find<QAbstractButton>(Swatch(n).toLatin1().constData()); }
};

TEST_P(ColourSwatches, AreNamedByTheirColourAndTheArrowKeysMoveAlongTheGrid)
{
    const SwatchCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Open(kKeyboard, SimProductKind::Keyboard));
    Choose("light_combo_modeSelect", c.effect);
    // The music case checks its foreground box first so the swatches set the foreground.
    if (*c.foreground)
        Click(c.foreground);
    // The texts, as the program gives them when it builds the page.
    ResourceText::Retranslate(Window(), SkinContext::Instance().Texts());
    // Activated so that keyboard focus and the arrow keys reach the swatches.
    Window()->activateWindow();
    struct Named { int n; const char* name; };
    for (const Named& named : {Named{0, "Red"}, Named{1, "Orange"}, Named{5, "Sky blue"}, Named{11, "Light green"}}) {
        QAbstractButton* swatch = SwatchButton(named.n);
        ASSERT_TRUE(swatch) << named.n;
        EXPECT_EQ(swatch->accessibleName(), QString::fromUtf8(named.name));
        EXPECT_TRUE(swatch->focusPolicy() & Qt::TabFocus) << "a Tab stop";
    }
    // Six to a row: Right, Down, Left and Up walk from red to cyan.
    SwatchButton(0)->setFocus(Qt::TabFocusReason);
    struct Step { Qt::Key key; int to; };
    // Left and Right step along the numbering and cross rows, while Up and Down step by six and
    // stop at the edge. So 0 goes to 1, 7, 6 and 5; Up from 5 stays, Right goes to 6, Down from 6
    // stays and Up goes to 0.
    for (const Step& step : {Step{Qt::Key_Right, 1}, Step{Qt::Key_Down, 7}, Step{Qt::Key_Left, 6},
                             Step{Qt::Key_Left, 5}, Step{Qt::Key_Up, -1}, Step{Qt::Key_Right, 6},
                             Step{Qt::Key_Down, -1}, Step{Qt::Key_Up, 0}}) {
        QWidget* from = QApplication::focusWidget();
        QTest::keyClick(from, step.key);
        if (step.to < 0)
            EXPECT_EQ(QApplication::focusWidget(), from) << "the edge of the grid keeps the focus";
        else
            EXPECT_EQ(QApplication::focusWidget(), SwatchButton(step.to)) << Swatch(step.to).toStdString();
    }
    // Space takes the swatch's colour as a click does.
    SwatchButton(4)->setFocus(Qt::TabFocusReason);
    // Space on swatch 4 must give cyan, 0, 255, 255, as a click would.
    QTest::keyClick(SwatchButton(4), Qt::Key_Space);
    Settle();
    GD_WAIT_TRUE(Editor().Edits().Idle());
    // The music effect 29 has its own palette and saves to the audio record; the effects palette
    // writes block byte kBlue.
    auto* palette = Find<CColorPaletteUI>(c.effect == 29 ? "deng_audioColor_Pallet" : "deng_Color_Pallet");
    EXPECT_EQ(palette->Color(), QColor(0, 255, 255));
    if (c.effect == 29)
        EXPECT_EQ(SavedAudio()["FgColorB"].asInt(), 255);
    else
        EXPECT_EQ(Block(kBlue), 255);
}

// Both editors' swatch families: the effects ones, and the music ones after the foreground box.
INSTANTIATE_TEST_SUITE_P(BothEditors, ColourSwatches,
                         ::testing::Values(SwatchCase{"effects", 6, "color_option_", ""},
                                           SwatchCase{"music", 29, "audiocolor_option_", "audio_FgColor_check"}),
                         [](const ::testing::TestParamInfo<SwatchCase>& param) { return std::string(param.param.name); });

TEST(ColourChooserNames, ASwatchTheSkinDoesNotNameIsSaidByItsNumber)
{
    // A bare widget tree: two swatches in a grid, the first coloured #12a4ff with no name, the
    // second black with a name key set. Every child has a Qt parent and is deleted with root.
    QWidget root;
    auto* grid = new QWidget(&root);
    grid->setObjectName(QStringLiteral("grid"));
    auto* layout = new QGridLayout(grid);
    for (int n = 0; n < 2; ++n) {
        auto* swatch = new QPushButton(grid);
        swatch->setObjectName(QStringLiteral("swatch_%1").arg(n));
        swatch->setProperty("color", n == 0 ? QStringLiteral("#12a4ff") : QStringLiteral("#000000"));
        layout->addWidget(swatch, 0, n);
    }
    ResourceText::SetNameKey(grid->findChild<QPushButton*>(QStringLiteral("swatch_1")),
                             QStringLiteral("light_colour_red_text"), LanguageTextTable());
    QObject context;
    // The binder and chooser are given root and the object names to look for: palette, field_,
    // more, swatch_ and grid.
    EditorBinder bind(&context, &root, QStringLiteral("chooser"));
    ColourChooser chooser(&context, &root, bind, {QStringLiteral("palette"), QStringLiteral("field_"), QStringLiteral("more"),
                                                  QStringLiteral("swatch_"), QStringLiteral("grid")}, {});
    // An unnamed swatch is named by its colour in upper-case hex.
    EXPECT_EQ(chooser.Swatch(0)->accessibleName(), QStringLiteral("#12A4FF"));
    EXPECT_NE(chooser.Swatch(1)->accessibleName(), QStringLiteral("#000000")) << "a named swatch keeps its name";
    EXPECT_EQ(chooser.SwatchColour(0), qRgb(0x12, 0xa4, 0xff));
}

namespace {

// A keyboard whose data folder holds the user's own effects, read at the start.
class UserEffects : public LightingEditor {
protected:
    static constexpr int kBuiltIn = 31;  // the keyboard's effects in the factory light names
    // Opens the product and writes a light configuration listing Sunset, Gone and Sea, but effect
    // files for sunset and sea only. It then restarts so they are read at start; Gone keeps no
    // file.
    void OpenWithEffects(int device = kKeyboard, SimProductKind product = SimProductKind::Keyboard)
    {
        ASSERT_NO_FATAL_FAILURE(Open(device, product));
        std::filesystem::path folder;
        int row = 0;
        OnModel([&](CVarnokUSBDevice& model) {
            folder = model.GetProfilePath().parent_path();
            row = model.GetModelIndex();
        });
        Json::Value config;
        const auto add = [&](const char* name, const char* guid) {
            Json::Value entry;
            entry["LightName"] = name;
            entry["Guid"] = guid;
            // Entries go under the model's own row of LightInfo; jsoncpp's indexing and append
            // create the array and the row when they are missing.
            config["LightInfo"][static_cast<Json::ArrayIndex>(row)].append(entry);
        };
        add("Sunset", "sunset");
        add("Gone", "gone");
        add("Sea", "sea");
        ASSERT_TRUE(StoreJsonFileChecked(folder / "mirva_light.config", config));
        // A one-step effect file whose red value tells the files apart: 200 for sunset, 20 for
        // sea.
        const auto effect = [&](const char* guid, int red) {
            Json::Value step;
            step["LEDREGMode"] = 1;
            step["LEDBrightness"] = 4;
            step["red"] = red;
            step["Time"] = 1000;
            Json::Value file;
            file["LEDEffectList"].append(step);
            ASSERT_TRUE(StoreJsonFileChecked(folder / (std::string(guid) + ".light"), file));
        };
        effect("sunset", 200);
        effect("sea", 20);
        Restart();
        Settle();
    }
    // The steps the model is playing, read on the model's side.
    std::vector<CustomEffectStep> PlayedSteps()
    {
        std::vector<CustomEffectStep> steps;
        OnModel([&steps](CVarnokUSBDevice& model) { steps = model.LightList(); });
        return steps;
    }
};

} // namespace

TEST_F(UserEffects, FollowTheBuiltInOnesAndAChosenOneIsStreamedAndKeptAcrossARestart)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithEffects());
    auto* list = Find<QComboBox>("light_combo_modeSelect");
    // The three user entries follow the 31 built-in ones, in the configuration's order.
    ASSERT_EQ(list->count(), kBuiltIn + 3);
    EXPECT_EQ(list->itemText(kBuiltIn), QStringLiteral("Sunset"));
    EXPECT_EQ(list->itemText(kBuiltIn + 1), QStringLiteral("Gone — its file “gone.light” is missing"));
    auto* model = qobject_cast<QStandardItemModel*>(list->model());
    ASSERT_TRUE(model);
    EXPECT_TRUE(model->item(kBuiltIn)->isEnabled());
    EXPECT_FALSE(model->item(kBuiltIn + 1)->isEnabled()) << "an entry whose file is missing cannot be chosen";
    EXPECT_TRUE(model->item(kBuiltIn + 2)->isEnabled());

    // kBuiltIn + 2 is Sea, the third entry and the second with a file.
    Choose("light_combo_modeSelect", kBuiltIn + 2);
    EXPECT_EQ(Block(kEffect), KeyboardProfileBlock::kHostEffect) << "the keyboard shows what it is sent";
    ASSERT_EQ(PlayedSteps().size(), 1u);
    EXPECT_EQ(PlayedSteps()[0].red, 20) << "the second usable entry's own file";
    // A played user effect goes out as light frames, so at least one must be sent.
    GD_WAIT_TRUE(!Sent(SimCode(SimCommand::LightFrame)).empty());

    // After a restart, both the choice of Sea and its steps must come back.
    Restart();
    Settle();
    EXPECT_EQ(Find<QComboBox>("light_combo_modeSelect")->currentIndex(), kBuiltIn + 2);
    EXPECT_EQ(Find<QComboBox>("light_combo_modeSelect")->currentText(), QStringLiteral("Sea"));
    EXPECT_EQ(Block(kEffect), KeyboardProfileBlock::kHostEffect);
    ASSERT_EQ(PlayedSteps().size(), 1u);
    EXPECT_EQ(PlayedSteps()[0].red, 20);

    Choose("light_combo_modeSelect", 6);
    EXPECT_NE(Block(kEffect), KeyboardProfileBlock::kHostEffect) << "back to one of the keyboard's own";
}

TEST_F(UserEffects, AProductThatCannotShowThemOffersThemDisabledAndSaysWhy)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithEffects(kMouse, SimProductKind::Mouse));
    auto* list = Find<QComboBox>("light_combo_modeSelect");
    // The mouse's list holds 10 built-in effects before the three user entries.
    constexpr int kMouseEffects = 10;
    ASSERT_EQ(list->count(), kMouseEffects + 3);
    EXPECT_EQ(list->itemText(kMouseEffects), QStringLiteral("Sunset — this device cannot play effects of your own"));
    auto* model = qobject_cast<QStandardItemModel*>(list->model());
    ASSERT_TRUE(model);
    // The mouse cannot play user effects, so every user entry must be disabled.
    for (int i = kMouseEffects; i < list->count(); ++i)
        EXPECT_FALSE(model->item(i)->isEnabled()) << i;
}

TEST_F(LightingEditor, WithoutALightConfigurationTheListHoldsTheBuiltInEffectsOnly)
{
    ASSERT_NO_FATAL_FAILURE(Open(kKeyboard, SimProductKind::Keyboard));
    std::filesystem::path config;
    OnModel([&config](CVarnokUSBDevice& model) { config = model.GetProfilePath().parent_path() / "mirva_light.config"; });
    // Three unusable files: empty, not JSON, and LightInfo not an array. Each must leave only the
    // built-in list and show no message.
    for (const char* text : {"", "{ not json", R"({"LightInfo": "none"})"}) {
        // The temporary stream writes and closes the file at the end of the statement, before
        // Restart reads it.
        std::ofstream(config) << text;
        Restart();
        Settle();
        EXPECT_EQ(Find<QComboBox>("light_combo_modeSelect")->count(), 31) << text;
        EXPECT_EQ(Dialogs::TakeShownMessages().size(), 0u) << "no message for the normal state";
    }
}
