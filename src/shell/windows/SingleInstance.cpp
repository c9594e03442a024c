#include "shell/windows/SingleInstance.h"

#include "platform/DebugLog.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kKnock = QByteArrayLiteral("raise\n");

// A folder only this user can enter: a real directory (lstat: no link) that
// belongs to the user and that nobody else may read, write or enter.
bool IsPrivateFolder(const QString& folder, QString* problem)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0) {
        *problem = QStringLiteral("%1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    if (!S_ISDIR(info.st_mode))
        *problem = QStringLiteral("%1 is not a folder").arg(folder);
    else if (info.st_uid != ::getuid())
        *problem = QStringLiteral("%1 belongs to user %2").arg(folder).arg(info.st_uid);
    else if ((info.st_mode & 077) != 0)
        *problem = QStringLiteral("%1 is open to others (mode %2)")
                       .arg(folder)
                       .arg(info.st_mode & 07777, 4, 8, QChar(u'0'));
    else
        return true;
    return false;
}

QString LockIn(const QString& folder, const QString& name)
{
    return QDir(folder).filePath(name + QStringLiteral(".lock"));
}

QString SocketIn(const QString& folder, const QString& name)
{
    return QDir(folder).filePath(name + QStringLiteral(".socket"));
}

} // namespace

std::optional<QString> SingleInstance::RuntimeFolder(QString* problem)
{
    // Qt gives XDG_RUNTIME_DIR only when it is the user's own and private.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        return runtime;
    // Else a folder of the user's in the temporary folder, named with the
    // user's ID: a fixed name there could be taken by anyone first.
    const QString folder = QDir(QDir::tempPath()).filePath(QStringLiteral("gaming-device-%1").arg(::getuid()));
    // Made here, or made earlier: either way lstat must show it is ours alone.
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
    QString why;
    if (!IsPrivateFolder(folder, &why)) {
        if (problem)
            *problem = why;
        return std::nullopt;
    }
    return folder;
}

SingleInstance::SingleInstance(const QString& name, QObject* parent) : QObject(parent), m_name(name) {}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

std::optional<QString> SingleInstance::LockFilePath(const QString& name)
{
    const std::optional<QString> folder = RuntimeFolder();
    return folder ? std::optional(LockIn(*folder, name)) : std::nullopt;
}

std::optional<QString> SingleInstance::SocketPath(const QString& name)
{
    const std::optional<QString> folder = RuntimeFolder();
    return folder ? std::optional(SocketIn(*folder, name)) : std::nullopt;
}

bool SingleInstance::Acquire()
{
    if (m_acquired)
        return true;
    QString problem;
    const std::optional<QString> folder = RuntimeFolder(&problem);
    if (!folder) {
        // Better two instances than none: this one runs, unguarded.
        DebugOutput("single instance: no private folder for the lock (" + problem.toStdString()
                    + "); running without it");
        m_acquired = true;
        return true;
    }
    m_lock = std::make_unique<QLockFile>(LockIn(*folder, m_name));
    // The first instance holds the lock for its whole run: only a lock whose
    // process is gone is stale, never an old one.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        m_lock.reset();
        return false;
    }
    m_acquired = true;
    const QString socket = SocketIn(*folder, m_name);
    // A socket file left by an instance that ended without cleaning up; the
    // lock says no instance uses it now.
    QLocalServer::removeServer(socket);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::OnConnection);
    m_server->listen(socket);
    return true;
}

void SingleInstance::OnConnection()
{
    while (QLocalSocket* client = m_server->nextPendingConnection()) {
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        connect(client, &QLocalSocket::readyRead, this, [this, client] {
            // The knock is a few bytes; anything else is read and dropped.
            const QByteArray data = client->read(kKnock.size() * 2);
            if (data.startsWith(kKnock.trimmed()))
                emit Raised();
            client->disconnectFromServer();
        });
    }
}

bool SingleInstance::SignalFirst(const QString& name, int timeoutMs)
{
    const std::optional<QString> path = SocketPath(name);
    if (!path)
        return false;
    QLocalSocket socket;
    socket.connectToServer(*path);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kKnock);
    socket.flush();
    const bool sent = socket.bytesToWrite() == 0 || socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return sent;
}
