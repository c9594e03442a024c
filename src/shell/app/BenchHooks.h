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
// Nothing is installed when both are off.
class BenchHooks : public QObject {
public:
    // Installs the hooks the environment asks for on the (not yet shown)
    // window; they belong to the window.
    static void Install(CMainWnd& window);

    BenchHooks(CMainWnd& window, bool reportShown, bool hideAfterShown);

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
    bool m_exposed = false;
};
