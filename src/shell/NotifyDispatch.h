#pragma once

#include "ui/Notification.h"

#include <QHash>
#include <QString>

#include <functional>

// The main window's notification tables: per notification type, rows by
// sender name and rows by name prefix for families of controls ("key_" N,
// split at the last underscore). Names are compared without case. Each part
// of the program adds its own rows; a row added later for the same type and
// name replaces the earlier one.
class NotifyDispatch {
public:
    using Handler = std::function<void(const Notification&)>;
    using IndexedHandler = std::function<void(int index, const Notification&)>;

    // A row for sender `name`.
    void On(const QString& type, const QString& name, Handler handler);
    // A row for every sender named prefix + a decimal number ("key_" -> "key_12").
    void OnPrefix(const QString& type, const QString& prefix, IndexedHandler handler);

    // Runs the matching row: the name row first, then the prefix row. False
    // when no row matches.
    bool Dispatch(const Notification& notification) const;
    bool Has(const QString& type, const QString& name) const;

private:
    static QString Key(const QString& type, const QString& name);

    QHash<QString, Handler> m_names;           // "type\nname" in lower case
    QHash<QString, IndexedHandler> m_prefixes; // "type\nprefix" in lower case
};
