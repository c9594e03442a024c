/*
 * Reads the benchmark flags and, when any is set, creates one BenchHooks owned by the window. Its
 * filter watches the widget for Show, to follow the native QWindow that appears on first show. It
 * also watches that native window for the first Expose that is really exposed. On the next turn of
 * the loop, the hooks report the time, tell StallBench, and hide to the tray when asked. With
 * hiding on, each later Show queues another hide.
 */
#include "shell/bench/BenchHooks.h"

#include "shell/MainWnd.h"
#include "shell/bench/StallBench.h"

#include <QEvent>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

// Only the value 1 turns a flag on; an unset or non-numeric variable reads as 0.
bool EnvironmentFlag(const char* name) { return qEnvironmentVariableIntValue(name) == 1; }

long long RealtimeNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // Seconds times 10^9 plus nanoseconds: 2 s and 500 ns give 2000000500.
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

} // namespace

void BenchHooks::Install(CMainWnd& window)
{
    const bool reportShown = EnvironmentFlag("GD_REPORT_SHOWN");
    const bool hideAfterShown = EnvironmentFlag("GD_HIDE_AFTER_SHOWN");
    StallBench* stall = nullptr;
    if (EnvironmentFlag("GD_BENCH_STALL"))
        stall = new StallBench(window, std::max(0, qEnvironmentVariableIntValue("GD_BENCH_STALL_PHASE_MS")));
    if (reportShown || hideAfterShown || stall)
        new BenchHooks(window, reportShown, hideAfterShown, stall);
}

BenchHooks::BenchHooks(CMainWnd& window, bool reportShown, bool hideAfterShown, StallBench* stall)
    : QObject(&window), m_window(window), m_reportShown(reportShown), m_hideAfterShown(hideAfterShown), m_stall(stall)
{
    // The native window exists from the first show on.
    window.installEventFilter(this);
    WatchNativeWindow();
}

void BenchHooks::WatchNativeWindow()
{
    QWindow* native = m_window.windowHandle();
    // The same handle, or none yet, needs nothing; a new handle moves the filter off the old one.
    if (!native || native == m_watched)
        return;
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = native;
    native->installEventFilter(this);
}

bool BenchHooks::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window && event->type() == QEvent::Show) {
        WatchNativeWindow();
        if (m_exposed && m_hideAfterShown)
            QTimer::singleShot(0, this, [this] { Hide(); });
    } else if (!m_exposed && watched == m_watched && event->type() == QEvent::Expose && m_watched->isExposed()) {
        m_exposed = true;
        // The window paints and flushes while it handles this event; report after that.
        QTimer::singleShot(0, this, [this] { FirstExposed(); });
    }
    return false;
}

void BenchHooks::FirstExposed()
{
    if (m_watched)
        m_watched->removeEventFilter(this);
    // With hiding on, the widget filter stays, so each later Show queues another hide.
    if (!m_hideAfterShown)
        m_window.removeEventFilter(this);
    if (m_reportShown) {
        std::printf("gaming-device: shown %lld\n", RealtimeNanoseconds());
        std::fflush(stdout);
    }
    if (m_stall)
        m_stall->WindowShown();
    Hide();
}

void BenchHooks::Hide()
{
    if (m_hideAfterShown && m_window.isVisible())
        m_window.HideToTray();
}
