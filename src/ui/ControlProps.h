#pragma once

#include <QString>
#include <QVariant>

class QObject;

// Skin attributes and a control's "user data" are dynamic properties of the
// widget. A layout sets them as properties the widget class does not have:
//
//   <property name="userdata" stdset="0"><string>3</string></property>
//
// Attribute names are compared without case.
namespace ControlProps {

inline constexpr char kUserData[] = "userdata";

// The attribute's value; invalid when the control has none.
QVariant Attribute(const QObject* control, const QString& name);
void SetAttribute(QObject* control, const QString& name, const QVariant& value);

// Empty when the control has no user data.
QString UserData(const QObject* control);
void SetUserData(QObject* control, const QString& data);

} // namespace ControlProps
