#pragma once

#include "shell/bench/UiStallMeter.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <vector>

class QWidget;

// The program's side of bench/stall_bench.sh: how long the UI thread stalls
// while products connect and while a profile is applied. A UiStallMeter beats
// from the start; with a phase length the run goes through phases:
//   "start"    until the main window has been exposed the first time;
//   "connect"  the next phaseMs, while the products found at the start connect;
//   "apply"    the profile combo of the page on view steps to the next profile
//              as a Down key on it does (Up on the last one), then phaseMs;
//   "switch"   a click on each shown selector item in turn, kSwitchStepMs
//              apart (each page's first showing), and kSwitchStepMs after the last.
// Each phase prints one line to stdout as it ends, flushed:
//   "gaming-device: stall <phase> longest <ms> missed <n> beats <n> nested <n>"
// the step prints "gaming-device: profile step <from> -> <to>" (or why it
// could not step), and the exit prints the line of the whole run ("run").
class StallBench : public QObject {
public:
    // phaseMs 0: no phases, only the line of the whole run.
    StallBench(QWidget& window, int phaseMs);

    // The main window has been exposed and painted the first time.
    void WindowShown();

    static constexpr int kSwitchStepMs = 700;

private:
    enum class Phase { Start, Connect, Apply, Switch, Rest };

    void NextPhase();
    void EndPhase(const char* name);
    void StepProfile();
    // Clicks the next selector item not clicked yet; false when none is left.
    bool SwitchPage();
    void PrintRun();

    QWidget& m_window;
    UiStallMeter m_meter;
    UiStallMeter::Figures m_run;
    QTimer m_phaseTimer;
    QTimer m_switchTimer;
    std::vector<QPointer<QWidget>> m_switched;
    const int m_phaseMs;
    Phase m_phase = Phase::Start;
};
