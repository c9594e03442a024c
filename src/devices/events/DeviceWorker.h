#pragma once

#include <QObject>
#include <QThread>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

// The one thread that runs a product's device work in order: what the UI
// queues (connect, apply, reset, every editor write), attach, detach and the
// link switch, and the timers that pace the product. Work is taken in the
// order it was posted and none is lost: Stop runs what is still queued before
// the thread ends (the caller closes the channels first, so that nothing of it
// waits for a device).
class DeviceWorker {
public:
    explicit DeviceWorker(std::string name);
    ~DeviceWorker();
    DeviceWorker(const DeviceWorker&) = delete;
    DeviceWorker& operator=(const DeviceWorker&) = delete;

    // The object that lives in the worker's thread: timers made there and
    // queued calls to it run there.
    QObject* Context() const { return m_context.get(); }
    QThread* Thread() const { return m_thread.get(); }
    bool OnWorkerThread() const { return QThread::currentThread() == m_thread.get(); }

    // Queues fn (any thread). Nothing runs once Stop has begun.
    void Post(std::function<void()> fn);
    // Runs fn on the worker and waits until it ran, at most `limit`; false when
    // it did not run in time or the worker is stopped. For callers that are
    // not a UI (the command line, tests); from the worker itself it runs at once.
    bool Call(std::function<void()> fn, std::chrono::milliseconds limit);
    // Posted work not yet finished.
    int Pending() const { return m_pending.load(); }
    // Posted work not yet begun (from the worker: what comes after the work in hand).
    int QueuedBehind() const { return m_posted.load() - m_started.load(); }

    // Runs what is queued, then `last` (on the worker: where its own objects
    // go), and ends the thread. Waits for it; a thread still busy after a
    // second says so in the debug output every second.
    void Stop(std::function<void()> last = {});

private:
    std::unique_ptr<QThread> m_thread;
    std::unique_ptr<QObject> m_context;
    std::atomic<int> m_pending{0};
    std::atomic<int> m_posted{0};
    std::atomic<int> m_started{0};
    std::atomic<bool> m_stopping{false};
    std::string m_name;
};
