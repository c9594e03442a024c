/*
 * Checks that the main window follows a desktop notification area that can appear, vanish and come
 * back while the window runs. TrayHost runs a Python script from the source tree as a tray owner
 * on the test's X server and keeps its merged output, counting each "dock" line the script prints.
 * TrayTest points the XDG config and data folders at temporary ones, registers the shell controls
 * once per process and loads the test skin before building a CMainWnd over a simulated HID backend
 * with no products. The last test drives TrayHostWatcher on its own by claiming and dropping its
 * watcher service name on the session bus.
 */
#include "GuiWait.h"
#include "TempFolder.h"

#include "profiles/DataFolders.h"
#include "shell/MainWnd.h"
#include "shell/ShellControls.h"
#include "shell/TrayHostWatcher.h"
#include "sim/SimHidBackend.h"
#include "ui/ControlFinder.h"
#include "ui/Dialogs.h"
#include "ui/SkinContext.h"

#include <QAbstractButton>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

QString SourceFolder()
{
    const char* source = std::getenv("GD_SOURCE_DIR");
    // GD_SOURCE_DIR is used only when it is set and non-empty; otherwise the compiled-in
    // GD_SOURCE_TREE path locates the script.
    return QString::fromLocal8Bit(source && *source ? source : GD_SOURCE_TREE);
}

// A notification area on the test's X server: the benchmarks' stand-in,
// which reports every icon that asks to dock.
class TrayHost {
public:
    ~TrayHost() { Stop(); }

    void Start()
    {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral("python3"), {SourceFolder() + QStringLiteral("/bench/tray_owner.py")});
        // Returns only once the script has printed its readiness line, so no test looks for the
        // tray before it exists.
        GD_WAIT_TRUE(Output().contains("tray ready"));
    }
    // Ends it as a crash or a restart of the panel would.
    void Stop()
    {
        // A process that already ended or never started is left alone, so the destructor can run
        // after an explicit Stop.
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
    // Counts each newline followed by "dock ", so a dock line is seen only when some output
    // precedes it on an earlier line.
    int Docks() { return static_cast<int>(Output().count("\ndock ")); }

private:
    QByteArray Output()
    {
        // readAll drains only what arrived since the last call, so the text is accumulated and
        // each call returns everything seen so far; Docks therefore counts from the start every
        // time.
        m_output += m_process.readAll();
        return m_output;
    }

    QProcess m_process;
    QByteArray m_output;
};

// The main window following the desktop's notification area, with no product.
struct TrayTest : ::testing::Test {
    TempFolder data{"gd-tray-data"};
    TempFolder config{"gd-tray-config"};
    std::unique_ptr<SimHidBackend> sim;
    std::unique_ptr<CMainWnd> window;

    // The XDG variables are set before the window is built, so its settings and data land in this
    // test's temporary folders.
    TrayTest()
    {
        ::setenv("XDG_CONFIG_HOME", config.PathText().c_str(), 1);
        ::setenv("XDG_DATA_HOME", data.PathText().c_str(), 1);
        Dialogs::ResetTestHooks();
        // The function-local static runs RegisterShellControls once per process, although every
        // test builds a new fixture.
        static const bool registered = [] {
            RegisterShellControls();
            return true;
        }();
        (void)registered;
        SkinContext& skin = SkinContext::Instance();
        EXPECT_TRUE(skin.SetSkinFolder(QStringLiteral(GD_TEST_SKIN)));
    }
    ~TrayTest() override
    {
        // Shutdown runs only when StartWindow got far enough to create the window.
        if (window)
            window->Shutdown();
    }

