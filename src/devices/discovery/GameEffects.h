#pragma once

#include "platform/BusRequests.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <set>

class DeviceSession;

// The lighting effects games ask for: an event (wparam 0, 1 or 2) shows its
// effect on the product on view, and (timer 1066) 5 s after the last event
// every product the events changed shows the user's lighting again, whichever
// is on view by then; every event restarts the 5 s. Events are ignored while
// the system is suspended.
//
// A game's effect is shown and sent but never saved: the profile keeps the
// user's lighting, which is what comes back. An edit of the user's on a
// product ends the game's effect there. Nothing changes for an effect the
// product's list does not have, a product that is not connected, and the
// keyboard's music effect (it would start the sound capture). The effects go
// through each product's lighting session, so a burst of events costs one
// write per product at a time.
class GameEffects : public QObject {
public:
    static constexpr int kTimerId = 1066;
    static constexpr int kRestoreMs = 5000;

    using CurrentPage = std::function<DeviceSession*()>;

    GameEffects(CurrentPage currentPage, QObject* parent = nullptr, int restoreMs = kRestoreMs);
    ~GameEffects() override;

    void SetRunning(bool running) { m_running = running; }
    bool Running() const { return m_running; }
    void Event(const BusRequests::GameEvent& event);
    // Whether a game effect is waiting for its restore.
    bool Active() const { return m_timer.isActive(); }
    // Whether a game may show `effect` on a product.
    static bool Allows(DeviceSession& page, uint8_t effect);

private:
    void Restore();

    CurrentPage m_currentPage;
    bool m_running = true;
    QTimer m_timer;
    // The products that show a game's effect now.
    std::set<DeviceSession*> m_shown;
};
