#include "shell/bench/UiStallMeter.h"

#include <QThread>

#include <algorithm>

UiStallMeter::UiStallMeter(QObject* parent) : QObject(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kBeatMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { Beat(); });
    m_clock.start();
    m_lastNs = m_clock.nsecsElapsed();
    m_timer.start();
}

void UiStallMeter::CloseGap()
{
    const qint64 now = m_clock.nsecsElapsed();
    const double gapMs = static_cast<double>(now - m_lastNs) / 1e6;
    m_lastNs = now;
    m_figures.longestGapMs = std::max(m_figures.longestGapMs, gapMs);
    // A gap of n periods stood where n - 1 beats were due.
    const auto periods = static_cast<uint64_t>(gapMs / kBeatMs);
    if (periods > 1)
        m_figures.missedBeats += periods - 1;
}

void UiStallMeter::Beat()
{
    CloseGap();
    ++m_figures.beats;
    // The thread's own loop is level 1; a beat from a deeper one came while a handler waited.
    if (QThread::currentThread()->loopLevel() > 1)
        ++m_figures.nestedBeats;
}

UiStallMeter::Figures UiStallMeter::Take()
{
    CloseGap();
    const Figures figures = m_figures;
    m_figures = {};
    return figures;
}
