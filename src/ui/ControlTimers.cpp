/*
 * Creates one single-shot QTimer per id on its first Start and keeps it in m_timers for reuse.
 * Kill and KillAll only stop timers, so the hash never shrinks while this object lives.
 */
#include "ui/ControlTimers.h"

#include <QTimer>

#include <algorithm>

ControlTimers::ControlTimers(Handler handler, QObject* owner)
    : QObject(owner), m_handler(std::move(handler))
{
}

void ControlTimers::Start(int id, int milliseconds)
{
    QTimer*& timer = m_timers[id];
    if (!timer) {
        timer = new QTimer(this);
        timer->setSingleShot(true);
        // id is captured by value, so each timer reports its own id to Fire.
        connect(timer, &QTimer::timeout, this, [this, id] { Fire(id); });
    }
    timer->start(std::max(milliseconds, 0));
}

void ControlTimers::Kill(int id)
{
    if (QTimer* timer = m_timers.value(id))
        timer->stop();
}

void ControlTimers::KillAll()
{
    for (QTimer* timer : std::as_const(m_timers))
        timer->stop();
}

bool ControlTimers::IsActive(int id) const
{
    const QTimer* timer = m_timers.value(id);
    return timer && timer->isActive();
}

void ControlTimers::Fire(int id)
{
    // A copy: the handler may destroy the owner, and with it these timers.
    if (const Handler handler = m_handler)
        handler(id);
}
