#pragma once

#include "platform/FileNotices.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <mutex>
#include <vector>

class QWidget;

// Tells the user in a message box what FileNotices records: a save that
// failed, a damaged file that was kept aside. Notices come from any thread and
// are queued to this object's thread; those that arrive before the box shows,
// or while it is open, go into one box, so a storm of failed saves shows one
// message (FileNotices itself hands on a file's failure once until it saves
// again). At start, notices wait until the window has shown itself (or
// kOwnerWaitMs have passed), so that the box is not covered by it.
class FileNoticeBox : public QObject {
    Q_OBJECT
public:
    // At most this many notices are spelled out in one box; the rest are counted.
    static constexpr size_t kMaxShown = 4;
    static constexpr int kOwnerWaitMs = 5000;
    // Notices that come this close after the first go into its box.
    static constexpr int kGatherMs = 300;

    explicit FileNoticeBox(QWidget* owner, FileNotices& notices = FileNotices::Instance());
    ~FileNoticeBox() override;
    FileNoticeBox(const FileNoticeBox&) = delete;
    FileNoticeBox& operator=(const FileNoticeBox&) = delete;

    // The words of a notice in the active language; profileName is the
    // listed name of a profile file that failed (empty: not known).
    static QString MessageOf(const FileNotice& notice, const QString& profileName);

private:
    struct Pending {
        FileNotice notice;
        QString profileName;
    };

    bool eventFilter(QObject* watched, QEvent* event) override;
    // On the thread that recorded the notice.
    void Take(const FileNotice& notice);
    void ShowPending();
    // From any thread: ShowPending after kGatherMs, on this object's thread.
    void ScheduleLocked();
    // True while the box waits for the window to show itself first.
    bool WaitForOwner();

    QPointer<QWidget> m_owner;
    FileNotices& m_notices;
    std::mutex m_mutex;
    std::vector<Pending> m_pending;
    bool m_scheduled = false;
    bool m_showing = false;
    bool m_ownerWaitOver = false;
    bool m_ownerWatched = false;
    int m_listener = 0;
};
