#include "shell/windows/SingleInstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {

const QByteArray kKnock = QByteArrayLiteral("raise\n");

QString RuntimeFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QDir().mkpath(folder);
    return folder;
}

} // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent)
    : QObject(parent), m_name(name), m_lock(LockFilePath(name))
{
    // The first instance holds the lock for its whole run: only a lock whose
    // process is gone is stale, never an old one.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

QString SingleInstance::LockFilePath(const QString& name)
{
    return QDir(RuntimeFolder()).filePath(name + QStringLiteral(".lock"));
}

QString SingleInstance::SocketPath(const QString& name)
{
    return QDir(RuntimeFolder()).filePath(name + QStringLiteral(".socket"));
}

bool SingleInstance::Acquire()
{
    if (m_acquired)
        return true;
    if (!m_lock.tryLock(0))
        return false;
    m_acquired = true;
    const QString socket = SocketPath(m_name);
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
    QLocalSocket socket;
    socket.connectToServer(SocketPath(name));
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
