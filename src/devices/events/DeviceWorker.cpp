/*
 * Runs posted functions one at a time on a QThread by queuing them to a context object that lives
 * there. Post keeps counts of posted, started and pending work. Call builds a bounded blocking
 * wait on top of Post. Stop queues a last step behind all posted work; that step deletes the
 * context and quits the thread, and Stop then waits for the thread to end.
 */
#include "devices/events/DeviceWorker.h"

#include "platform/DebugLog.h"
#include "platform/ThreadName.h"

#include <condition_variable>
#include <mutex>

DeviceWorker::DeviceWorker(std::string name)
    : m_thread(std::make_unique<QThread>()), m_context(std::make_unique<QObject>()), m_name(std::move(name))
{
    m_context->moveToThread(m_thread.get());
    m_thread->start();
    // The name is set by the first posted job, so it applies to the worker thread itself.
    Post([this] { NameThisThread(m_name.c_str()); });
}

DeviceWorker::~DeviceWorker() { Stop(); }

void DeviceWorker::Post(std::function<void()> fn)
{
    if (m_stopping.load())
        return;
    m_pending.fetch_add(1);
    m_posted.fetch_add(1);
    QMetaObject::invokeMethod(
        m_context.get(),
        [this, fn = std::move(fn)] {
            m_started.fetch_add(1);
            fn();
            m_pending.fetch_sub(1);
        },
        Qt::QueuedConnection);
}

bool DeviceWorker::Call(std::function<void()> fn, std::chrono::milliseconds limit)
{
    if (OnWorkerThread()) {
        fn();
        return true;
    }
    struct Done {
        std::mutex mutex;
        std::condition_variable cv;
        bool ran = false;
    };
    auto done = std::make_shared<Done>();
    if (m_stopping.load())
        return false;
    Post([fn = std::move(fn), done] {
        fn();
        std::lock_guard lock(done->mutex);
        done->ran = true;
        done->cv.notify_all();
    });
    std::unique_lock lock(done->mutex);
    // The shared Done outlives a timed-out wait, because the posted job holds its own reference
    // until it has run.
    return done->cv.wait_for(lock, limit, [&] { return done->ran; });
}

void DeviceWorker::Stop(std::function<void()> last)
{
    if (!m_thread || m_stopping.exchange(true))
        return;
    // Queued behind everything posted so far.
    QMetaObject::invokeMethod(
        m_context.get(),
        [this, last = std::move(last)] {
            if (last)
                last();
            // The context goes in its own thread, with whatever it parents,
            // when the thread ends.
            m_context.release()->deleteLater();
            m_thread->quit();
        },
        Qt::QueuedConnection);
    // Waits in one-second slices and logs each slice in which the thread is still busy; it returns
    // only once the thread has ended.
    while (!m_thread->wait(QDeadlineTimer(1000)))
        DebugOutput(m_name + ": device work still running at stop");
    m_thread.reset();
}
