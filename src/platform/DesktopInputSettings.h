#pragma once

#include "platform/DesktopInputStore.h"

#include <QObject>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// The desktop's pointer and keyboard settings for the pages: reads and
// changes go to the desktop's store (DesktopInputStore) on a thread of their
// own, started with the first request, and the answers come back as signals
// on the object's thread. Changes are made in the order asked; changes asked
// while an earlier one is still waiting are merged, the newer values winning.
// Reads and changes asked before the object ends are made before it ends
// (each store call is bounded in time).
class DesktopInputSettings : public QObject {
    Q_OBJECT
public:
    // Opens the store on the worker; none (a null store) when there is none.
    using StoreMaker = std::function<std::unique_ptr<DesktopInputStore>()>;

    explicit DesktopInputSettings(StoreMaker maker, QObject* parent = nullptr);
    ~DesktopInputSettings() override;

    // The program's one, shared by the pages while any holds it; made with
    // SessionStore, or with what UseStores set.
    static std::shared_ptr<DesktopInputSettings> Shared();
    // The store the next Shared() opens (tests); an empty maker: the session's.
    static void UseStores(StoreMaker maker);
    // The store of the desktop the program runs in: GNOME's or KDE's when the
    // environment names it (KDE with the X server's key repeat on X11), else
    // the X server's on an X11 session; none where nothing is reached.
    static std::unique_ptr<DesktopInputStore> SessionStore();

    void ReadPointer();
    void ReadKeyRepeat();
    void ApplyPointer(const PointerValues& values);
    void ApplyKeyRepeat(const KeyRepeatValues& values);

Q_SIGNALS:
    void PointerRead(const DesktopInputInfo& info, const PointerValues& values);
    void KeyRepeatRead(const DesktopInputInfo& info, const KeyRepeatValues& values);
    // A change was made: problem empty when the desktop took it, else why
    // not (or not all of it), in words.
    void PointerApplied(const DesktopInputInfo& info, const QString& problem);
    void KeyRepeatApplied(const DesktopInputInfo& info, const QString& problem);

private:
    enum class JobKind { ReadPointer, ReadKeyRepeat, ApplyPointer, ApplyKeyRepeat };
    struct Job {
        JobKind kind;
        PointerValues pointer;
        KeyRepeatValues repeat;
    };

    void Queue(Job job);
    void Work();
    void Run(DesktopInputStore* store, const Job& job);

    StoreMaker m_maker;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_stop = false;
    std::thread m_worker;
};
