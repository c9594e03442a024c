#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <cstdint>

// A heartbeat on the thread it lives on (the UI thread): a precise timer every
// kBeatMs whose beats are timed. A stall of the thread shows as a long gap
// between two beats and as beats missed. Beats that come from a nested event
// loop (a modal dialog, a QEventLoop waiting inside a handler) are counted
// apart: the thread was busy in a handler while they came.
class UiStallMeter : public QObject {
public:
    static constexpr int kBeatMs = 10;

    struct Figures {
        double longestGapMs = 0;  // between two beats, or a beat and the start or end
        uint64_t missedBeats = 0;
        uint64_t beats = 0;
        uint64_t nestedBeats = 0;
    };

    explicit UiStallMeter(QObject* parent = nullptr);

    // The figures since the start or the last Take, the gap still open up to
    // now included; the count starts again.
    Figures Take();

private:
    void Beat();
    // Counts a gap that ended now.
    void CloseGap();

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastNs = 0;
    Figures m_figures;
};