    void StartWindow()
    {
        sim = std::make_unique<SimHidBackend>(std::vector<SimProductKind>{});
        window = std::make_unique<CMainWnd>(*sim, CMainWnd::Options{CDataFolders(data.Path()), std::nullopt});
        QString error;
        ASSERT_TRUE(window->Build(&error)) << error.toStdString();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void ClickClose()
    {
        auto* close = FindControlAs<QAbstractButton>(window.get(), u"closebtn");
        ASSERT_TRUE(close);
        close->click();
    }
};

TEST_F(TrayTest, ATrayThatComesLaterGetsTheIconAndThenTheCloseButtonHidesToIt)
{
    ASSERT_NO_FATAL_FAILURE(StartWindow());
    // Without a tray the close button minimises, and the window must stay visible so it can still
    // be reached.
    EXPECT_FALSE(window->TrayAvailable());
    // No tray: the close button minimises, so the window stays reachable.
    ASSERT_NO_FATAL_FAILURE(ClickClose());
    GD_WAIT_TRUE(window->isMinimized());
    EXPECT_TRUE(window->isVisible());
    // The window is restored so that the later close click starts from a normal, shown state.
    window->showNormal();

    TrayHost tray;
    ASSERT_NO_FATAL_FAILURE(tray.Start());
    GD_WAIT_TRUE(window->TrayAvailable());
    GD_WAIT_TRUE(tray.Docks() == 1);
    ASSERT_NO_FATAL_FAILURE(ClickClose());
    // With a tray present, close hides the window instead of minimising it.
    GD_WAIT_TRUE(!window->isVisible());
}

TEST_F(TrayTest, ATrayThatGoesAwayGivesTheHiddenWindowBackAndALaterOneTheIconAgain)
{
    auto tray = std::make_unique<TrayHost>();
    ASSERT_NO_FATAL_FAILURE(tray->Start());
    // Here the tray exists before the window is built, so TrayAvailable is expected to be true at
    // once, without waiting.
    ASSERT_NO_FATAL_FAILURE(StartWindow());
    EXPECT_TRUE(window->TrayAvailable());
    GD_WAIT_TRUE(tray->Docks() == 1);
    ASSERT_NO_FATAL_FAILURE(ClickClose());
    GD_WAIT_TRUE(!window->isVisible());

    // Ending the tray process must make the window drop the tray and come back visible but
    // minimised.
    tray->Stop();
    GD_WAIT_TRUE(!window->TrayAvailable());
    GD_WAIT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isMinimized());

    // A new TrayHost has its own output, so its dock count starts again from zero.
    auto next = std::make_unique<TrayHost>();
    ASSERT_NO_FATAL_FAILURE(next->Start());
    GD_WAIT_TRUE(window->TrayAvailable());
    GD_WAIT_TRUE(next->Docks() == 1);
}

TEST(TrayHostWatcher, FollowsTheStatusNotifierWatcherOnTheSessionBus)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected());
    const QString service = QString::fromLatin1(TrayHostWatcher::kWatcherService);
    // Holding the watcher service name on the session bus lets the test make a tray appear and
    // disappear without running one.
    ASSERT_TRUE(bus.registerService(service));

    bool trayThere = true;
    int checks = 0;
    // The check counts its calls and reports trayThere; with a 10 ms period, any polling during
    // the 100 ms wait below would push checks well above one.
    TrayHostWatcher watcher({[&] {
                                 ++checks;
                                 return trayThere;
                             },
                             std::chrono::milliseconds(10)},
                            nullptr);
    EXPECT_TRUE(watcher.FollowsBus());
    EXPECT_TRUE(watcher.Available());
    // The spy is attached after construction, so the initial availability is not recorded as a
    // change.
    QSignalSpy changes(&watcher, &TrayHostWatcher::AvailabilityChanged);
    QTest::qWait(100);
    EXPECT_EQ(checks, 1) << "following the bus, it does not look again by itself";

    trayThere = false;
    // trayThere is cleared before the name is dropped, so any check made in response reports no
    // tray.
    ASSERT_TRUE(bus.unregisterService(service));
    GD_WAIT_TRUE(changes.count() == 1);
    EXPECT_FALSE(changes[0][0].toBool());

    trayThere = true;
    ASSERT_TRUE(bus.registerService(service));
    GD_WAIT_TRUE(changes.count() == 2);
    EXPECT_TRUE(changes[1][0].toBool());
    EXPECT_TRUE(watcher.Available());
    bus.unregisterService(service);
}

} // namespace
