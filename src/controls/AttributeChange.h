#pragma once

#include <QColor>
#include <QString>
#include <QVariant>

#include <optional>

class QEvent;
class QObject;

// Skin attributes reach a control as dynamic properties: from the layout while
// it is built, or later through the control's SetAttribute. A control reacts
// in its event() to the property change this reads.
namespace AttributeChange {

struct Change {
    QString name;
    QVariant value;
};

// The attribute event changed, when event is a dynamic property change of control.
std::optional<Change> Read(QObject* control, QEvent* event);

// A skin colour: "#AARRGGBB", "0xAARRGGBB", "AARRGGBB" or six digits (opaque).
std::optional<QColor> ParseColor(const QString& text);
// The colour a 32-bit value 0xAARRGGBB stands for.
QColor FromArgb(quint32 argb);

// The "cursor" attribute's names ("arrow", "ibeam", "wait", "cross",
// "uparrow", "size", "icon", "sizenwse", "sizenesw", "sizewe", "sizens",
// "sizeall", "no", "hand") as cursor shapes.
std::optional<Qt::CursorShape> ParseCursor(const QString& text);

// "true" (any case) or a non-zero number.
bool ParseBool(const QString& text);

} // namespace AttributeChange
