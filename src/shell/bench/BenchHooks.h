#pragma once

#include <QObject>
#include <QPointer>

class CMainWnd;
class QWindow;

// Hooks for the desktop benchmarks (bench/gui_bench.sh), each off unless its
// environment variable is "1":
//   GD_REPORT_SHOWN      the first time the main window is exposed (after its
//                        first paint) prints one line to stdout, flushed:
//                        "gaming-device: shown <CLOCK_REALTIME nanoseconds>".
//   GD_HIDE_AFTER_SHOWN  right after that first exposure hides the window as
//                        its close button does (CMainWnd::HideToTray), and
//                        again each time it shows later: the products that
//                        arrive after the first one bring it to the front.
//   GD_BENCH_STALL       a heartbeat on the UI thread that times its stalls
//                        (bench/stall_bench.sh, see StallBench); with
//                        GD_BENCH_STALL_PHASE_MS=N also the phases start,
//                        connect and apply, N ms each after the first.
// Nothing is installed when all are off.
class StallBench;

class BenchHooks : public QObject {
public:
    // Installs the hooks the environment asks for on the (not yet shown)
    // window; they belong to the window.
    static void Install(CMainWnd& window);

    BenchHooks(CMainWnd& window, bool reportShown, bool hideAfterShown, StallBench* stall);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void WatchNativeWindow();
    void FirstExposed();
    void Hide();

    CMainWnd& m_window;
    QPointer<QWindow> m_watched;
    bool m_reportShown;
    bool m_hideAfterShown;
    QPointer<StallBench> m_stall;
    bool m_exposed = false;
};
