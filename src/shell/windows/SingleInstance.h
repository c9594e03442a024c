#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

// One running instance per user: a lock file in the user's runtime folder and
// a local socket beside it. The first instance holds the lock and listens; a
// later one finds the lock taken, knocks on the socket and ends without a
// window. A lock left by a process that no longer runs does not count.
//
// Without a runtime folder from Qt (no usable XDG_RUNTIME_DIR) the folder is
// "<temp>/gaming-device-<uid>", used only while it is a folder of this user's
// that nobody else may enter; when it is not, the instance runs unguarded
// rather than give its lock or its knock to whoever made it.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kName = "Gaming device";
    static constexpr int kKnockTimeoutMs = 1000;

    explicit SingleInstance(const QString& name = QString::fromLatin1(kName), QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this is the first instance; it then listens for knocks until
    // it is destroyed. False while another instance holds the lock. Also true,
    // without lock and listener, when there is no private folder for them.
    bool Acquire();
    bool IsAcquired() const { return m_acquired; }

    // Tells the running instance to come to the front; false when no instance
    // took the knock within the time limit, or there is no private folder.
    static bool SignalFirst(const QString& name = QString::fromLatin1(kName), int timeoutMs = kKnockTimeoutMs);

    // "<runtime folder>/<name>.lock" and "<runtime folder>/<name>.socket";
    // nothing without a private runtime folder.
    static std::optional<QString> LockFilePath(const QString& name);
    static std::optional<QString> SocketPath(const QString& name);
    // Qt's runtime folder, or the private folder in the temporary folder (made
    // when missing); nothing, and why in problem, when that one is not private.
    static std::optional<QString> RuntimeFolder(QString* problem = nullptr);

signals:
    // A second instance knocked.
    void Raised();

private:
    void OnConnection();

    QString m_name;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_server;
    bool m_acquired = false;
};
