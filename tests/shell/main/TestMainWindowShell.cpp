/*
 * Tests the main window as a shell: its icon and desktop name, quitting by Ctrl+Q or the menu
 * without a tray, quitting while the settings window is modal, where that window opens, hiding the
 * desktop shortcuts, and a background chosen in the picker surviving a restart. Each test starts
 * the window through MainWndFixture::StartWindow, whose second argument says whether a tray is
 * used. Results are checked through the window's accessors and its QuitRequested signal.
 */
#include "MainWndFixture.h"

#include "shell/MainWindowBackground.h"
#include "shell/app/ProgramIdentity.h"
#include "shell/windows/SetWnd.h"
#include "shell/windows/SkinFrame.h"
#include "ui/ControlProps.h"

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTimer>

#include <functional>

namespace {

using MainWindowShell = MainWndFixture;

TEST_F(MainWindowShell, TheWindowAndTheTrayCarryTheProgramsIconAndDesktopName)
{
    // Apply sets the desktop file name and the application icon from the skin. The window and tray
    // made afterwards take that same icon, so their cache keys match.
    ProgramIdentity::Apply(*qApp, QStringLiteral(GD_TEST_SKIN));
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("org.gamingdevice.GamingDevice"));
    ASSERT_FALSE(qApp->windowIcon().pixmap(32).isNull());
    ASSERT_NO_FATAL_FAILURE(StartWindow({}, true));
    EXPECT_EQ(Window().windowIcon().cacheKey(), qApp->windowIcon().cacheKey());
    auto* tray = Window().findChild<QSystemTrayIcon*>();
    ASSERT_TRUE(tray);
    EXPECT_EQ(tray->icon().cacheKey(), qApp->windowIcon().cacheKey());
    // Clears the application icon so later tests start without it.
    qApp->setWindowIcon(QIcon());
}

