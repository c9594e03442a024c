#include "shell/dbus/LightingBusService.h"

#include "platform/DebugLog.h"
#include "shell/dbus/LightingBusEndpoint.h"

#include <QDBusConnectionInterface>

LightingBusService::LightingBusService(Handlers handlers, QObject* parent)
    : QObject(parent), m_handlers(std::move(handlers)), m_connection(QString())
{
    m_thread.setObjectName(QStringLiteral("gd-bus"));
}

LightingBusService::~LightingBusService()
{
    if (m_registered) {
        m_connection.unregisterObject(QString::fromLatin1(kObjectPath));
        m_connection.unregisterService(QString::fromLatin1(kServiceName));
    }
    StopEndpoint();
}

void LightingBusService::StopEndpoint()
{
    if (!m_thread.isRunning()) {
        m_endpoint.reset();
        return;
    }
    // Deleted on its own thread as that ends (QtDBus watches its signals
    // there); the thread runs only its event loop, so it ends at once.
    m_endpoint.release()->deleteLater();
    m_thread.quit();
    m_thread.wait();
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
    m_endpoint = std::make_unique<LightingBusEndpoint>(*this, m_connection);
    m_endpoint->SetLightingControlValue(LightingControl());
    // Exported before it moves: QtDBus gives the object a helper child for its
    // signals, which moves with it. Calls that come meanwhile move with it too.
    if (!m_connection.registerObject(QString::fromLatin1(kObjectPath), m_endpoint.get(),
                                     QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportScriptableSignals
                                         | QDBusConnection::ExportScriptableProperties)) {
        DebugOutput("D-Bus: the object could not be exported; running without the service");
        m_connection.unregisterService(QString::fromLatin1(kServiceName));
        StopEndpoint();
        return false;
    }
    m_endpoint->moveToThread(&m_thread);
    m_thread.start();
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
        QMetaObject::invokeMethod(m_endpoint.get(), [endpoint = m_endpoint.get(), on] { endpoint->Announce(on); },
                                  Qt::QueuedConnection);
}

void LightingBusService::FlagChanged(bool on)
{
    if (!m_registered)
        return;
    m_endpoint->SetLightingControlValue(on);
    QMetaObject::invokeMethod(m_endpoint.get(), [endpoint = m_endpoint.get(), on] { endpoint->PropertyChanged(on); },
                              Qt::QueuedConnection);
}

void LightingBusService::OnSetLightingControl(bool on)
{
    if (m_handlers.setLightingControl)
        m_handlers.setLightingControl(on);
}

void LightingBusService::OnGameEvent(const BusRequests::GameEvent& event)
{
    if (m_handlers.gameEvent)
        m_handlers.gameEvent(event);
}

void LightingBusService::OnUpdaterStatus(uint32_t wparam, uint32_t lparam)
{
    if (m_handlers.updaterStatus)
        m_handlers.updaterStatus(wparam, lparam);
}

QString LightingBusService::OnDescribe() { return m_handlers.describe ? m_handlers.describe() : QString(); }
