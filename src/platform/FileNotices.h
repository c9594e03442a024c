#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>

// What the user is to be told about the program's own files: a save that
// failed, or a damaged file that was kept aside and replaced.
struct FileNotice {
    enum class Kind {
        SaveFailed,          // file, error
        ProfileListRebuilt,  // file (the list), keptAs, count (profiles found)
        EmulatorStateReset,  // file, keptAs
    };
    // error of a save refused because the file there is damaged and was left alone.
    static constexpr int kDamagedFile = -1;

    Kind kind = Kind::SaveFailed;
    std::filesystem::path file;
    int error = 0;  // errno, or kDamagedFile
    std::filesystem::path keptAs;
    int count = 0;

    // One English line, for the command line and the debug output.
    std::string Describe() const;
};

// Collects file notices from any thread and hands them to the listeners on
// the thread that records them. A file's failed save is handed on once:
// further failures of the same file stay quiet until a save of it succeeds
// again. Notices recorded while nobody listens wait (a bounded number) for
// the first listener.
//
// Listeners are called with the hub's lock held: they must not call back into
// the hub, and should only queue the notice for their own thread.
class FileNotices {
public:
    using Listener = std::function<void(const FileNotice&)>;
    static constexpr size_t kMaxWaiting = 32;

    // The process's hub, which the file stores of the program report to.
    static FileNotices& Instance();

    void SaveFailed(const std::filesystem::path& file, int error);
    void Saved(const std::filesystem::path& file);
    // The outcome of a save: 0 (saved) or an errno.
    void SaveOutcome(const std::filesystem::path& file, int error);
    void Record(const FileNotice& notice);

    bool IsFailing(const std::filesystem::path& file) const;

    // An id for RemoveListener. After RemoveListener returns, the listener is
    // not running and is not called again.
    int AddListener(Listener listener);
    void RemoveListener(int id);

    // Forgets failing files, waiting notices and listeners (between tests).
    void Reset();

private:
    void Deliver(const FileNotice& notice);

    mutable std::mutex m_mutex;
    std::set<std::filesystem::path> m_failing;
    std::deque<FileNotice> m_waiting;
    std::map<int, Listener> m_listeners;
    int m_nextId = 1;
};
