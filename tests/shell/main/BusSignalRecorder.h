/*
 * Records, in arrival order, the LightingControlAnnounced flags and the PropertiesChanged value
 * maps that a D-Bus connection delivers from one service object. A test can then read what a
 * listener elsewhere on the bus would have seen.
 */
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <vector>

// The service's signals as another program on the bus receives them.
class BusSignalRecorder : public QObject {
    Q_OBJECT
public:
    BusSignalRecorder(QDBusConnection connection, const QString& service, const QString& path, const QString& interface)
    {
        connection.connect(service, path, interface, QStringLiteral("LightingControlAnnounced"), this,
                           SLOT(OnAnnounced(bool)));
        // Property changes arrive on the standard Properties interface, not on the service's own
        // one.
        connection.connect(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                           QStringLiteral("PropertiesChanged"), this,
                           SLOT(OnPropertiesChanged(QString, QVariantMap, QStringList)));
    }

    std::vector<bool> announced;
    std::vector<QVariantMap> changed;

public slots:
    void OnAnnounced(bool on) { announced.push_back(on); }
    void OnPropertiesChanged(const QString&, const QVariantMap& values, const QStringList&) { changed.push_back(values); }
};
