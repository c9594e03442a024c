/*
 * Runs the desktop's pointer and key-repeat reads and changes on one worker thread, which the
 * first accepted job starts and the destructor joins. The four request methods only build a Job
 * for Queue. Queue appends it to m_jobs under m_mutex, or merges it into a waiting job of the same
 * kind, and then wakes Work. Work opens the store through m_maker on the worker itself, takes the
 * jobs in order and hands each to Run. Run calls the store and posts the answer to the object's
 * thread as a queued signal. Shared hands out one process-wide instance, kept only through a
 * weak_ptr.
 */
#include "platform/DesktopInputSettings.h"

#include "platform/DesktopSession.h"
#include "platform/GnomeInputStore.h"
#include "platform/KdeInputStore.h"
#include "platform/ThreadName.h"
#include "platform/X11InputStore.h"

namespace {

// Guards both SharedInstance and SharedMaker, so Shared and UseStores never touch them at the same
// time.
std::mutex& SharedMutex()
{
    static std::mutex mutex;
    return mutex;
}
// The pointer is weak, so the shared object ends when the last holder lets go, and the next Shared
// then makes a new one.
std::weak_ptr<DesktopInputSettings>& SharedInstance()
{
    static std::weak_ptr<DesktopInputSettings> instance;
    return instance;
}
DesktopInputSettings::StoreMaker& SharedMaker()
{
    static DesktopInputSettings::StoreMaker maker;
    return maker;
}

template <class Values>
void Merge(Values& into, const Values& newer);

// Each value set in newer overwrites into, and values newer leaves unset keep what the waiting
// change had. For example, waiting speed 5, then speed 7 with precision on, gives one job with
// speed 7 and precision on.
template <>
void Merge(PointerValues& into, const PointerValues& newer)
{
    if (newer.speed)
        into.speed = newer.speed;
    if (newer.precision)
        into.precision = newer.precision;
    if (newer.wheelLines)
        into.wheelLines = newer.wheelLines;
    if (newer.doubleClickMs)
        into.doubleClickMs = newer.doubleClickMs;
}

template <>
void Merge(KeyRepeatValues& into, const KeyRepeatValues& newer)
{
    if (newer.rate)
        into.rate = newer.rate;
    if (newer.delayMs)
        into.delayMs = newer.delayMs;
}

} // namespace

DesktopInputSettings::DesktopInputSettings(StoreMaker maker, QObject* parent) : QObject(parent), m_maker(std::move(maker)) {}

DesktopInputSettings::~DesktopInputSettings()
{
    {
        // m_stop is set under the lock so that Work sees it when woken; the worker still runs
        // queued changes before join returns.
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable())
        m_worker.join();
}

std::shared_ptr<DesktopInputSettings> DesktopInputSettings::Shared()
{
    const std::lock_guard lock(SharedMutex());
    // Whichever call finds the weak pointer expired makes the instance; calls while it lives share
    // it.
    std::shared_ptr<DesktopInputSettings> shared = SharedInstance().lock();
    if (!shared) {
        // An empty maker, as UseStores may leave, falls back to SessionStore.
        shared = std::make_shared<DesktopInputSettings>(SharedMaker() ? SharedMaker() : StoreMaker(&SessionStore));
        SharedInstance() = shared;
    }
    return shared;
}

void DesktopInputSettings::UseStores(StoreMaker maker)
{
    const std::lock_guard lock(SharedMutex());
    SharedMaker() = std::move(maker);
}

std::unique_ptr<DesktopInputStore> DesktopInputSettings::SessionStore()
{
    const DesktopSession session = DesktopSession::FromEnvironment();
    // When GNOME's store cannot open, the code falls through to the X11 check. KDE always gets a
    // KdeInputStore, paired with the X server's store only on X11.
    switch (session.Named()) {
    case DesktopKind::Gnome:
        if (auto gnome = GnomeInputStore::Open())
            return gnome;
        break;
    case DesktopKind::Kde:
        return std::make_unique<KdeInputStore>(KdeInputStore::UserConfigFolder(),
                                               session.OnX11() ? X11InputStore::Open() : nullptr);
    case DesktopKind::X11:
    case DesktopKind::None:
        break;
    }
    return session.OnX11() ? X11InputStore::Open() : nullptr;
}

