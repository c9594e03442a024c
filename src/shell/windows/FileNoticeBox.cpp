/*
 * Turns each FileNotices record into a message box for the user, batching the records that arrive
 * close together. Take runs on whichever thread recorded the notice: it queues the notice under
 * m_mutex, and ScheduleLocked arranges one ShowPending on this object's thread kGatherMs later.
 * ShowPending takes the whole queue and writes up to kMaxShown messages with MessageOf, then shows
 * one modal box. If more notices came in while the box was open, it schedules itself again. Until
 * the owner window has first shown itself or kOwnerWaitMs have passed, WaitForOwner holds the
 * notices back.
 */
#include "shell/windows/FileNoticeBox.h"

#include "profiles/ProfileList.h"
#include "ui/Dialogs.h"
#include "ui/FileNoticeText.h"
#include "ui/SkinContext.h"

#include <QEvent>
#include <QMetaObject>
#include <QTimer>
#include <QStringList>
#include <QWidget>

namespace {

// Looks up key in the texts of the active skin language, so every message follows the language in
// use.
QString Text(const char* key) { return SkinContext::Instance().Text(QString::fromLatin1(key)); }

bool EndsWith(const std::string& text, const char* end)
{
    const std::string tail(end);
    // The size check comes first so the subtraction cannot wrap. For example, "a.mac" with ".mac"
    // compares the last 4 characters. The match is case-sensitive.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// What the file holds, as the user knows it.
QString Subject(const std::filesystem::path& file, const QString& profileName)
{
    const std::string name = file.filename().string();
    // The checks run in order and the first match wins. A name that matches none of them gets the
    // generic file subject.
    if (name == CProfileList::kListFileName)
        return Text("file_subject_profile_list_text");
    // Case-sensitive, so "settings.json" does not match here and reaches its own check below.
    if (EndsWith(name, ".Json"))
        return profileName.isEmpty() ? Text("file_subject_a_profile_text")
                                     : Text("file_subject_profile_text").arg(profileName);
    if (name == "macro.config" || name == "mirva_macro.config")
        return Text("file_subject_macro_list_text");
    if (EndsWith(name, ".mac"))
        return Text("file_subject_macro_text");
    if (name == "settings.json")
        return Text("file_subject_settings_text");
    if (name == "main.ini")
        return Text("file_subject_background_text");
    if (EndsWith(name, ".light") || name == "mirva_light.config")
        return Text("file_subject_light_text");
    if (EndsWith(name, ".Shoot"))
        return Text("file_subject_shoot_text");
    return Text("file_subject_file_text");
}

} // namespace

FileNoticeBox::FileNoticeBox(QWidget* owner, FileNotices& notices) : m_owner(owner), m_notices(notices)
{
    // The id is kept so the destructor can remove the listener, and the lambda capturing this is
    // never called on a destroyed box.
    m_listener = m_notices.AddListener([this](const FileNotice& notice) { Take(notice); });
}

FileNoticeBox::~FileNoticeBox() { m_notices.RemoveListener(m_listener); }

bool FileNoticeBox::eventFilter(QObject* watched, QEvent* event)
{
    // Only the owner's first Show counts. The queued call lets the window finish showing before
    // the modal box opens over it.
    if (watched == m_owner && event->type() == QEvent::Show && !m_ownerWaitOver) {
        m_ownerWaitOver = true;
        QMetaObject::invokeMethod(this, &FileNoticeBox::ShowPending, Qt::QueuedConnection);
    }
    // The event is passed on, never consumed.
    return QObject::eventFilter(watched, event);
}

bool FileNoticeBox::WaitForOwner()
{
    // With no owner, an owner already visible, or the wait already over, notices show at once.
    // m_owner is a guarded pointer, so a destroyed owner reads as null here.
    if (m_ownerWaitOver || !m_owner || m_owner->isVisible()) {
        m_ownerWaitOver = true;
        return false;
    }
    // The filter and the timer are set up once. Later calls only report that the wait goes on.
    if (!m_ownerWatched) {
        m_ownerWatched = true;
        m_owner->installEventFilter(this);
        // Ends the wait even if the window never shows. If the Show event came first, this later
        // ShowPending finds the queue empty or a box open and does nothing.
        QTimer::singleShot(kOwnerWaitMs, this, [this] {
            m_ownerWaitOver = true;
            ShowPending();
        });
    }
    return true;
}

QString FileNoticeBox::MessageOf(const FileNotice& notice, const QString& profileName)
{
    using FileNoticeText::PathText;
    switch (notice.kind) {
    case FileNotice::Kind::SaveFailed:
        return Text("file_save_failed_text")
            .arg(Subject(notice.file, profileName), FileNoticeText::Reason(notice.error), PathText(notice.file));
    case FileNotice::Kind::ProfileListRebuilt: {
        // An empty keptAs means no copy of the damaged list was kept aside.
        const QString what = notice.keptAs.empty() ? Text("profile_list_unreadable_text")
                                                   : Text("profile_list_damaged_text").arg(PathText(notice.keptAs));
        // For example, count 3 gives the "rebuilt" text with 3; count 0 gives the "new list" text.
        const QString done = notice.count > 0 ? Text("profile_list_rebuilt_text").arg(notice.count)
                                              : Text("profile_list_new_text");
        // Where nothing was kept aside, the path says which list it is.
        const QString where = notice.keptAs.empty() ? QLatin1Char('\n') + PathText(notice.file) : QString();
        // For example: damaged text, a space, rebuilt text, then either nothing or a newline and
        // the list's path.
        return what + QLatin1Char(' ') + done + where;
    }
    case FileNotice::Kind::EmulatorStateReset:
        return Text("emulator_state_reset_text").arg(PathText(notice.keptAs));
    }
    // Reached only for a kind the switch does not handle; such a notice gives an empty message.
    return {};
}

void FileNoticeBox::Take(const FileNotice& notice)
{
    // The profile name is looked up only for failed saves, on the recording thread and before the
    // lock is taken.
    Pending pending{notice, {}};
    if (notice.kind == FileNotice::Kind::SaveFailed)
        pending.profileName = QString::fromStdWString(CProfileList::NameOfProfileFile(notice.file));
    // m_pending and m_scheduled are shared with the object's own thread, so both are touched only
    // under m_mutex.
    const std::lock_guard lock(m_mutex);
    m_pending.push_back(std::move(pending));
    ScheduleLocked();
}

void FileNoticeBox::ScheduleLocked()
{
    // Only one run is scheduled at a time. Notices arriving before it fires join the same box.
    if (m_scheduled)
        return;
    m_scheduled = true;
    // The queued call moves timer creation onto this object's thread, because the calling thread
    // may not be the one that owns this object.
    QMetaObject::invokeMethod(
        this, [this] { QTimer::singleShot(kGatherMs, this, &FileNoticeBox::ShowPending); }, Qt::QueuedConnection);
}

void FileNoticeBox::ShowPending()
{
    // A box is open: what came meanwhile follows when it closes.
    if (m_showing || WaitForOwner()) {
        // Clearing m_scheduled lets a later Take schedule again. The notices stay queued for the
        // owner's Show, the wait timer or the check after the open box closes.
        const std::lock_guard lock(m_mutex);
        m_scheduled = false;
        return;
    }
    std::vector<Pending> shown;
    {
        const std::lock_guard lock(m_mutex);
        // The queue is taken out under the lock so the modal box runs without holding the mutex,
        // and Take on other threads can keep adding meanwhile.
        shown.swap(m_pending);
        m_scheduled = false;
    }
    if (shown.empty())
        return;
    QStringList messages;
    // For example, 6 notices give 4 messages and then the "more" text with 2.
    for (size_t i = 0; i < shown.size() && i < kMaxShown; ++i)
        messages << MessageOf(shown[i].notice, shown[i].profileName);
    if (shown.size() > kMaxShown)
        messages << Text("file_notice_more_text").arg(shown.size() - kMaxShown);
    // A missing, zero or negative "dpi" property falls back to 96.
    const int dpi = m_owner ? m_owner->property("dpi").toInt() : 0;
    // The box runs a nested event loop. While m_showing is set, any ShowPending reached in that
    // loop returns without opening a second box.
    m_showing = true;
    Dialogs::ShowMessageBox(m_owner, QString(), messages.join(QStringLiteral("\n\n")), dpi > 0 ? dpi : 96, false,
                            Dialogs::kConfirmOnly);
    m_showing = false;
    const std::lock_guard lock(m_mutex);
    // Notices that arrived while the box was open are scheduled now.
    if (!m_pending.empty())
        ScheduleLocked();
}
