#pragma once

#include <QDBusConnection>
#include <QObject>

// logind's PrepareForSleep(b) on the system bus: true before the system
// suspends, false after it resumed. Without a system bus (or logind) nothing
// is ever reported.
class SuspendWatch : public QObject {
    Q_OBJECT
public:
    explicit SuspendWatch(QObject* parent = nullptr);

    // Listens on the connection; false when it is not connected.
    bool Watch(QDBusConnection systemBus);

signals:
    void Sleeping(bool sleeping);

private slots:
    void OnPrepareForSleep(bool sleeping);
};
