/*
 * Reports when the system tray becomes available or goes away. Check runs on every owner change of
 * the watcher service on the session bus. Only when that service was not registered at
 * construction does it also run on a timer at options.interval. AvailabilityChanged is emitted
 * only when the result differs from the last one.
 */
#include "shell/TrayHostWatcher.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QSystemTrayIcon>

TrayHostWatcher::TrayHostWatcher(QObject* parent) : TrayHostWatcher(Options{}, parent) {}

TrayHostWatcher::TrayHostWatcher(Options options, QObject* parent) : QObject(parent), m_options(std::move(options))
{
    // Without an injected check, Qt's own tray test is used.
    if (!m_options.check)
        m_options.check = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    const QString service = QString::fromLatin1(kWatcherService);
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Qt makes the same choice, once, when it is first asked for a tray.
    m_followsBus = bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(service).value();
    if (bus.isConnected()) {
        m_busWatcher = new QDBusServiceWatcher(service, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(m_busWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &TrayHostWatcher::Check);
    }
    // The first value is read before the timer starts, so the first Check emits only a real
    // change.
    m_available = m_options.check();
    if (!m_followsBus) {
        connect(&m_timer, &QTimer::timeout, this, &TrayHostWatcher::Check);
        m_timer.setTimerType(Qt::VeryCoarseTimer);
        m_timer.start(m_options.interval);
    }
}

void TrayHostWatcher::Check()
{
    const bool available = m_options.check();
    if (available == m_available)
        return;
    m_available = available;
    emit AvailabilityChanged(available);
}
