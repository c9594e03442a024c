#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

// One running instance per user: a lock file in the user's runtime folder and
// a local socket beside it. The first instance holds the lock and listens; a
// later one finds the lock taken, knocks on the socket and ends without a
// window. A lock left by a process that no longer runs does not count.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kName = "Gaming device";
    static constexpr int kKnockTimeoutMs = 1000;

    explicit SingleInstance(const QString& name = QString::fromLatin1(kName), QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this is the first instance; it then listens for knocks until
    // it is destroyed. False while another instance holds the lock.
    bool Acquire();
    bool IsAcquired() const { return m_acquired; }

    // Tells the running instance to come to the front; false when no instance
    // took the knock within the time limit.
    static bool SignalFirst(const QString& name = QString::fromLatin1(kName), int timeoutMs = kKnockTimeoutMs);

    // "<runtime folder>/<name>.lock" and "<runtime folder>/<name>.socket".
    static QString LockFilePath(const QString& name);
    static QString SocketPath(const QString& name);

signals:
    // A second instance knocked.
    void Raised();

private:
    void OnConnection();

    QString m_name;
    QLockFile m_lock;
    std::unique_ptr<QLocalServer> m_server;
    bool m_acquired = false;
};
