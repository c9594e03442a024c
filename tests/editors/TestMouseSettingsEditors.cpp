/*
 * Tests the mouse settings page against a simulated mouse: DPI stages typed or slid onto the
 * sensor's steps, enabling and selecting stages, stage colours, the polling rate and pointer
 * settings. Each test opens the page on a tab, drives widgets by object name and settles. It then
 * checks the page, the stage records decoded from the product's parameter memory, and the
 * profile's JSON file in the mouse data folder. UseScale rewrites the product's info bytes and
 * reconnects the model so that the page rebuilds from another DPI scale.
 */
#include "EditorFixture.h"

#include "devices/models/DpiScale.h"
#include "devices/models/VarnokMouseDevice.h"
#include "editors/common/ColorSelectWnd.h"
#include "editors/shoot/RecoilEditor.h"
#include "profiles/JsonFile.h"
#include "profiles/MouseProfiledata.h"
#include "profiles/TextConvert.h"
#include "sim/SimMouseFirmware.h"

#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <fstream>
#include <utility>

namespace {

// DPI stage i of profile 0 as the mouse keeps it: enabled flag, X and Y steps, colour.
struct StoredStage {
    int enabled;
    // dpiX and dpiY hold the slider index that the page stored, not a DPI value.
    int dpiX;
    int dpiY;
    int red;
    int green;
    int blue;
};

StoredStage Stage(SimProduct& product, int i)
{
    // Each stage is a 9-byte record starting at offset 14 of the parameter region, and byte 1 of
    // each record is not read. For example, stage 2 starts at 14 + 18 = 32, so its X comes from
    // bytes 34 and 35.
    const auto at = [&](size_t offset) { return product.Memory().At(SimRegion::Params, 14 + 9 * static_cast<size_t>(i) + offset); };
    // X and Y are little-endian 16-bit values, low byte first.
    return {at(0), at(2) | (at(3) << 8), at(4) | (at(5) << 8), at(6), at(7), at(8)};
}

class MouseSettings : public EditorFixture {
protected:
    // The mouse page on its settings tab `tab` (1 DPI, 2 polling).
    void OpenMouse(int tab = 1)
    {
        ASSERT_NO_FATAL_FAILURE(Open(kMouse, SimProductKind::Mouse));
        // Tab 2, for example, clicks "mouse_device_seting_option_2".
        Click(("mouse_device_seting_option_" + std::to_string(tab)).c_str());
    }

    // The mouse reports another DPI scale; the page connects again.
    void UseScale(int step, int minimum, int sensor)
    {
        // Copies the info region, writes the sensor into bytes 9 and 10 and the minimum into 14
        // and 15 (both low byte first), and writes the step into byte 11 as a single byte.
        std::vector<uint8_t> info = Product().Memory().Bytes(SimRegion::Info);
        info[9] = static_cast<uint8_t>(sensor & 0xFF);
        info[10] = static_cast<uint8_t>(sensor >> 8);
        info[11] = static_cast<uint8_t>(step);
        info[14] = static_cast<uint8_t>(minimum & 0xFF);
        info[15] = static_cast<uint8_t>(minimum >> 8);
        Product().Memory().SetBytes(SimRegion::Info, info);
        // Reconnecting makes the page read the changed info bytes and rebuild its scale.
        OnModel([](CVarnokUSBDevice& model) { model.Connect(); });
        Settle();
    }

    void Type(const char* name, const QString& text)
    {
        auto* edit = Find<QLineEdit>(name);
        ASSERT_TRUE(edit) << name;
        edit->setText(text);
        // setText does not emit editingFinished, so the signal is emitted here as if the user had
        // finished typing.
        emit edit->editingFinished();
        Settle();
    }

    void Move(const char* name, int value)
    {
        auto* slider = Find<QSlider>(name);
        ASSERT_TRUE(slider) << name;
        // setValue emits no signal when the value is already set, so moving a slider to its
        // current index changes nothing.
        slider->setValue(value);
        Settle();
    }

