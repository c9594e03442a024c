/*
 * Unit tests of shell pieces built without the main window: which control FirstFocus picks when a
 * window activates, IdleHeapTrim giving freed heap back to the system, the MainWindowDpi rules,
 * NotifyDispatch routing by name and prefix, AppOptions command-line parsing, DisplayCheck on the
 * environment, and UiStallMeter's beats and gaps. Most tests walk a table of cases in a loop and
 * put the case in the failure message, so one run reports each case that fails. FocusWindow and
 * the heap helpers are fixtures used only by the tests that follow them.
 */
#include "shell/AppOptions.h"
#include "shell/DisplayCheck.h"
#include "shell/FirstFocus.h"
#include "shell/NotifyDispatch.h"
#include "shell/MainWindowDpi.h"
#include "shell/app/IdleHeapTrim.h"
#include "shell/bench/UiStallMeter.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

// A window whose Tab order starts with a switch a stray Enter would turn off,
// then the product's selector button and a page with a label and a field.
struct FocusWindow {
    // Declared first, so it exists when the widgets below are given it as parent, and it is
    // destroyed last, deleting the children it owns.
    QWidget window;
    QCheckBox* lighting = new QCheckBox(QStringLiteral("Lighting: on"), &window);
    QPushButton* selector = new QPushButton(QStringLiteral("Mouse"), &window);
    QWidget* page = new QWidget(&window);
    QLabel* caption = new QLabel(QStringLiteral("Effect"), page);
    // Comes before `field` in the Tab order but is hidden in the constructor, so the page's first
    // Tab stop is `field`.
    QLineEdit* hidden = new QLineEdit(page);
    QLineEdit* field = new QLineEdit(page);

    FocusWindow()
    {
        hidden->hide();
        window.show();
    }
    QWidget* ActivatedFocus()
    {
        // A synthetic WindowActivate makes the first-focus choice run without waiting for the
        // platform to activate the window; the window's focus widget is then the result.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&window, &activate);
        return window.focusWidget();
    }
};

TEST(FirstFocus, TheSelectorElseThePagesFirstControlNeverTheFirstOfTheTabOrder)
{
    struct Case {
        const char* what;
        bool selectorShown;
        bool withPage;
        bool pageShown;
        // Used as an index into `expected` below: Selector 0, Field 1, Nothing 2, which maps to no
        // focus.
        enum { Selector, Field, Nothing } expected;
    };
    const Case cases[] = {
        {"the selector shows", true, true, true, Case::Selector},
        {"no selector: the page's first Tab stop", false, true, true, Case::Field},
        {"no selector, no page shown", false, true, false, Case::Nothing},
        {"no selector, no page given", false, false, true, Case::Nothing},
    };
    for (const Case& c : cases) {
        // A fresh window for each case, so focus left by one case cannot carry into the next.
        FocusWindow w;
        w.selector->setVisible(c.selectorShown);
        w.page->setVisible(c.pageShown);
        new FirstFocus(&w.window, [&w] { return w.selector; },
                       c.withPage ? std::function<QWidget*()>([&w] { return w.page; }) : std::function<QWidget*()>());
        QWidget* const expected[] = {w.selector, w.field, nullptr};
        EXPECT_EQ(w.ActivatedFocus(), expected[c.expected]) << c.what;
    }
}

