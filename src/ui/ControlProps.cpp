#include "ui/ControlProps.h"

#include "ui/ControlName.h"

#include <QObject>

namespace ControlProps {

namespace {

// The name as the control already carries it, so a differently cased write
// replaces the attribute instead of adding a second one.
QByteArray StoredName(const QObject* control, const QString& name)
{
    const QByteArray exact = name.toUtf8();
    for (const QByteArray& present : control->dynamicPropertyNames()) {
        if (present == exact || ControlName::Same(QString::fromUtf8(present), name))
            return present;
    }
    return exact;
}

} // namespace

QVariant Attribute(const QObject* control, const QString& name)
{
    if (!control || name.isEmpty())
        return {};
    return control->property(StoredName(control, name).constData());
}

void SetAttribute(QObject* control, const QString& name, const QVariant& value)
{
    if (!control || name.isEmpty())
        return;
    control->setProperty(StoredName(control, name).constData(), value);
}

QString UserData(const QObject* control)
{
    return Attribute(control, QString::fromLatin1(kUserData)).toString();
}

void SetUserData(QObject* control, const QString& data)
{
    SetAttribute(control, QString::fromLatin1(kUserData), data);
}

} // namespace ControlProps