    QString Text(const char* name) { return Find<QLineEdit>(name)->text(); }

    // "StageDPIX" and "StageDPIY" of stage i in the profile file.
    std::pair<int, int> ProfileSteps(int i)
    {
        const Json::Value profile =
            ReadJsonFile(Folders().GetDeviceDataFolder("mouse") / (WideToUtf8(Page().State().profileId) + ".Json"));
        const Json::Value& stage = profile["Device"][0]["DPIStages"]["StageDPIs"][i];
        return {stage["StageDPIX"].asInt(), stage["StageDPIY"].asInt()};
    }
};

TEST_F(MouseSettings, TypedAndSlidValuesFollowTheStepsOfTheSensor)
{
    ASSERT_NO_FATAL_FAILURE(OpenMouse());
    struct Case {
        int sensor;
        const char* action;  // "slide" or "type"
        QString input;
        int storedIndex;
        QString shown;
    };
    // With sensor 0x1000, index n shows 200 + 100n. Index 48 is 5000, and 3050 falls to index 28,
    // which is 3000. Values below 200, non-numbers and empty text all become index 0, 999999
    // becomes the top index 48, and the 0x3325 scale puts 5400 at index 50 and 10000 at index 73.
    const Case cases[] = {
        {0x1000, "slide", "0", 0, "200"},       {0x1000, "slide", "48", 48, "5000"},
        {0x1000, "type", "150", 0, "200"},      {0x1000, "type", "abc", 0, "200"},
        {0x1000, "type", "-5", 0, "200"},       {0x1000, "type", "", 0, "200"},
        {0x1000, "type", "3050", 28, "3000"},   {0x1000, "type", "999999", 48, "5000"},
        {0x3325, "type", "5400", 50, "5400"},   {0x3325, "slide", "50", 50, "5400"},
        {0x3325, "type", "999999", 73, "10000"},
    };
    // Starting at -1 forces UseScale for the first case; later cases change the scale only when
    // the sensor changes.
    int sensor = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        if (c.sensor != sensor) {
            UseScale(100, 200, c.sensor);
            sensor = c.sensor;
        }
        if (QString(c.action) == "slide")
            Move("DPI_slider_2", c.input.toInt());
        else
            Type("DPI_edit_2", c.input);
        EXPECT_EQ(Text("DPI_edit_2"), c.shown);
        EXPECT_EQ(Find<QSlider>("DPI_slider_2")->value(), c.storedIndex);
        // The page shows one value: the mouse and the profile take it for X and Y.
        EXPECT_EQ(Stage(Product(), 2).dpiX, c.storedIndex);
        EXPECT_EQ(Stage(Product(), 2).dpiY, c.storedIndex);
        EXPECT_EQ(ProfileSteps(2), std::make_pair(c.storedIndex, c.storedIndex));
    }
}

TEST_F(MouseSettings, ThePageNamesTheMousesStepsAndSaysWhenATypedValueIsNotOne)
{
    ASSERT_NO_FATAL_FAILURE(OpenMouse());
    const auto hint = [this] { return Find<QLabel>("dpi_scale_hint")->text(); };
    const QString scale = "This mouse takes 100 to 9900 DPI: in steps of 50 up to 2500, then of 200. "
                          "A value between steps goes to the step below it.";
    EXPECT_EQ(hint(), scale);
    // 3333 lies between steps, so it goes to the step below it, 3300.
    Type("DPI_edit_1", "3333");
    EXPECT_EQ(Text("DPI_edit_1"), "3300");
    // DPI_edit_1 belongs to the stage the user sees as stage 2.
    EXPECT_EQ(hint(), "3333 DPI is not a step of this mouse: stage 2 has 3300 DPI. " + scale);
    // The note stays while the page refreshes, and goes with the next change.
    Move("DPI_slider_1", 10);
    EXPECT_EQ(hint(), scale);
    Type("DPI_edit_1", "3300");
    EXPECT_EQ(hint(), scale);
    // After the sensor changes, the hint describes its single step of 100.
    UseScale(100, 200, 0x1000);
    EXPECT_EQ(hint(), "This mouse takes 200 to 5000 DPI in steps of 100; a value between steps goes to the step below it.");
}

