#pragma once

#include "platform/BusRequests.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>

#include <functional>

// The program's session-bus service, the Linux form of the messages other
// programs exchanged with it: bus name org.gamingdevice.GamingDevice, object
// /org/gamingdevice/GamingDevice, interface org.gamingdevice.GamingDevice1
// (org.gamingdevice.GamingDevice1.xml). The calls arrive on the UI thread;
// arguments are checked by BusRequests before anything acts on them.
class LightingBusService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gamingdevice.GamingDevice1")
    Q_PROPERTY(bool LightingControl READ LightingControl)
public:
    static constexpr char kServiceName[] = "org.gamingdevice.GamingDevice";
    static constexpr char kObjectPath[] = "/org/gamingdevice/GamingDevice";
    static constexpr char kInterface[] = "org.gamingdevice.GamingDevice1";

    struct Handlers {
        std::function<bool()> lightingControl;
        std::function<void(bool on)> setLightingControl;
        // A game event whose name was known.
        std::function<void(const BusRequests::GameEvent& event)> gameEvent;
        std::function<void(uint32_t wparam, uint32_t lparam)> updaterStatus;
        std::function<QString()> describe;
    };

    explicit LightingBusService(Handlers handlers, QObject* parent = nullptr);
    ~LightingBusService() override;

    // Takes the name and exports the object; false (the reason in the debug
    // output) when there is no bus or the name is another's.
    bool Register(QDBusConnection connection);
    bool Registered() const { return m_registered; }

    bool LightingControl() const;
    // The user changed the lighting control (or the program started): the
    // signal LightingControlAnnounced.
    void Announce(bool on);
    // The flag was set (by the user or a request): the property's change.
    void FlagChanged(bool on);

public slots:
    Q_SCRIPTABLE void SetLightingControl(bool on);
    Q_SCRIPTABLE void GameEvent(const QString& name, uint wparam, uint lparam);
    Q_SCRIPTABLE void UpdaterStatus(uint wparam, uint lparam);
    Q_SCRIPTABLE QString Describe();

signals:
    Q_SCRIPTABLE void LightingControlAnnounced(bool on);

private:
    void EmitPropertyChanged(bool on);

    Handlers m_handlers;
    QDBusConnection m_connection;
    bool m_registered = false;
};
