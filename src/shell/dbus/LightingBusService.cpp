#include "shell/dbus/LightingBusService.h"

#include "platform/DebugLog.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QVariantMap>

LightingBusService::LightingBusService(Handlers handlers, QObject* parent)
    : QObject(parent), m_handlers(std::move(handlers)), m_connection(QString())
{
}

LightingBusService::~LightingBusService()
{
    if (!m_registered)
        return;
    m_connection.unregisterObject(QString::fromLatin1(kObjectPath));
    m_connection.unregisterService(QString::fromLatin1(kServiceName));
}

bool LightingBusService::Register(QDBusConnection connection)
{
    m_connection = connection;
    if (!m_connection.isConnected()) {
        DebugOutput("D-Bus: no session bus; running without the service");
        return false;
    }
    // The name stays with whoever has it (another instance on another display,
    // another window of this process on the same connection).
    if (m_connection.objectRegisteredAt(QString::fromLatin1(kObjectPath))
        || !m_connection.registerService(QString::fromLatin1(kServiceName))) {
        DebugOutput("D-Bus: the name " + std::string(kServiceName) + " is taken ("
                    + m_connection.lastError().message().toStdString() + "); running without the service");
        return false;
    }
    if (!m_connection.registerObject(QString::fromLatin1(kObjectPath), this,
                                     QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportScriptableSignals
                                         | QDBusConnection::ExportScriptableProperties)) {
        DebugOutput("D-Bus: the object could not be exported; running without the service");
        m_connection.unregisterService(QString::fromLatin1(kServiceName));
        return false;
    }
    m_registered = true;
    return true;
}

bool LightingBusService::LightingControl() const
{
    return m_handlers.lightingControl && m_handlers.lightingControl();
}

void LightingBusService::Announce(bool on)
{
    if (m_registered)
        emit LightingControlAnnounced(on);
}

void LightingBusService::FlagChanged(bool on)
{
    if (m_registered)
        EmitPropertyChanged(on);
}

void LightingBusService::EmitPropertyChanged(bool on)
{
    QDBusMessage message = QDBusMessage::createSignal(QString::fromLatin1(kObjectPath),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("PropertiesChanged"));
    message << QString::fromLatin1(kInterface) << QVariantMap{{QStringLiteral("LightingControl"), on}}
            << QStringList();
    m_connection.send(message);
}

void LightingBusService::SetLightingControl(bool on)
{
    if (m_handlers.setLightingControl)
        m_handlers.setLightingControl(on);
}

void LightingBusService::GameEvent(const QString& name, uint wparam, uint lparam)
{
    const BusRequests::GameEventResult result = BusRequests::ParseGameEvent(name.toStdString(), wparam, lparam);
    if (!result.event) {
        if (calledFromDBus())
            sendErrorReply(QDBusError::InvalidArgs, QString::fromStdString(result.error));
        return;
    }
    if (m_handlers.gameEvent)
        m_handlers.gameEvent(*result.event);
}

void LightingBusService::UpdaterStatus(uint wparam, uint lparam)
{
    if (m_handlers.updaterStatus)
        m_handlers.updaterStatus(wparam, lparam);
}

QString LightingBusService::Describe() { return m_handlers.describe ? m_handlers.describe() : QString(); }
