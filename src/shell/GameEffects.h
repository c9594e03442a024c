#pragma once

#include "platform/BusRequests.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <set>

class DevicePageView;
class LightEditQueue;

// The lighting effects games ask for: an event shows its effect on the device
// page on view and (timer 1066) 5 s after the last event the effect that was
// in use comes back; every event restarts the 5 s. Events are ignored while
// the system is suspended.
//
// The effect in use is remembered (OldLedmode) by the first event of a game
// effect only, so that a second event within the 5 s does not make the game's
// effect the one that comes back; the remembered effect comes back on the
// pages the events changed, whichever page is on view by then. An effect the
// device's list does not have changes nothing. Bursts of events cost one write
// per page at a time (LightEditQueue).
class GameEffects : public QObject {
    Q_OBJECT
public:
    static constexpr int kTimerId = 1066;
    static constexpr int kRestoreMs = 5000;

    using CurrentPage = std::function<DevicePageView*()>;

    GameEffects(CurrentPage currentPage, QObject* parent = nullptr, int restoreMs = kRestoreMs);
    ~GameEffects() override;

    void SetRunning(bool running) { m_running = running; }
    bool Running() const { return m_running; }
    void Event(const BusRequests::GameEvent& event);
    // Whether a game effect is waiting for its restore.
    bool Active() const { return m_timer.isActive(); }

private:
    void Restore();
    LightEditQueue& QueueOf(DevicePageView& view);

    CurrentPage m_currentPage;
    bool m_running = true;
    QTimer m_timer;
    std::map<DevicePageView*, std::unique_ptr<LightEditQueue>> m_queues;
    // The pages that show a game's effect now.
    std::set<DevicePageView*> m_changed;
};