long ResidentKb()
{
    // Returns -1 if the file cannot be opened or has no VmRSS line.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

void RunFor(int ms)
{
    // A local loop that quits after `ms` ms, so timers and posted events run while the test waits.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// 48 MB in small blocks, freed but for the last: the heap cannot shrink from
// its top and keeps the freed pages resident.
std::unique_ptr<char[]> FreedHeapBelowALiveBlock()
{
    std::vector<std::unique_ptr<char[]>> blocks;
    // 48 × 1024 blocks of 1000 bytes are 49,152,000 bytes, about 48,000 KB; each block is filled
    // so its pages are really resident.
    for (int i = 0; i < 48 * 1024; ++i) {
        blocks.push_back(std::make_unique<char[]>(1000));
        std::fill_n(blocks.back().get(), 1000, static_cast<char>(i));
    }
    // Allocated after the others and returned alive, while the vector frees every other block when
    // the function returns.
    std::unique_ptr<char[]> last = std::make_unique<char[]>(1000);
    return last;
}

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
TEST(IdleHeapTrim, FreedHeapGoesBackAfterTheFirstShowAndAtEachHide)
{
    QWidget window;
    new IdleHeapTrim(window);
    // The checks compare against half of this, 24,000 KB, which leaves room for noise in the
    // resident size.
    constexpr long kFreedKb = 48 * 1000;
    // Nothing is given back before the window shows.
    const auto first = FreedHeapBelowALiveBlock();
    const long held = ResidentKb();
    RunFor(50);
    // Before the window shows, the freed heap must still count as resident.
    EXPECT_GT(ResidentKb(), held - kFreedKb / 2);

    window.show();
    RunFor(50);
    EXPECT_GT(ResidentKb(), held - kFreedKb / 2) << "not yet: the page on view is still being built";
    // After the trim's delay from the show plus 200 ms, more than half the freed heap must be
    // gone.
    RunFor(IdleHeapTrim::kAfterShownMs + 200);
    EXPECT_LT(ResidentKb(), held - kFreedKb / 2);

    const auto second = FreedHeapBelowALiveBlock();
    const long again = ResidentKb();
    window.hide();
    RunFor(50);
    // Hiding gives the heap back within 50 ms, without the delay that follows the first show.
    EXPECT_LT(ResidentKb(), again - kFreedKb / 2);
}
#endif

TEST(MainWindowDpi, MonitorRule)
{
    struct Case {
        int width, height, dpi;
    };
    // The cases fit 144 for more than 1500 wide and more than 960 high, else 96; the pairs around
    // 1501 × 960 fix both edges.
    for (const Case& c : {Case{1920, 1080, 144}, Case{1500, 1000, 96}, Case{1501, 961, 144}, Case{1501, 960, 96},
                          Case{2560, 1440, 144}, Case{1280, 1024, 96}, Case{3840, 900, 96}})
        EXPECT_EQ(MainWindowDpi::ForMonitor(c.width, c.height), c.dpi) << c.width << "x" << c.height;
}

TEST(MainWindowDpi, OnlyTheAllowedValuesAreUsed)
{
    // The accepted values are the multiples of 24 from 48 to 192; any other value, zero and
    // negatives included, becomes 96.
    for (int dpi : {48, 72, 96, 120, 144, 168, 192})
        EXPECT_EQ(MainWindowDpi::Checked(dpi), dpi);
    for (int dpi : {0, 95, 100, 240, -96})
        EXPECT_EQ(MainWindowDpi::Checked(dpi), 96) << dpi;
}

TEST(NotifyDispatch, NameRowsBeatPrefixRowsAndNamesIgnoreCase)
{
    NotifyDispatch dispatch;
    QString ran;
    int index = -1;
    dispatch.On("click", "key_butt_keysave", [&](const Notification&) { ran = "name"; });
    dispatch.OnPrefix("click", "key_", [&](int i, const Notification&) {
        ran = "prefix";
        index = i;
    });
    // The prefix is matched without regard to case, and the number after it is handed to the
    // handler as the index.
    EXPECT_TRUE(dispatch.Dispatch({"click", "KEY_12", nullptr, 0, 0}));
    EXPECT_EQ(ran, "prefix");
    EXPECT_EQ(index, 12);
    // Although this name also starts with "key_", the row for the exact name is chosen.
    EXPECT_TRUE(dispatch.Dispatch({"click", "Key_Butt_KeySave", nullptr, 0, 0}));
    EXPECT_EQ(ran, "name");
    // Another type, a name without a number, an unknown name: no row.
    EXPECT_FALSE(dispatch.Dispatch({"selectchanged", "key_3", nullptr, 0, 0}));
    // A prefix with no number after it matches no row.
    EXPECT_FALSE(dispatch.Dispatch({"click", "key_", nullptr, 0, 0}));
    EXPECT_FALSE(dispatch.Dispatch({"click", "closebtn", nullptr, 0, 0}));
}

TEST(AppOptions, CommandLine)
{
    struct Case {
        QStringList args;
        bool ok;
        QString simulate;
        QString dataRoot;
        bool demo;
        QString screenshots;
        // The defaults let the short cases leave these fields out.
        QString qtPlatform = {};
        uint32_t latencyMs = 0;
        std::vector<uint8_t> faultCommands = {};
        QString simControl = {};
        bool sdkServer = false;
        std::optional<uint16_t> sdkServerPort = std::nullopt;
    };
    // Every --demo case expects `simulate` to be this full list.
    const QString all = QString::fromLatin1(AppOptions::kDemoProducts);
    for (const Case& c : {Case{{}, true, "", "", false, ""},
                          Case{{"--simulate", "mouse,keyboard", "--data-root", "/tmp/x"}, true, "mouse,keyboard", "/tmp/x", false, ""},
                          Case{{"--demo", "--trace"}, true, all, "", true, ""},
                          Case{{"--demo", "--simulate", "mouse"}, false, "", "", false, ""},
                          Case{{"--demo", "--screenshots", "/tmp/s"}, true, all, "", true, "/tmp/s"},
                          Case{{"--screenshots"}, false, "", "", false, ""},
                          Case{{"--simulate"}, false, "", "", false, ""},
                          Case{{"--bogus"}, false, "", "", false, ""},
                          // Qt's own options are left to Qt, with their values
                          Case{{"-platform", "offscreen", "--demo"}, true, all, "", true, "", "offscreen"},
                          Case{{"--platform", "xcb", "-style", "fusion", "-reverse"}, true, "", "", false, "", "xcb"},
                          Case{{"--demo", "-style"}, false, "", "", false, ""},
                          Case{{"-bogus"}, false, "", "", false, ""},
                          // the emulator's slow link, on emulated products only
                          Case{{"--demo", "--sim-latency", "20", "--sim-fault", "CMD_LINK_STATUS:1000:none",
                                "--sim-fault", "0x03:1:0xFF"},
                               true, all, "", true, "", "", 20, {0xAA, 0x03}},
                          Case{{"--simulate", "mouse", "--sim-latency", "abc"}, false, "", "", false, ""},
                          Case{{"--simulate", "mouse", "--sim-latency", "-5"}, false, "", "", false, ""},
                          Case{{"--demo", "--sim-fault", "CMD_NOPE:1:none"}, false, "", "", false, ""},
                          Case{{"--demo", "--sim-fault"}, false, "", "", false, ""},
                          Case{{"--sim-latency", "20"}, false, "", "", false, ""},
                          // plug and unplug requests from outside, for emulated products only
                          Case{{"--demo", "--sim-control", "/tmp/c"}, true, all, "", true, "", "", 0, {}, "/tmp/c"},
                          Case{{"--sim-control", "/tmp/c"}, false, "", "", false, ""},
                          // the lighting server for one run, on the settings' port or the one given
                          Case{{"--sdk-server"}, true, "", "", false, "", "", 0, {}, "", true},
                          Case{{"--demo", "--sdk-server=6800"}, true, all, "", true, "", "", 0, {}, "", true, 6800},
                          Case{{"--sdk-server=0"}, false, "", "", false, ""},
                          Case{{"--sdk-server=70000"}, false, "", "", false, ""},
                          Case{{"--sdk-server=port"}, false, "", "", false, ""}}) {
        QString error;
        const auto options = AppOptions::Parse(c.args, &error);
        // The arguments are printed so the failing case can be told apart.
        ASSERT_EQ(options.has_value(), c.ok) << c.args.join(' ').toStdString();
        if (!options) {
            // A rejected command line must always come with an error text; the fields are not
            // checked then.
            EXPECT_FALSE(error.isEmpty());
            continue;
        }
        EXPECT_EQ(options->simulate, c.simulate);
        EXPECT_EQ(options->dataRoot, c.dataRoot);
        EXPECT_EQ(options->demo, c.demo);
        EXPECT_EQ(options->screenshots, c.screenshots);
        EXPECT_EQ(options->qtPlatform, c.qtPlatform);
        EXPECT_EQ(options->simLatencyMs, c.latencyMs);
        std::vector<uint8_t> faultCommands;
        for (const SimFault& fault : options->simFaults)
            faultCommands.push_back(fault.command);
        // Faults are compared by command byte, in the order given, whether a name or a hex number
        // was written.
        EXPECT_EQ(faultCommands, c.faultCommands);
        EXPECT_EQ(options->simControl, c.simControl);
        EXPECT_EQ(options->sdkServer, c.sdkServer);
        EXPECT_EQ(options->sdkServerPort, c.sdkServerPort);
    }
}

TEST(DisplayCheck, AnyDisplayOrQtPlatformWillDoAndNoneIsSaidInWords)
{
    struct Case {
        const char* name;
        const char* value;
        bool ok;
    };
    for (const Case& c : {Case{nullptr, nullptr, false}, Case{"DISPLAY", ":0", true},
                          Case{"WAYLAND_DISPLAY", "wayland-0", true}, Case{"QT_QPA_PLATFORM", "offscreen", true},
                          Case{"DISPLAY", "", false}, Case{"HOME", "/root", false}}) {
        // An empty environment for each case, so only the one variable given is seen.
        QProcessEnvironment environment;
        if (c.name)
            environment.insert(QString::fromLatin1(c.name), QString::fromLatin1(c.value));
        const QString problem = DisplayCheck::Problem(environment);
        EXPECT_EQ(problem.isEmpty(), c.ok) << (c.name ? c.name : "nothing");
        if (!c.ok) {
            EXPECT_TRUE(problem.contains(QStringLiteral("no display"))) << problem.toStdString();
        }
    }
    // A platform given apart from the environment is enough even with an empty one.
    EXPECT_TRUE(DisplayCheck::Problem({}, QStringLiteral("offscreen")).isEmpty());
}

TEST(UiStallMeter, AStallShowsAsALongGapAndMissedBeatsAndANestedLoopIsCountedApart)
{
    UiStallMeter meter;
    // A handler that keeps the thread: the gap still open counts.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // The gap still open when Take is called is counted, so a stall shows without a beat after it.
    const UiStallMeter::Figures stalled = meter.Take();
    EXPECT_GE(stalled.longestGapMs, 150.0);
    EXPECT_GE(stalled.missedBeats, 14u);

    // Beats from the thread's own loop are plain; those that come while a
    // handler waits in a loop of its own are told apart.
    UiStallMeter::Figures plain;
    UiStallMeter::Figures waited;
    QEventLoop own;
    // Its result is dropped, so `plain` covers only the next 100 ms of the loop.
    QTimer::singleShot(0, &own, [&] { meter.Take(); });
    QTimer::singleShot(100, &own, [&] {
        plain = meter.Take();
        QEventLoop nested;
        QTimer::singleShot(200, &nested, &QEventLoop::quit);
        // A 200 ms nested loop inside a handler, like a modal window's.
        nested.exec();
        waited = meter.Take();
        own.quit();
    });
    own.exec();
    EXPECT_GT(plain.beats, 0u);
    EXPECT_EQ(plain.nestedBeats, 0u);
    EXPECT_GT(waited.nestedBeats, 0u);
    // Every beat between the two Takes came while the nested loop ran, so all of them count as
    // nested.
    EXPECT_EQ(waited.nestedBeats, waited.beats);
}

} // namespace
