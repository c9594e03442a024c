#pragma once

#include "platform/BusRequests.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>

class LightingBusEndpoint;

// The program's session-bus service, the Linux form of the messages other
// programs exchanged with it: bus name org.gamingdevice.GamingDevice, object
// /org/gamingdevice/GamingDevice, interface org.gamingdevice.GamingDevice1
// (org.gamingdevice.GamingDevice1.xml). The calls arrive on a thread of the
// service's own (LightingBusEndpoint), which limits and checks them; the
// handlers run on the thread of this object (the window's) for the calls let
// through.
class LightingBusService : public QObject {
    Q_OBJECT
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

    // The calls let through by the endpoint, on this object's thread.
    void OnSetLightingControl(bool on);
    void OnGameEvent(const BusRequests::GameEvent& event);
    void OnUpdaterStatus(uint32_t wparam, uint32_t lparam);
    QString OnDescribe();

private:
    void StopEndpoint();

    Handlers m_handlers;
    QDBusConnection m_connection;
    QThread m_thread;
    std::unique_ptr<LightingBusEndpoint> m_endpoint;  // lives on m_thread while it runs
    bool m_registered = false;
};