TEST_F(MouseSettings, TheLastStageOnCannotBeSwitchedOff)
{
    ASSERT_NO_FATAL_FAILURE(OpenMouse());
    // Reads the active stage from the profile, or uses 0 when the page has no profile.
    const int active = Page().State().profile ? static_cast<CMouseProfiledata*>(Page().State().profile.get())->GetActiveStage() : 0;
    auto* activeCheck = Find<QAbstractButton>(("DPI_enable_check_" + std::to_string(active)).c_str());
    EXPECT_FALSE(activeCheck->isEnabled()) << "the stage in use stays on";
    // Every stage except the active one is switched off, which leaves it the last stage on.
    for (int n = 0; n < 6; ++n)
        if (n != active)
            Click(("DPI_enable_check_" + std::to_string(n)).c_str());
    Settle();
    for (int n = 0; n < 6; ++n) {
        EXPECT_EQ(Stage(Product(), n).enabled, n == active ? 1 : 0) << n;
        EXPECT_FALSE(Find<QAbstractButton>(("DPI_enable_check_" + std::to_string(n)).c_str())->isEnabled() && n == active);
    }
    EXPECT_FALSE(activeCheck->isEnabled());
    // One stage back on frees the other checks again.
    const int other = active == 0 ? 1 : 0;
    Click(("DPI_enable_check_" + std::to_string(other)).c_str());
    Settle();
    EXPECT_EQ(Stage(Product(), other).enabled, 1);
    // Once a second stage is on, every check is enabled again except the active stage's.
    for (int n = 0; n < 6; ++n)
        EXPECT_EQ(Find<QAbstractButton>(("DPI_enable_check_" + std::to_string(n)).c_str())->isEnabled(), n != active) << n;
}

TEST_F(MouseSettings, SelectingAStageRewritesEveryStageFromItsSliderAndMakesItActive)
{
    ASSERT_NO_FATAL_FAILURE(OpenMouse());
    for (int n = 0; n < 6; ++n) {
        auto* slider = Find<QSlider>(("DPI_slider_" + std::to_string(n)).c_str());
        // The signal blocker lets the sliders move without writing anything, so any later stage
        // values come only from the select click.
        const QSignalBlocker block(slider);
        slider->setValue(3 * n + 1);
    }
    Click("DPI_select_check_4");
    Settle();
    // Byte 12 of the parameter region holds the selected stage.
    EXPECT_EQ(Product().Memory().At(SimRegion::Params, 12), 4);
    for (int n = 0; n < 6; ++n) {
        EXPECT_EQ(Stage(Product(), n).dpiX, 3 * n + 1) << n;
        EXPECT_EQ(Stage(Product(), n).dpiY, 3 * n + 1) << n;
    }
    // The newly active stage's enable check is disabled, like any stage in use.
    EXPECT_FALSE(Find<QAbstractButton>("DPI_enable_check_4")->isEnabled());
}

TEST_F(MouseSettings, AStageColourComesFromThePickerWithoutTheSevenColourChoice)
{
    ASSERT_NO_FATAL_FAILURE(OpenMouse());
    // The queued colour answers the next picker call, and TakeAsked returns how the picker was
    // asked.
    CColorSelectWnd::QueueAnswer(ColorChoice{qRgb(0x12, 0x34, 0x56), false});
    Click("DPI_color_option_3");
    Settle();
    const auto asked = CColorSelectWnd::TakeAsked();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].hideSevenColor);
    const StoredStage stage = Stage(Product(), 3);
    EXPECT_EQ((std::array{stage.red, stage.green, stage.blue}), (std::array{0x12, 0x34, 0x56}));
    // A cancelled picker changes nothing.
    CColorSelectWnd::QueueAnswer(std::nullopt);
    Click("DPI_color_option_3");
    Settle();
    EXPECT_EQ(Stage(Product(), 3).red, 0x12);
    // Clears the picker's queued answers and records so that they do not reach later tests.
    CColorSelectWnd::ResetTestHooks();
}

