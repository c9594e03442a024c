/*
 * Wraps a std::thread whose body is told to stop through a flag and a condition variable and, when
 * one was created, an eventfd that poll can watch beside another descriptor. Start first stops any
 * earlier thread and resets the flags and the eventfd. Stop sets the flag, signals the eventfd and
 * runs the cancel step. It then waits up to the limit for the body to finish, and joins. The body
 * has to return once WaitForStop, StopRequested or WaitForStopOr reports the stop.
 */
#include "devices/events/StoppableThread.h"

#include "platform/DebugLog.h"

#include <poll.h>
#include <sys/eventfd.h>

#include <algorithm>
#include <cstdint>

namespace {
// Without an eventfd the stop is looked at this often while waiting on a descriptor.
constexpr int kStopCheckMs = 50;
} // namespace

StoppableThread::StoppableThread() : m_stopFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

StoppableThread::~StoppableThread() { Stop(std::chrono::milliseconds(1000)); }

void StoppableThread::Start(Body body)
{
    Stop(std::chrono::milliseconds(1000));
    {
        std::lock_guard lock(m_mutex);
        m_stop = false;
        m_finished = false;
    }
    if (m_stopFd) {
        // Reading the nonblocking eventfd clears the count an earlier Stop left in it, so the new
        // thread's polls do not wake at once.
        uint64_t drained = 0;
        (void)!::read(m_stopFd.Get(), &drained, sizeof drained);
    }
    m_thread = std::thread([this, body = std::move(body)] {
        body(*this);
        std::lock_guard lock(m_mutex);
        m_finished = true;
        m_changed.notify_all();
    });
}

bool StoppableThread::Stop(std::chrono::milliseconds limit, const std::function<void()>& cancel)
{
    if (!m_thread.joinable())
        return true;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_changed.notify_all();
    }
    if (m_stopFd) {
        const uint64_t one = 1;
        (void)!::write(m_stopFd.Get(), &one, sizeof one);
    }
    if (cancel)
        cancel();
    bool ended;
    {
        std::unique_lock lock(m_mutex);
        ended = m_changed.wait_for(lock, limit, [this] { return m_finished; });
    }
    DebugOutput(ended ? "线程退出：：对象处于激发状态" : "线程退出：：对象处于非激发状态，超时");
    // The body observes the stop in every wait, so the join is short even after a time-out.
    m_thread.join();
    return ended;
}

bool StoppableThread::Running() const
{
    std::lock_guard lock(m_mutex);
    return !m_finished;
}

bool StoppableThread::WaitForStop(std::chrono::milliseconds duration)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, duration, [this] { return m_stop; });
}

bool StoppableThread::StopRequested() const
{
    std::lock_guard lock(m_mutex);
    return m_stop;
}

StoppableThread::Woken StoppableThread::WaitForStopOr(int fd, std::optional<std::chrono::milliseconds> limit)
{
    if (StopRequested())
        return Woken::Stop;
    // A limit is clamped to 0 through 2^30 ms for poll, and no limit means waiting without end
    // (-1); without an eventfd, no limit becomes 50 ms and e.g. 200 ms becomes 50, so the stop
    // flag is looked at again at least that often.
    int timeout = limit ? static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(limit->count(), 0, 1 << 30)) : -1;
    if (!m_stopFd)
        timeout = timeout < 0 ? kStopCheckMs : std::min(timeout, kStopCheckMs);
    pollfd fds[2] = {{m_stopFd.Get(), POLLIN, 0}, {fd, POLLIN, 0}};  // negative descriptors are left out by poll
    const int ready = ::poll(fds, 2, timeout);
    if (StopRequested())
        return Woken::Stop;
    if (ready > 0 && (fds[1].revents & (POLLIN | POLLERR | POLLHUP)) != 0)
        return Woken::Ready;
    return Woken::Timeout;
}
