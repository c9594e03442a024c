/*
 * Wraps a close-on-exec, non-blocking eventfd: Signal adds one to its counter and Drain reads it
 * back to zero. Both do nothing when the descriptor failed to open.
 */
#include "devices/events/WakeEvent.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

WakeEvent::WakeEvent() : m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void WakeEvent::Signal()
{
    if (!m_fd)
        return;
    const uint64_t one = 1;
    (void)!::write(m_fd.Get(), &one, sizeof one);
}

void WakeEvent::Drain()
{
    uint64_t count = 0;
    if (m_fd)
        (void)!::read(m_fd.Get(), &count, sizeof count);
}
