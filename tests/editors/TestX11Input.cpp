#include "InputScripts.h"
#include "KeyMacroFixture.h"

#include "editors/keys/KeyAssignmentCodec.h"

#include <QGuiApplication>
#include <QProcess>

#include <functional>

#include <X11/Xlib.h>
#include <dlfcn.h>

// On a real X server (run_x11_tests.sh starts Xvfb): keys typed with xdotool
// go through the windowing system, Qt's native scan codes and, while a macro
// records, the window's active grab; they must give what the key events of
// the offscreen tests give.
namespace {

using X11Input = KeyMacroFixture;
constexpr int kKeyF1 = 1;

bool XdoTool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    return tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

bool TypeKeys(const char* chains)
{
    QStringList arguments{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40")};
    arguments += QString::fromLatin1(chains).split(u' ', Qt::SkipEmptyParts);
    return XdoTool(arguments);
}

// The X server's test keyboard (XTEST) pressing exactly the keys of the
// script, by their X key codes. xdotool presses the left key of a modifier's
// kind along with the right one (Control_L with Control_R), so the right-hand
// modifiers of the scripts go this way.
class TestKeyboard {
public:
    TestKeyboard()
    {
        m_library = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
        if (m_library)
            m_fake = reinterpret_cast<FakeKey>(dlsym(m_library, "XTestFakeKeyEvent"));
        m_display = XOpenDisplay(nullptr);
    }
    ~TestKeyboard()
    {
        if (m_display)
            XCloseDisplay(m_display);
        if (m_library)
            dlclose(m_library);
    }
    bool Usable() const { return m_fake && m_display; }
    void Press(const std::vector<std::pair<int, bool>>& events)
    {
        for (const auto& [row, down] : events)
            m_fake(m_display, NativeScanCode::NativeOfRow(row), down ? True : False, 40);
        XSync(m_display, False);
    }

private:
    using FakeKey = int (*)(Display*, unsigned int, int, unsigned long);
    void* m_library = nullptr;
    FakeKey m_fake = nullptr;
    Display* m_display = nullptr;
};

bool SetLayout(const char* layout)
{
    QProcess tool;
    tool.start(QStringLiteral("setxkbmap"), {QString::fromLatin1(layout)});
    return tool.waitForFinished(10000) && tool.exitCode() == 0;
}

class X11Fixture : public X11Input {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server";
    }
    void FocusKeyField()
    {
        SelectKey(kKeyF1);
        ChoosePage(KeyAssignmentCodec::kKeyboard);
        auto* field = Find<QLineEdit>("keyset_keyboard_text_edit");
        field->setFocus();
        GD_WAIT_TRUE(field->hasFocus());
    }
};

TEST_F(X11Fixture, KeysTypedIntoTheKeyFieldGiveWhatTheSyntheticKeysGive)
{
    ASSERT_NO_FATAL_FAILURE(OpenKeyboard());
    ASSERT_NO_FATAL_FAILURE(Activate());
    for (const CaptureStroke& c : CaptureScript()) {
        SCOPED_TRACE(c.stroke.name);
        ASSERT_NO_FATAL_FAILURE(FocusKeyField());
        ASSERT_TRUE(TypeKeys(c.stroke.xdotool));
        GD_WAIT_TRUE(Find<QLineEdit>("keyset_keyboard_text_edit")->text() == QString::fromLatin1(c.keyText)
                     && ProfileKey(kKeyF1) == c.function);
        EXPECT_TRUE(Find<QAbstractButton>(QStringLiteral("key_ComBox_check_%1").arg(c.option).toLatin1())->isChecked());
        Settle();
    }
    WriteToDevice();
    EXPECT_EQ(DeviceKey(kKeyF1), CaptureScript().back().function);
}

TEST_F(X11Fixture, ARecordingTakesTypedKeysAndClicksAnywhereButNotTheStopClick)
{
    ASSERT_NO_FATAL_FAILURE(OpenMouse());
    ASSERT_NO_FATAL_FAILURE(Activate());
    ASSERT_NO_FATAL_FAILURE(OpenMacroPage());
    // The display's own grab, as the program takes it.
    InputGrab::SetFactory({});
    Macros().Recorder().SetClock({});
    Click("macro_btn_starredio");
    ASSERT_TRUE(Macros().Recording()) << "the X server refused the grab";
    TestKeyboard keyboard;
    if (!keyboard.Usable())
        GTEST_SKIP() << "no XTEST keyboard (libXtst.so.6)";
    for (const Stroke& stroke : RecordingScript())
        keyboard.Press(stroke.events);
    // Typed by xdotool: a plain key, a right click outside the window and a
    // key held long enough to repeat.
    ASSERT_TRUE(TypeKeys("b"));
    ASSERT_TRUE(XdoTool({"mousemove", "1500", "900", "click", "3"}));
    ASSERT_TRUE(XdoTool({"keydown", "a", "sleep", "0.8", "keyup", "a"}));
    QWidget* stop = StopButton();
    const QPoint centre = stop->mapToGlobal(stop->rect().center());
    ASSERT_TRUE(XdoTool({"mousemove", QString::number(centre.x()), QString::number(centre.y()), "click", "1"}));
    GD_WAIT_TRUE(!Macros().Recording());
    Settle();
    std::vector<std::string> expected = RecordedRows();
    for (const char* row : {"10 5 down", "10 5 up", "1 2 down", "1 2 up", "10 4 down", "10 4 up"})
        expected.push_back(row);
    EXPECT_EQ(WithoutDelays(SavedRows(0)), expected);
}

// Whether another program could take the keyboard and the pointer now.
bool DisplayFree()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const Window root = DefaultRootWindow(display);
    const int keyboard = XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    const int pointer =
        XGrabPointer(display, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    if (keyboard == GrabSuccess)
        XUngrabKeyboard(display, CurrentTime);
    if (pointer == GrabSuccess)
        XUngrabPointer(display, CurrentTime);
    XCloseDisplay(display);
    return keyboard == GrabSuccess && pointer == GrabSuccess;
}

struct GrabEndCase {
    const char* name;
    std::function<void(X11Fixture&)> end;
    friend void PrintTo(const GrabEndCase& c, std::ostream* out) { *out << c.name; }
};

class X11GrabEnd : public X11Fixture, public ::testing::WithParamInterface<GrabEndCase> {};

// The display's own grab: whatever ends a recording gives the keyboard and
// the pointer back to every other program.
TEST_P(X11GrabEnd, TheDisplayIsFreeAgainWhenTheRecordingEnds)
{
    ASSERT_NO_FATAL_FAILURE(OpenMouse());
    ASSERT_NO_FATAL_FAILURE(Activate());
    ASSERT_NO_FATAL_FAILURE(OpenMacroPage());
    InputGrab::SetFactory({});
    ASSERT_TRUE(DisplayFree());
    Click("macro_btn_starredio");
    ASSERT_TRUE(Macros().Recording()) << "the X server refused the grab";
    EXPECT_FALSE(DisplayFree()) << "a recording holds the display";
    GetParam().end(*this);
    GD_WAIT_TRUE(!Macros().Recording());
    EXPECT_TRUE(DisplayFree());
    Settle();
}

const GrabEndCase kGrabEndCases[] = {
    {"ProductUnplugged",
     [](X11Fixture& t) {
         t.Sim().Unplug(SimProductKind::Mouse);
         t.Page().Run([](CVarnokUSBDevice& model) { DeviceAttach::Detach(model.ChannelA()); });
     }},
    {"PauseKey", [](X11Fixture&) { ASSERT_TRUE(TypeKeys("Pause")); }},
    {"PageHidden", [](X11Fixture& t) { t.View().Page()->hide(); }},
};

INSTANTIATE_TEST_SUITE_P(Cases, X11GrabEnd, ::testing::ValuesIn(kGrabEndCases),
                         [](const ::testing::TestParamInfo<GrabEndCase>& p) { return std::string(p.param.name); });

TEST_F(X11Fixture, AFrenchLayoutCapturesTheSameKeyPositions)
{
    ASSERT_TRUE(SetLayout("fr"));
    ASSERT_NO_FATAL_FAILURE(OpenKeyboard());
    ASSERT_NO_FATAL_FAILURE(Activate());
    ASSERT_NO_FATAL_FAILURE(FocusKeyField());
    // On AZERTY the letter q lies where QWERTY has its A.
    const bool typed = TypeKeys("q");
    SetLayout("us");
    ASSERT_TRUE(typed);
    GD_WAIT_TRUE(ProfileKey(kKeyF1) == (Triple{0x20, 0x00, 0x04}));
    EXPECT_EQ(Find<QLineEdit>("keyset_keyboard_text_edit")->text(), QStringLiteral("A"));
}

} // namespace