TEST_F(MouseSettings, PollingOptionsAndTheStoredStageBeyondTheOptions)
{
    ASSERT_NO_FATAL_FAILURE(OpenMouse(2));
    Click("polling_rate_option_4");
    Settle();
    // Byte 11 of the parameter region holds the polling option.
    EXPECT_EQ(Product().Memory().At(SimRegion::Params, 11), 4);
    // A profile holding stage 5 shows option 0.
    OnModel([](CVarnokUSBDevice& model) {
        auto& mouse = static_cast<CVarnokMouseDevice&>(model);
        MouseSystemRecord system = mouse.Profile().ReadMouseSystem();
        system.reportStage = 5;
        mouse.Profile().WriteMouseSystem(system);
    });
    Settle();
    EXPECT_TRUE(Find<QAbstractButton>("polling_rate_option_0")->isChecked());
    EXPECT_FALSE(Find<QAbstractButton>("polling_rate_option_4")->isChecked());
}

TEST_F(MouseSettings, PointerValuesGoToTheProfileOnlyAndShowTheDesktopsValues)
{
    ASSERT_NO_FATAL_FAILURE(OpenMouse());
    // They are the System page's, beside the factory settings.
    Click("system_Op_tab");
    EXPECT_TRUE(Find<QWidget>("pointer_speed_slider")->isVisible());
    EXPECT_TRUE(Find<QWidget>("default_btn")->isVisible());
    // This window has no link to the desktop's mouse settings: the hint names none.
    EXPECT_FALSE(Find<QLabel>("pointer_hint")->text().contains("link")) << Find<QLabel>("pointer_hint")->text().toStdString();
    // The trace is cleared so that the check below sees only what these pointer changes send.
    Product().Trace().Clear();
    Move("pointer_speed_slider", 9);
    // The factory profile may have either; the click turns it over.
    const bool precise = Find<QAbstractButton>("pointer_precision_check")->isChecked();
    Click("pointer_precision_check");
    Move("scroll_speed_slider", 4);
    Move("double_click_slider", 3);
    Settle();
    EXPECT_EQ(Find<QLabel>("pointer_speed_value")->text(), "20");
    EXPECT_EQ(Find<QLabel>("scroll_speed_value")->text(), "5 lines");
    EXPECT_EQ(Find<QLabel>("double_click_value")->text(), "800 ms");
    Click("scrolls_page_check");
    Settle();
    EXPECT_EQ(Find<QLabel>("scroll_speed_value")->text(), "a page");
    EXPECT_TRUE(Sent(static_cast<uint8_t>(SimCommand::WriteParams)).empty()) << "nothing goes to the mouse";
    const Json::Value profile =
        ReadJsonFile(Folders().GetDeviceDataFolder("mouse") / (WideToUtf8(Page().State().profileId) + ".Json"));
    const Json::Value& system = profile["Device"][0]["SystemStages"];
    // The profile keeps slider positions (9, 4 and 3), not the shown texts, under keys spelled as
    // the file stores them.
    EXPECT_EQ(system["MouseSpeed"].asInt(), 9);
    EXPECT_EQ(system["PointerPrecision"].asInt(), precise ? 0 : 1);
    EXPECT_EQ(system["WheelScorlllinse"].asInt(), 4);
    EXPECT_EQ(system["ScorllPage"].asInt(), 1);
    EXPECT_EQ(system["DoubleClickTime"].asInt(), 3);
}

} // namespace
