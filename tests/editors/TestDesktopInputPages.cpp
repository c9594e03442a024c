/*
 * Tests the mouse System page and the keyboard System tab over desktop input stores: a private
 * GNOME settings session driven through gsettings, a KDE store over config files in a temporary
 * folder, and a stub store per desktop kind for the hint texts. Each fixture overrides
 * DesktopStores to give the pages a factory for its store. The pages show the desktop's values
 * when they come into view, apply each slider or check change to the desktop at once, and also
 * keep the positions in the profile's JSON under SystemStages. Desktop-side results are polled
 * with GD_WAIT_TRUE until they appear; the GNOME tests are skipped when the private session
 * reports a problem.
 */
#include "KeyMacroFixture.h"
#include "PrivateSettingsSession.h"
#include "platform/GnomeInputStore.h"
#include "platform/KdeInputStore.h"
#include "profiles/TextConvert.h"
#include "ui/ResourceText.h"
#include "ui/SkinContext.h"

#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QStackedWidget>

#include <fstream>

namespace {

// Reads the whole file as bytes; a missing file yields an empty string.
std::string Read(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Parses gsettings output such as "-0.4"; text with no leading number, like "uint32 29", gives -99
// so a comparison fails instead of throwing.
double Number(const std::string& text)
{
    try {
        return std::stod(text);
    } catch (...) {
        return -99;
    }
}

// The mouse's System page and the keyboard's System tab over a desktop store.
class DesktopPages : public KeyMacroFixture {
protected:
    void OpenMouseSystem()
    {
        ASSERT_NO_FATAL_FAILURE(OpenMouse());
        Click("system_Op_tab");
        Settle();
    }
    void OpenKeyboardSystem()
    {
        ASSERT_NO_FATAL_FAILURE(OpenKeyboard());
        // Index 4 is the System tab of the keyboard's function pages.
        View().ShowFunctionPage(4);
        Settle();
    }
    void Move(const char* name, int value)
    {
        auto* slider = Find<QSlider>(name);
        ASSERT_TRUE(slider) << name;
        // setValue emits valueChanged as a drag would; Settle then lets the page apply it.
        slider->setValue(value);
        Settle();
    }
    int Slider(const char* name) { return Find<QSlider>(name)->value(); }
    bool Checked(const char* name) { return Find<QAbstractButton>(name)->isChecked(); }
    QString Text(const char* name) { return Find<QLabel>(name)->text(); }
    Json::Value Profile(const char* kind)
    {
        // The profile file is named by the current profileId converted to UTF-8 plus ".Json", in
        // the device kind's data folder.
        return ReadJsonFile(Folders().GetDeviceDataFolder(kind) / (WideToUtf8(Page().State().profileId) + ".Json"));
    }
    // A second profile, made from the factory's, becomes the page's.
    void SwitchToNewProfile()
    {
        Click("profile_fun_spread_btn");
        Click("device_add_btn");
        auto* combo = Find<QComboBox>("device_profile_combo");
        // The combo must hold the factory profile plus the new one before index 1 can be chosen.
        GD_WAIT_TRUE(combo->count() == 2);
        combo->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, so the signal the page listens for is emitted
        // by hand.
        Q_EMIT combo->activated(1);
        GD_WAIT_TRUE(Page().State().selectedProfile == 1);
        Settle();
    }
};

// ---------------------------------------------------------------- GNOME

class GnomePages : public DesktopPages {
protected:
    void SetUp() override
    {
        // Without a working private session the GNOME cases cannot read or write settings, so they
        // are skipped with its reason.
        if (!PrivateSettingsSession::Instance().Problem().empty())
            GTEST_SKIP() << PrivateSettingsSession::Instance().Problem();
    }
    DesktopInputSettings::StoreMaker DesktopStores() const override
    {
        return [] { return std::unique_ptr<DesktopInputStore>(GnomeInputStore::Open()); };
    }
    // Get takes "schema key" and Set takes "schema key value" as one string, both run inside the
    // private session.
    static std::string Get(const std::string& schemaKey) { return PrivateSettingsSession::Gsettings("get " + schemaKey); }
    static void Set(const std::string& schemaKeyValue)
    {
        PrivateSettingsSession::Gsettings("set " + schemaKeyValue);
    }
};

TEST_F(GnomePages, ThePointerPageShowsGnomesValuesAndChangesThemAtOnce)
{
    // Values between the sliders' steps: the sliders go to the nearest, the labels say GNOME's own.
    Set("org.gnome.desktop.peripherals.mouse speed 0.3");
    Set("org.gnome.desktop.peripherals.mouse accel-profile flat");
    Set("org.gnome.desktop.peripherals.mouse double-click 720");
    ASSERT_NO_FATAL_FAILURE(OpenMouseSystem());
    // GNOME speed 0.3 shows as 13 on the label while the slider sits between steps 5 and 6; the
    // flat profile unchecks precision, and 720 ms lands on double-click step 4.
    GD_WAIT_TRUE(Text("pointer_speed_value") == "13");
    EXPECT_NEAR(Slider("pointer_speed_slider"), 5.5, 0.5);
    EXPECT_FALSE(Checked("pointer_precision_check"));
    EXPECT_EQ(Slider("double_click_slider"), 4);
    EXPECT_EQ(Text("double_click_value"), "720 ms");
    EXPECT_TRUE(Text("pointer_hint").contains("GNOME has no wheel setting")) << Text("pointer_hint").toStdString();

    // Step 2 reads 6 on the label and writes speed -0.4; double-click step 8 writes 300.
    Move("pointer_speed_slider", 2);
    EXPECT_EQ(Text("pointer_speed_value"), "6");
    GD_WAIT_TRUE(Number(Get("org.gnome.desktop.peripherals.mouse speed")) == -0.4);
    Click("pointer_precision_check");
    GD_WAIT_TRUE(Get("org.gnome.desktop.peripherals.mouse accel-profile") == "'adaptive'");
    Move("double_click_slider", 8);
    GD_WAIT_TRUE(Get("org.gnome.desktop.peripherals.mouse double-click") == "300");
    // GNOME has no wheel setting, so the scroll slider is kept only in the profile.
    Move("scroll_speed_slider", 9);
    // Kept as the page always kept them.
    const Json::Value system = Profile("mouse")["Device"][0]["SystemStages"];
    EXPECT_EQ(system["MouseSpeed"].asInt(), 2);
    EXPECT_EQ(system["PointerPrecision"].asInt(), 1);
    EXPECT_EQ(system["DoubleClickTime"].asInt(), 8);
    EXPECT_EQ(system["WheelScorlllinse"].asInt(), 9);

    // Another profile changes neither GNOME nor the values GNOME has on the page.
    ASSERT_NO_FATAL_FAILURE(SwitchToNewProfile());
    // A new profile shows GNOME's current values, not the factory's, and writes nothing to GNOME.
    EXPECT_EQ(Slider("pointer_speed_slider"), 2);
    EXPECT_TRUE(Checked("pointer_precision_check"));
    EXPECT_EQ(Slider("double_click_slider"), 8);
    EXPECT_EQ(Number(Get("org.gnome.desktop.peripherals.mouse speed")), -0.4);
    EXPECT_EQ(Get("org.gnome.desktop.peripherals.mouse double-click"), "300");

    // The page shows GNOME's values again each time it comes into view.
    Set("org.gnome.desktop.peripherals.mouse speed 1.0");
    // Switching tabs away and back makes the page read GNOME again, and speed 1.0 moves the slider
    // to step 9.
    Click("key_Op_tab");
    Click("system_Op_tab");
    GD_WAIT_TRUE(Slider("pointer_speed_slider") == 9);
}

TEST_F(GnomePages, TheKeyboardsRepeatRowsShowGnomesValuesAndChangeThemAtOnce)
{
    Set("org.gnome.desktop.peripherals.keyboard repeat-interval 50");
    Set("org.gnome.desktop.peripherals.keyboard delay 750");
    ASSERT_NO_FATAL_FAILURE(OpenKeyboardSystem());
    // 20 repeats a second.
    GD_WAIT_TRUE(Slider("repeat_rate_slider") == 55);
    EXPECT_TRUE(Checked("repeat_delay_check_2"));
    EXPECT_EQ(Text("repeat_rate_value"), "20 a second");
    EXPECT_EQ(Text("repeat_delay_time_label1"), "Repeat delay: 750 ms");
    EXPECT_TRUE(Find<QLabel>("repeat_hint")->isVisible());
    EXPECT_TRUE(Text("repeat_hint").contains("GNOME's own keyboard settings")) << Text("repeat_hint").toStdString();

    Move("repeat_rate_slider", 100);
    EXPECT_EQ(Text("repeat_rate_value"), "35 a second");
    // Position 100 is 35 a second, written as an interval of 29 ms (1000 / 35 rounded); gsettings
    // prints the value with its uint32 type.
    GD_WAIT_TRUE(Get("org.gnome.desktop.peripherals.keyboard repeat-interval") == "uint32 29");
    Click("repeat_delay_check_0");
    Settle();
    GD_WAIT_TRUE(Get("org.gnome.desktop.peripherals.keyboard delay") == "uint32 250");
    EXPECT_EQ(Text("repeat_delay_time_label1"), "Repeat delay: 250 ms");
    const Json::Value system = Profile("keyboard")["Device"][0]["SystemStages"];
    EXPECT_EQ(system["Repeat"].asInt(), 100);
    EXPECT_EQ(system["RepeatDelay"].asInt(), 0);

    ASSERT_NO_FATAL_FAILURE(SwitchToNewProfile());
    EXPECT_EQ(Slider("repeat_rate_slider"), 100);
    EXPECT_TRUE(Checked("repeat_delay_check_0"));
    EXPECT_EQ(Get("org.gnome.desktop.peripherals.keyboard delay"), "uint32 250");
}

// ---------------------------------------------------------------- KDE

class KdePages : public DesktopPages {
protected:
    DesktopInputSettings::StoreMaker DesktopStores() const override
    {
        return [folder = kde.Path()] { return std::unique_ptr<DesktopInputStore>(new KdeInputStore(folder, nullptr)); };
    }
    TempFolder kde{"gd-kde-pages"};
};

TEST_F(KdePages, ThePointerPageShowsPlasmasValuesAndWritesTheFilesItsPanelReads)
{
    // An acceleration of -0.6 shows at speed step 1, 5 wheel lines at scroll step 4 and a 500 ms
    // interval at double-click step 6.
    std::ofstream(kde / "kcminputrc") << "[Mouse]\ncursorTheme=breeze_cursors\nXLbInptPointerAcceleration=-0.6\n";
    std::ofstream(kde / "kdeglobals") << "[KDE]\nWheelScrollLines=5\nDoubleClickInterval=500\n";
    ASSERT_NO_FATAL_FAILURE(OpenMouseSystem());
    GD_WAIT_TRUE(Slider("pointer_speed_slider") == 1);
    EXPECT_EQ(Slider("scroll_speed_slider"), 4);
    EXPECT_EQ(Slider("double_click_slider"), 6);
    EXPECT_TRUE(Text("pointer_hint").contains("Plasma has no page-at-a-time scrolling")) << Text("pointer_hint").toStdString();

    Move("pointer_speed_slider", 9);
    Move("scroll_speed_slider", 2);
    Click("scrolls_page_check");
    Settle();
    GD_WAIT_TRUE(Read(kde / "kdeglobals").find("WheelScrollLines=3") != std::string::npos);
    // The cursorTheme line is kept while the acceleration is rewritten to 1 for speed step 9.
    GD_WAIT_TRUE(Read(kde / "kcminputrc") == "[Mouse]\ncursorTheme=breeze_cursors\nXLbInptPointerAcceleration=1\n");
    // Page scrolling is not Plasma's: kept in the profile, the lines left as they were.
    EXPECT_EQ(Profile("mouse")["Device"][0]["SystemStages"]["ScorllPage"].asInt(), 1);
    // Scroll step 2 writes 3 wheel lines, and DoubleClickInterval is left as it was.
    EXPECT_EQ(Read(kde / "kdeglobals"), "[KDE]\nWheelScrollLines=3\nDoubleClickInterval=500\n");
}

TEST_F(KdePages, AChangePlasmaDoesNotTakeIsSaidOnThePage)
{
    // The "[$i]" suffix marks the key immutable in KDE config files, so Plasma keeps the 600 ms
    // delay.
    std::ofstream(kde / "kcminputrc") << "[Keyboard]\nRepeatDelay[$i]=600\n";
    ASSERT_NO_FATAL_FAILURE(OpenKeyboardSystem());
    GD_WAIT_TRUE(Checked("repeat_delay_check_1"));
    EXPECT_EQ(Text("repeat_delay_time_label1"), "Repeat delay: 600 ms");
    // The change does not reach the file; the hint says it did not take and why, while the profile
    // still records step 3.
    Click("repeat_delay_check_3");
    Settle();
    GD_WAIT_TRUE(Text("repeat_hint").contains("did not take"));
    EXPECT_TRUE(Text("repeat_hint").contains("RepeatDelay is locked")) << Text("repeat_hint").toStdString();
    EXPECT_EQ(Read(kde / "kcminputrc"), "[Keyboard]\nRepeatDelay[$i]=600\n");
    EXPECT_EQ(Profile("keyboard")["Device"][0]["SystemStages"]["RepeatDelay"].asInt(), 3);
}

// ---------------------------------------------------------------- every desktop's hint

// A desktop of a kind with nothing in it: the hints by kind.
struct KindOnly : DesktopInputStore {
    explicit KindOnly(DesktopKind k) : kind(k) {}
    DesktopInputInfo Info() const override { return {kind, kAblePointerSpeed | kAbleRepeatRate}; }
    PointerValues ReadPointer() override { return {}; }
    KeyRepeatValues ReadKeyRepeat() override { return {}; }
    std::string ApplyPointer(const PointerValues&) override { return {}; }
    std::string ApplyKeyRepeat(const KeyRepeatValues&) override { return {}; }
    DesktopKind kind;
};

class HintPages : public DesktopPages {
protected:
    DesktopInputSettings::StoreMaker DesktopStores() const override
    {
        // DesktopKind::None makes the factory return null, so the pages run with no desktop store.
        return [k = kind]() -> std::unique_ptr<DesktopInputStore> {
            if (k == DesktopKind::None)
                return nullptr;
            return std::make_unique<KindOnly>(k);
        };
    }
    DesktopKind kind = DesktopKind::None;
};

TEST_F(HintPages, EachPageSaysWhatTheDesktopTakesAndWithoutOneWhatItSaidBefore)
{
    struct Case {
        DesktopKind kind;
        const char* pointerHint;  // a part of it
        const char* repeatHint;   // none: hidden
    };
    // Without a desktop the pointer hint says the values are kept in the profile and the repeat
    // hint is hidden (a null repeatHint).
    const Case cases[] = {
        {DesktopKind::None, "These values are kept in the profile.", nullptr},
        {DesktopKind::Gnome, "GNOME's own mouse settings", "GNOME's own keyboard settings"},
        {DesktopKind::Kde, "Plasma's own mouse settings", "Plasma's own keyboard settings"},
        {DesktopKind::X11, "the X server's pointer acceleration", "The repeat rate and delay are the X server's"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        kind = c.kind;
        ASSERT_NO_FATAL_FAILURE(OpenMouseSystem());
        GD_WAIT_TRUE(Text("pointer_hint").contains(c.pointerHint));
        // TearDown is called by hand between openings, as each case opens both pages within one
        // test.
        TearDown();
        ASSERT_NO_FATAL_FAILURE(OpenKeyboardSystem());
        if (c.repeatHint) {
            GD_WAIT_TRUE(Find<QLabel>("repeat_hint")->isVisible() && Text("repeat_hint").contains(c.repeatHint));
        } else {
            // There is nothing to wait for when the hint stays hidden, so a short fixed wait gives
            // the page time to show it before checking.
            QTest::qWait(100);
            EXPECT_FALSE(Find<QLabel>("repeat_hint")->isVisible());
        }
        TearDown();
    }
}

// ---------------------------------------------------------------- names

// Every control a user reaches on the two pages has a name a screen reader says.
TEST_F(HintPages, EveryControlOfThePagesHasAnAccessibleName)
{
    kind = DesktopKind::Gnome;
    const auto unnamed = [this](const char* inside) {
        // The texts as the window gives them to its pages.
        ResourceText::Retranslate(Window(), SkinContext::Instance().Texts());
        // The page of the tab the control is on.
        QWidget* page = Find<QWidget>(inside);
        // Walks up from a known control to the widget held directly by a QStackedWidget, the page
        // of its tab.
        while (page && page->parentWidget() && !qobject_cast<QStackedWidget*>(page->parentWidget()))
            page = page->parentWidget();
        QStringList missing;
        for (QWidget* control : page->findChildren<QWidget*>()) {
            // Only sliders, buttons and line edits visible on that page count; a button's own text
            // serves as its name, and the result lists the object names lacking one, empty when
            // none do.
            const bool reached = qobject_cast<QAbstractSlider*>(control) || qobject_cast<QAbstractButton*>(control) ||
                                 qobject_cast<QLineEdit*>(control);
            if (!reached || !control->isVisibleTo(page))
                continue;
            const auto* button = qobject_cast<QAbstractButton*>(control);
            if (control->accessibleName().isEmpty() && (!button || button->text().isEmpty()))
                missing << control->objectName();
        }
        return missing.join(u' ').toStdString();
    };
    ASSERT_NO_FATAL_FAILURE(OpenMouseSystem());
    EXPECT_EQ(unnamed("pointer_speed_slider"), "");
    TearDown();
    ASSERT_NO_FATAL_FAILURE(OpenKeyboardSystem());
    EXPECT_EQ(unnamed("repeat_rate_slider"), "");
}

} // namespace
