/*
 * Drives the stall benchmark's phases with two timers: a single-shot phase timer for connect and
 * apply, and a repeating switch timer that clicks one selector item per tick until none is left.
 * NextPhase moves through Start, Connect, Apply, Switch and Rest in that order. At each step it
 * first takes the meter's figures for the phase that ended, prints them and adds them to the run
 * total. WindowShown starts this chain only when the phase length is positive. At quit the
 * remaining figures join the total, which is printed as the run line.
 */
#include "shell/bench/StallBench.h"

#include "controls/DeviceOptionUI.h"
#include "shell/SelectorBar.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QWidget>

#include <algorithm>
#include <cstdio>

namespace {

void PrintLine(const char* name, const UiStallMeter::Figures& figures)
{
    std::printf("gaming-device: stall %s longest %.1f missed %llu beats %llu nested %llu\n", name,
                figures.longestGapMs, static_cast<unsigned long long>(figures.missedBeats),
                static_cast<unsigned long long>(figures.beats), static_cast<unsigned long long>(figures.nestedBeats));
    std::fflush(stdout);
}

void Merge(UiStallMeter::Figures& into, const UiStallMeter::Figures& phase)
{
    // The longest gap is the maximum over the phases, and the counts add up: phases with longest
    // gaps of 12.5 and 40.0 ms give 40.0.
    into.longestGapMs = std::max(into.longestGapMs, phase.longestGapMs);
    into.missedBeats += phase.missedBeats;
    into.beats += phase.beats;
    into.nestedBeats += phase.nestedBeats;
}

// The profile combo of the page on view: the pages off view are hidden.
QComboBox* ProfileComboOnView(QWidget& window)
{
    for (QComboBox* combo : window.findChildren<QComboBox*>(QStringLiteral("device_profile_combo")))
        if (combo->isVisibleTo(&window))
            return combo;
    return nullptr;
}

} // namespace

StallBench::StallBench(QWidget& window, int phaseMs) : QObject(&window), m_window(window), m_phaseMs(phaseMs)
{
    m_phaseTimer.setSingleShot(true);
    m_phaseTimer.setInterval(phaseMs);
    connect(&m_phaseTimer, &QTimer::timeout, this, [this] { NextPhase(); });
    m_switchTimer.setInterval(kSwitchStepMs);
    connect(&m_switchTimer, &QTimer::timeout, this, [this] {
        if (!SwitchPage()) {
            m_switchTimer.stop();
            NextPhase();
        }
    });
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { PrintRun(); });
}

void StallBench::WindowShown()
{
    if (m_phase == Phase::Start && m_phaseMs > 0)
        NextPhase();
}

void StallBench::NextPhase()
{
    switch (m_phase) {
    case Phase::Start:
        // The phase timer, single-shot with interval phaseMs, is started here and again for apply.
        EndPhase("start");
        m_phase = Phase::Connect;
        m_phaseTimer.start();
        break;
    case Phase::Connect:
        EndPhase("connect");
        StepProfile();
        m_phase = Phase::Apply;
        m_phaseTimer.start();
        break;
    case Phase::Apply:
        EndPhase("apply");
        m_phase = Phase::Switch;
        // Each tick of the repeating switch timer clicks one item; the tick that finds none left
        // stops the timer and ends the switch phase, kSwitchStepMs after the last click.
        m_switchTimer.start();
        break;
    case Phase::Switch:
        EndPhase("switch");
        m_phase = Phase::Rest;
        break;
    case Phase::Rest: break;
    }
}

void StallBench::EndPhase(const char* name)
{
    const UiStallMeter::Figures phase = m_meter.Take();
    Merge(m_run, phase);
    PrintLine(name, phase);
}

void StallBench::StepProfile()
{
    QComboBox* combo = ProfileComboOnView(m_window);
    if (!combo || combo->count() < 2) {
        std::printf("gaming-device: profile step: %s\n",
                    combo ? "the page on view has only one profile" : "no profile combo on view");
        std::fflush(stdout);
        return;
    }
    const int from = combo->currentIndex();
    // With 3 profiles, index 0 or 1 steps Down to the next one, and index 2 steps Up to 1.
    const Qt::Key key = from + 1 < combo->count() ? Qt::Key_Down : Qt::Key_Up;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    // sendEvent delivers synchronously, so currentIndex below already shows the new profile.
    QCoreApplication::sendEvent(combo, &press);
    QCoreApplication::sendEvent(combo, &release);
    std::printf("gaming-device: profile step %d -> %d\n", from, combo->currentIndex());
    std::fflush(stdout);
}

bool StallBench::SwitchPage()
{
    for (CDeviceOptionUI* item : m_window.findChildren<CDeviceOptionUI*>()) {
        QAbstractButton* select = SelectorBar::SelectButton(item);
        // Skips items without a select button, items not shown, the item already checked, and
        // items clicked before. m_switched holds QPointers, so an entry for a deleted item turns
        // null instead of dangling.
        if (!select || !item->isVisibleTo(&m_window) || select->isChecked()
            || std::find(m_switched.begin(), m_switched.end(), item) != m_switched.end())
            continue;
        m_switched.emplace_back(item);
        std::printf("gaming-device: page switch to %s\n", qPrintable(item->objectName()));
        std::fflush(stdout);
        // The click is handled synchronously, so the page's first showing is part of this phase's
        // stalls.
        select->click();
        return true;
    }
    return false;
}

void StallBench::PrintRun()
{
    // At quit the open phase's figures join the total; with phaseMs 0 this is the only line
    // printed.
    Merge(m_run, m_meter.Take());
    PrintLine("run", m_run);
}
