/*
 * Receives the lighting calls on the bus and limits them per caller. Each admitted call is handed
 * as a queued closure to LightingBusService, to run on the service's thread. m_waiting counts
 * closures that are queued but not yet run, and Admit refuses calls once it reaches kMaxWaiting.
 * Describe answers later from the service's thread, sending a reply built from the saved call
 * message. Changes to LightingControl go out as the standard PropertiesChanged signal.
 */
#include "shell/dbus/LightingBusEndpoint.h"

#include "platform/BusRequests.h"
#include "shell/dbus/LightingBusService.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

LightingBusEndpoint::LightingBusEndpoint(LightingBusService& service, QDBusConnection connection)
    : m_service(service), m_connection(std::move(connection))
{
}

bool LightingBusEndpoint::Admit()
{
    // Direct calls, not made over the bus, skip both limits.
    if (!calledFromDBus())
        return true;
    // The limit is kept per caller's bus name, so one busy client does not use up another's share.
    if (!m_limit.Take(message().service().toStdString(), BusCallLimit::Clock::now())) {
        sendErrorReply(QDBusError::LimitsExceeded, QStringLiteral("too many calls; try again in a second"));
        return false;
    }
    if (m_waiting.load() >= kMaxWaiting) {
        sendErrorReply(QDBusError::LimitsExceeded, QStringLiteral("busy; try again in a second"));
        return false;
    }
    return true;
}

void LightingBusEndpoint::Hand(std::function<void(LightingBusService&)> work)
{
    // Incremented before queuing and decremented as the closure starts, so while the service
    // thread is busy the backlog reaches kMaxWaiting and Admit refuses further calls.
    ++m_waiting;
    // The service outlives this object and its thread, and runs the work on its own.
    QMetaObject::invokeMethod(
        &m_service,
        [this, work = std::move(work)] {
            --m_waiting;
            work(m_service);
        },
        Qt::QueuedConnection);
}

void LightingBusEndpoint::Announce(bool on) { emit LightingControlAnnounced(on); }

void LightingBusEndpoint::PropertyChanged(bool on)
{
    QDBusMessage message = QDBusMessage::createSignal(QString::fromLatin1(LightingBusService::kObjectPath),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("PropertiesChanged"));
    message << QString::fromLatin1(LightingBusService::kInterface)
            << QVariantMap{{QStringLiteral("LightingControl"), on}} << QStringList();
    m_connection.send(message);
}

void LightingBusEndpoint::SetLightingControl(bool on)
{
    if (Admit())
        Hand([on](LightingBusService& service) { service.OnSetLightingControl(on); });
}

void LightingBusEndpoint::GameEvent(const QString& name, uint wparam, uint lparam)
{
    if (!Admit())
        return;
    const BusRequests::GameEventResult result = BusRequests::ParseGameEvent(name.toStdString(), wparam, lparam);
    // An event that does not parse answers a bus caller with InvalidArgs; a direct caller gets
    // nothing back.
    if (!result.event) {
        if (calledFromDBus())
            sendErrorReply(QDBusError::InvalidArgs, QString::fromStdString(result.error));
        return;
    }
    Hand([event = *result.event](LightingBusService& service) { service.OnGameEvent(event); });
}

void LightingBusEndpoint::UpdaterStatus(uint wparam, uint lparam)
{
    if (Admit())
        Hand([wparam, lparam](LightingBusService& service) { service.OnUpdaterStatus(wparam, lparam); });
}

QString LightingBusEndpoint::Describe()
{
    // Direct calls get an empty string, because Describe answers only over the bus.
    if (!Admit() || !calledFromDBus())
        return {};
    // Answered from the window's thread, which knows the products.
    setDelayedReply(true);
    Hand([call = message(), bus = m_connection](LightingBusService& service) {
        bus.send(call.createReply(service.OnDescribe()));
    });
    return {};
}
