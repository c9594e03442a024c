#pragma once

#include <QObject>
#include <QStringView>

// The first of root and its descendants (depth first, in child order) whose
// object name equals name without regard to case; null when none does or the
// name is empty.
QObject* FindControl(QObject* root, QStringView name);

template <class T>
T* FindControlAs(QObject* root, QStringView name)
{
    return qobject_cast<T*>(FindControl(root, name));
}
