#pragma once

#include "platform/BusCallLimit.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>

class LightingBusService;

// The object other programs call (org.gamingdevice.GamingDevice1.xml). It
// lives on a thread of its own, so that a flood of calls never reaches the
// window's thread: each call is limited per caller (BusCallLimit) and
// checked there, refused ones are answered there with
// org.freedesktop.DBus.Error.LimitsExceeded or InvalidArgs, and only the rest
// are handed to the service on the window's thread, at most kMaxWaiting at
// a time.
class LightingBusEndpoint : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gamingdevice.GamingDevice1")
    Q_PROPERTY(bool LightingControl READ LightingControl)
public:
    static constexpr int kMaxWaiting = 256;

    LightingBusEndpoint(LightingBusService& service, QDBusConnection connection);

    // The property's value; set from the window's thread.
    bool LightingControl() const { return m_lightingControl.load(); }
    void SetLightingControlValue(bool on) { m_lightingControl.store(on); }

    // On the endpoint's own thread: the signal and the property's change.
    void Announce(bool on);
    void PropertyChanged(bool on);

public slots:
    Q_SCRIPTABLE void SetLightingControl(bool on);
    Q_SCRIPTABLE void GameEvent(const QString& name, uint wparam, uint lparam);
    Q_SCRIPTABLE void UpdaterStatus(uint wparam, uint lparam);
    Q_SCRIPTABLE QString Describe();

signals:
    Q_SCRIPTABLE void LightingControlAnnounced(bool on);

private:
    // Whether the call may go on; a refusal is answered here.
    bool Admit();
    // Runs work on the window's thread.
    void Hand(std::function<void(LightingBusService&)> work);

    LightingBusService& m_service;
    QDBusConnection m_connection;
    BusCallLimit m_limit;
    std::atomic<bool> m_lightingControl{false};
    std::atomic<int> m_waiting{0};
};
