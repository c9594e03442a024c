/*
 * Gives a test its own D-Bus daemon and, on it, a logind mock. PrivateBus starts dbus-daemon on a
 * socket in its temporary folder and waits until a named connection to it succeeds; its destructor
 * drops that connection before stopping the daemon. LogindStandIn needs a started PrivateBus: it
 * runs the python3-dbusmock logind template with the system-bus address pointed at that bus, waits
 * for the login1 name, then has the mock emit PrepareForSleep. The Available checks let a test
 * skip when the tools are absent.
 */
#pragma once

#include "ChildProcess.h"
#include "TempFolder.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QString>
#include <QTest>

// A dbus-daemon of the test's own (a private socket, no user session).
class PrivateBus {
public:
    static bool Available() { return ChildProcess::Available("dbus-daemon"); }

    bool Start(const char* name)
    {
        // The socket is placed in this bus's own temporary folder, so its address belongs to this
        // bus alone.
        const std::filesystem::path socket = m_folder / "bus";
        m_address = QStringLiteral("unix:path=%1").arg(QString::fromStdString(socket.string()));
        m_name = QString::fromLatin1(name);
        if (!m_daemon.Start({"dbus-daemon", "--session", "--nofork", "--nopidfile",
                             "--address=" + m_address.toStdString()},
                            {}, m_folder / "dbus.log"))
            return false;
        // --nofork keeps the daemon as the started child process. The wait gives it up to 10 s to
        // accept a connection.
        return QTest::qWaitFor([this] { return Connection().isConnected(); }, 10000);
    }
    ~PrivateBus()
    {
        QDBusConnection::disconnectFromBus(m_name);
        m_daemon.Stop();
    }

    const QString& Address() const { return m_address; }
    // The test's own connection to the bus.
    QDBusConnection Connection()
    {
        // connectToBus returns the connection already open under m_name. A failed attempt is
        // removed so that the next call tries afresh instead of getting the same broken
        // connection.
        QDBusConnection connection = QDBusConnection::connectToBus(m_address, m_name);
        if (!connection.isConnected())
            QDBusConnection::disconnectFromBus(m_name);
        return connection;
    }
    bool HasName(const QString& service)
    {
        QDBusConnection connection = Connection();
        return connection.interface() && connection.interface()->isServiceRegistered(service).value();
    }
    std::filesystem::path Folder() const { return m_folder.Path(); }

private:
    TempFolder m_folder{"gd-bus"};
    ChildProcess m_daemon;
    QString m_address;
    QString m_name;
};

// logind as python3-dbusmock plays it, on a private bus that stands for the system bus.
class LogindStandIn {
public:
    static constexpr const char* kPython = "/usr/bin/python3";

    static bool Available()
    {
        if (!ChildProcess::Available(kPython))
            return false;
        ChildProcess probe;
        TempFolder folder{"gd-dbusmock-probe"};
        if (!probe.Start({kPython, "-c", "import dbusmock"}, {}, folder / "probe.log"))
            return false;
        if (!QTest::qWaitFor([&probe] { return !probe.Running(); }, 10000))
            return false;
        std::error_code ec;
        // The import counts as working only if the probe wrote nothing: an empty log whose size
        // could be read without error.
        return std::filesystem::file_size(folder / "probe.log", ec) == 0 && !ec;
    }

    bool Start(PrivateBus& bus)
    {
        m_bus = &bus;
        // The mock's --system bus is found through DBUS_SYSTEM_BUS_ADDRESS, which here names the
        // private bus.
        if (!m_mock.Start({kPython, "-m", "dbusmock", "--system", "--template", "logind"},
                          {{"DBUS_SYSTEM_BUS_ADDRESS", bus.Address().toStdString()}}, bus.Folder() / "logind.log"))
            return false;
        return QTest::qWaitFor([&bus] { return bus.HasName(QStringLiteral("org.freedesktop.login1")); }, 15000);
    }

    // logind says the system is about to sleep (true) or has woken (false).
    bool PrepareForSleep(bool sleeping)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
                                                           QStringLiteral("/org/freedesktop/login1"),
                                                           QStringLiteral("org.freedesktop.DBus.Mock"),
                                                           QStringLiteral("EmitSignal"));
        call << QStringLiteral("org.freedesktop.login1.Manager") << QStringLiteral("PrepareForSleep")
             << QStringLiteral("b") << QVariantList{QVariant(sleeping)};
        return m_bus->Connection().call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
    }

private:
    PrivateBus* m_bus = nullptr;
    ChildProcess m_mock;
};