TEST_F(MainWindowShell, CtrlQAndTheWindowMenuEndTheProgramWithoutATray)
{
    struct Way {
        const char* what;
        std::function<void()> quit;
    };
    const Way ways[] = {
        {"Ctrl+Q", [this] { QTest::keyClick(&Window(), Qt::Key_Q, Qt::ControlModifier); }},
        {"the menu button's Exit",
         [this] {
             Click(Find("menubtn"));
             // Clicking the menu button pops up the same menu the tray uses, and its Exit action
             // has the object name exit.
             QMenu* menu = Window().TrayMenu();
             ASSERT_TRUE(menu && menu->isVisible());
             QAction* exit = menu->findChild<QAction*>(QStringLiteral("exit"));
             ASSERT_TRUE(exit);
             EXPECT_FALSE(exit->text().isEmpty());
             // An ASSERT inside this lambda only returns from the lambda; the
             // ASSERT_NO_FATAL_FAILURE around the call turns it into a failure of the test.
             exit->trigger();
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        ASSERT_NO_FATAL_FAILURE(StartWindow({}, false));
        Window().show();
        Window().activateWindow();
        // Key clicks reach only the active window, so the test waits for activation before sending
        // Ctrl+Q.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
        ASSERT_FALSE(Find("menubtn")->isHidden());
        // Each way must give exactly one quit request and leave the window hidden.
        QSignalSpy quit(&Window(), &CMainWnd::QuitRequested);
        ASSERT_NO_FATAL_FAILURE(way.quit());
        EXPECT_EQ(quit.count(), 1);
        EXPECT_FALSE(Window().isVisible());
        // Ends this window so that the next way starts a fresh one.
        TearDown();
    }
}

TEST_F(MainWindowShell, ExitEndsTheProgramWhileTheSettingsWindowRuns)
{
    ASSERT_NO_FATAL_FAILURE(StartWindow({}, true));
    Window().show();
    QSignalSpy quit(&Window(), &CMainWnd::QuitRequested);
    bool modalOverTheWindowOnly = false;
    // OpenSettingsWindow returns only when the settings window ends, so a timer polls every 10 ms
    // for the modal widget and sends the exit from inside that loop.
    auto* poll = new QTimer(&Window());
    QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
        auto* settings = qobject_cast<CSetWnd*>(QApplication::activeModalWidget());
        // The settings window is not up yet, so polling goes on.
        if (!settings)
            return;
        // Stopped before the exit so that the exit is sent only once.
        poll->stop();
        // WindowModal blocks only the main window, not the whole application.
        modalOverTheWindowOnly = settings->windowModality() == Qt::WindowModal;
        // The tray's "Exit".
        Window().MenuCommand(QStringLiteral("exit"));
    });
    poll->start(10);
    Window().OpenSettingsWindow(false);  // returns when the settings window ends
    EXPECT_TRUE(modalOverTheWindowOnly);
    EXPECT_EQ(quit.count(), 1);
    // No modal widget is left: the exit also closed the settings window, which let
    // OpenSettingsWindow return.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MainWindowShell, TheSettingsWindowOpensBesideTheMainWindowWhereverItWasMoved)
{
    ASSERT_NO_FATAL_FAILURE(StartWindow({}, true));
    Window().show();
    for (const QPoint to : {QPoint(40, 30), QPoint(333, 211)}) {
        Window().move(to);
        // The window system may apply the move later, so the test waits until the frame has moved
        // before measuring.
        GD_WAIT_TRUE(Window().frameGeometry().topLeft() == to);
        const std::unique_ptr<CSetWnd> settings = Window().CreateSettingsWindow(false);
        const QRect main = Window().frameGeometry();
        // At both positions the settings window's right edge sits 30 pixels left of the main
        // window's, and its top sits 60 pixels below the main window's top. For example, a main
        // right edge of 439 gives 409.
        EXPECT_EQ(settings->frameGeometry().right(), main.right() - 30) << to.x();
        EXPECT_EQ(settings->frameGeometry().top(), main.top() + 60) << to.x();
    }
}

TEST_F(MainWindowShell, WithoutAKnownDesktopTheSettingsShortcutsAreHidden)
{
    const QByteArray desktop = qgetenv("XDG_CURRENT_DESKTOP");
    // Emptied only while the window starts and restored right after, so the shortcuts' visibility
    // is settled at start and later tests see the real value.
    qputenv("XDG_CURRENT_DESKTOP", "");
    ASSERT_NO_FATAL_FAILURE(StartWindow({}, true));
    qputenv("XDG_CURRENT_DESKTOP", desktop);
    // Both shortcuts are hidden when the desktop is not recognised.
    EXPECT_TRUE(Find("windowdeviceset_0")->isHidden());
    EXPECT_TRUE(Find("windowdeviceset_1")->isHidden());
}

TEST_F(MainWindowShell, TheBackgroundChosenInThePickerComesBackAtTheNextStart)
{
    ASSERT_NO_FATAL_FAILURE(StartWindow({}, true));
    Window().show();
    auto* background = Window().Root()->findChild<MainWindowBackground*>();
    ASSERT_TRUE(background);
    GD_WAIT_TRUE(!background->Loading());
    // With no choice kept yet, the background shows the skin's default.
    EXPECT_EQ(background->Shown().image, QStringLiteral("common/background.png")) << "the skin's default";

    Click(Find("skinbtn"));
    auto* frame = Window().findChild<CSkinFrame*>();
    ASSERT_TRUE(frame);
    const QList<QAbstractButton*> images = frame->findChildren<QAbstractButton*>(QStringLiteral("skin_image_btn"));
    ASSERT_GE(images.size(), 2);
    // The picture path that the second picker button carries; clicking that button chooses it.
    const QString chosen = ControlProps::UserData(images[1]);
    images[1]->click();
    GD_WAIT_TRUE(!background->Loading());
    EXPECT_EQ(background->Shown().image, chosen);
    // Choosing a picture does not give the root a style sheet.
    EXPECT_TRUE(Window().Root()->styleSheet().isEmpty());

    // Shuts down and drops the window and the simulator, then starts again on the same data
    // folder, as the program's next start would.
    m_window->Shutdown();
    m_window.reset();
    m_sim.reset();
    ASSERT_NO_FATAL_FAILURE(StartWindow({}, true));
    background = Window().Root()->findChild<MainWindowBackground*>();
    ASSERT_TRUE(background);
    GD_WAIT_TRUE(!background->Loading());
    // The choice is restored before the window is shown.
    EXPECT_EQ(background->Shown().image, chosen);
    // Decoded once the window shows, at the root's size.
    Window().show();
    GD_WAIT_TRUE(!background->Picture().isNull() && !background->Loading());
    // For example, a root of 400 by 300 at a ratio of 2 is decoded to 800 by 600.
    EXPECT_EQ(background->Picture().size(), Window().Root()->size() * Window().devicePixelRatio());
}

} // namespace
