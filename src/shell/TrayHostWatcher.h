#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

class QDBusServiceWatcher;

// Follows whether a notification area can take the program's icon, as it
// comes and goes while the program runs. Qt settles at start whether its tray
// icons go to the session bus's StatusNotifierItem host or to the X11 tray:
// in the first case the watcher service's arrivals and departures on the bus
// say when to look again; in the second (and where neither exists) a look
// every few seconds does, which costs at most one X11 request.
class TrayHostWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kWatcherService = "org.kde.StatusNotifierWatcher";
    static constexpr std::chrono::milliseconds kCheckInterval{2000};

    struct Options {
        // Whether a tray is there now; default QSystemTrayIcon::isSystemTrayAvailable.
        std::function<bool()> check;
        std::chrono::milliseconds interval = kCheckInterval;
    };

    explicit TrayHostWatcher(QObject* parent = nullptr);
    TrayHostWatcher(Options options, QObject* parent);

    bool Available() const { return m_available; }
    // Icons go to the session bus's host (no regular look).
    bool FollowsBus() const { return m_followsBus; }

signals:
    void AvailabilityChanged(bool available);

private:
    void Check();

    Options m_options;
    bool m_available = false;
    bool m_followsBus = false;
    QTimer m_timer;
    QDBusServiceWatcher* m_busWatcher = nullptr;
};
