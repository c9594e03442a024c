#pragma once

#include <QHash>
#include <QObject>

#include <functional>

class QTimer;

// One-shot timers of one owner, told apart by id. Starting an id that is
// running starts it again from now. When a timer fires it has already
// stopped, so the handler may start the same id again.
class ControlTimers : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(int id)>;

    // The timers live and die with owner.
    ControlTimers(Handler handler, QObject* owner);

    // A negative time counts as 0 (next pass of the event loop).
    void Start(int id, int milliseconds);
    void Kill(int id);
    void KillAll();
    bool IsActive(int id) const;

private:
    void Fire(int id);

    Handler m_handler;
    QHash<int, QTimer*> m_timers; // children of this object
};
