/*
 * Keeps the process-wide record of notices about the program's files. SaveFailed, Saved and
 * SaveOutcome report save results, and Record drops repeats of an already failing file's save.
 * Deliver passes each notice to every listener or, when there are none, holds it in a bounded
 * queue that AddListener empties into the new listener. All shared state sits behind m_mutex,
 * which stays held while listeners run.
 */
#include "platform/FileNotices.h"

#include <cstring>

std::string FileNotice::Describe() const
{
    const std::string where = file.string();
    switch (kind) {
    case Kind::SaveFailed:
        return "could not save " + where + ": "
            + (error == kDamagedFile ? std::string("the file there is damaged and was left as it is")
                                     : std::string(std::strerror(error)));
    case Kind::ProfileListRebuilt:
        return "the profile list " + where + " was damaged or missing"
            + (keptAs.empty() ? std::string() : "; it was kept as " + keptAs.string()) + "; "
            + (count > 0 ? "it was made again from " + std::to_string(count) + " profile files"
                         : std::string("a new profile was made"));
    case Kind::EmulatorStateReset:
        return "the emulator state file " + where + " was damaged; it was kept as " + keptAs.string()
            + ", and the emulated devices start with fresh memories";
    }
    return {};
}

FileNotices& FileNotices::Instance()
{
    static FileNotices hub;
    return hub;
}

void FileNotices::SaveFailed(const std::filesystem::path& file, int error)
{
    FileNotice notice;
    notice.kind = FileNotice::Kind::SaveFailed;
    notice.file = file;
    notice.error = error;
    Record(notice);
}

void FileNotices::Saved(const std::filesystem::path& file)
{
    const std::lock_guard lock(m_mutex);
    // Paths are normalised, so "a/./b" and "a/b" are the same failing entry.
    m_failing.erase(file.lexically_normal());
}

void FileNotices::SaveOutcome(const std::filesystem::path& file, int error)
{
    if (error == 0)
        Saved(file);
    else
        SaveFailed(file, error);
}

void FileNotices::Record(const FileNotice& notice)
{
    const std::lock_guard lock(m_mutex);
    // insert reports false when the file is already failing, so only the first failure since its
    // last good save is delivered. Other kinds always pass.
    if (notice.kind == FileNotice::Kind::SaveFailed && !m_failing.insert(notice.file.lexically_normal()).second)
        return;
    Deliver(notice);
}

void FileNotices::Deliver(const FileNotice& notice)
{
    if (m_listeners.empty()) {
        // With kMaxWaiting (32) notices already waiting, the oldest is dropped to keep the newest.
        if (m_waiting.size() >= kMaxWaiting)
            m_waiting.pop_front();
        m_waiting.push_back(notice);
        return;
    }
    for (const auto& [id, listener] : m_listeners)
        listener(notice);
}

bool FileNotices::IsFailing(const std::filesystem::path& file) const
{
    const std::lock_guard lock(m_mutex);
    return m_failing.count(file.lexically_normal()) > 0;
}

int FileNotices::AddListener(Listener listener)
{
    const std::lock_guard lock(m_mutex);
    const int id = m_nextId++;
    m_listeners.emplace(id, std::move(listener));
    while (!m_waiting.empty()) {
        // Waiting notices go only to the first listener added, in the order they were recorded.
        m_listeners[id](m_waiting.front());
        m_waiting.pop_front();
    }
    return id;
}

void FileNotices::RemoveListener(int id)
{
    const std::lock_guard lock(m_mutex);
    m_listeners.erase(id);
}

void FileNotices::Reset()
{
    const std::lock_guard lock(m_mutex);
    m_failing.clear();
    m_waiting.clear();
    m_listeners.clear();
}
