#pragma once

#include "platform/UniqueFd.h"

// An eventfd a sleeping thread waits on (StoppableThread::WaitForStopOr) and
// any thread signals. A signal given before the wait is not lost: the
// descriptor stays readable until drained.
class WakeEvent {
public:
    WakeEvent();

    void Signal();
    // Takes the signals given so far (the sleeper, before it looks again).
    void Drain();
    int Fd() const { return m_fd.Get(); }

private:
    UniqueFd m_fd;
};