void DesktopInputSettings::ReadPointer() { Queue({JobKind::ReadPointer, {}, {}}); }

void DesktopInputSettings::ReadKeyRepeat() { Queue({JobKind::ReadKeyRepeat, {}, {}}); }

void DesktopInputSettings::ApplyPointer(const PointerValues& values) { Queue({JobKind::ApplyPointer, values, {}}); }

void DesktopInputSettings::ApplyKeyRepeat(const KeyRepeatValues& values) { Queue({JobKind::ApplyKeyRepeat, {}, values}); }

void DesktopInputSettings::Queue(Job job)
{
    {
        const std::lock_guard lock(m_mutex);
        // Once the destructor has begun, new requests are dropped.
        if (m_stop)
            return;
        // Only changes merge. A read of the same kind as the last waiting job is dropped, because
        // that job's answer serves both. A job of another kind is appended.
        if (!m_jobs.empty() && m_jobs.back().kind == job.kind && job.kind == JobKind::ApplyPointer)
            Merge(m_jobs.back().pointer, job.pointer);
        else if (!m_jobs.empty() && m_jobs.back().kind == job.kind && job.kind == JobKind::ApplyKeyRepeat)
            Merge(m_jobs.back().repeat, job.repeat);
        else if (m_jobs.empty() || m_jobs.back().kind != job.kind)
            m_jobs.push_back(std::move(job));
        // The worker starts with the first accepted job, under the lock, so only one thread is
        // ever made.
        if (!m_worker.joinable())
            m_worker = std::thread([this] { Work(); });
    }
    m_wake.notify_one();
}

void DesktopInputSettings::Work()
{
    NameThisThread("gd-desktop");
    // Made, used and ended on this thread (GSettings keeps to the thread's main context).
    std::unique_ptr<DesktopInputStore> store = m_maker ? m_maker() : nullptr;
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            // Wakes for a job or for stop; a stop with nothing queued ends the loop.
            m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
            if (m_jobs.empty())
                break;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            // Nobody waits for an answer once the object ends; changes are still made.
            if (m_stop && (job.kind == JobKind::ReadPointer || job.kind == JobKind::ReadKeyRepeat))
                continue;
        }
        // The store call runs outside the lock, so requests can queue while it waits on the
        // desktop.
        Run(store.get(), job);
    }
    // The store ends here, on the worker, before the thread returns.
    store.reset();
}

void DesktopInputSettings::Run(DesktopInputStore* store, const Job& job)
{
    // Without a store, reads answer with empty values and default info (DesktopKind::None, no
    // abilities).
    const DesktopInputInfo info = store ? store->Info() : DesktopInputInfo{};
    // Answers go to the object's thread; Qt drops them if the object ends first.
    switch (job.kind) {
    case JobKind::ReadPointer: {
        const PointerValues values = store ? store->ReadPointer() : PointerValues{};
        QMetaObject::invokeMethod(this, [this, info, values] { Q_EMIT PointerRead(info, values); }, Qt::QueuedConnection);
        break;
    }
    case JobKind::ReadKeyRepeat: {
        const KeyRepeatValues values = store ? store->ReadKeyRepeat() : KeyRepeatValues{};
        QMetaObject::invokeMethod(this, [this, info, values] { Q_EMIT KeyRepeatRead(info, values); }, Qt::QueuedConnection);
        break;
    }
    case JobKind::ApplyPointer:
    case JobKind::ApplyKeyRepeat: {
        // Without a store, a change sends no signal at all.
        if (!store)
            break;
        const bool pointer = job.kind == JobKind::ApplyPointer;
        const std::string problem = pointer ? store->ApplyPointer(job.pointer) : store->ApplyKeyRepeat(job.repeat);
        QMetaObject::invokeMethod(
            this,
            [this, info, pointer, text = QString::fromStdString(problem)] {
                if (pointer)
                    Q_EMIT PointerApplied(info, text);
                else
                    Q_EMIT KeyRepeatApplied(info, text);
            },
            Qt::QueuedConnection);
        break;
    }
    }
}
