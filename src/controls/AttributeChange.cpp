/*
 * Helpers that controls use to turn skin attributes into values. Read recognises a dynamic
 * property change and pairs its name with the value the control now holds, and the parsers turn
 * attribute text into colours, cursor shapes and flags.
 */
#include "controls/AttributeChange.h"

#include <QDynamicPropertyChangeEvent>
#include <QEvent>
#include <QObject>

namespace AttributeChange {

std::optional<Change> Read(QObject* control, QEvent* event)
{
    if (!control || !event || event->type() != QEvent::DynamicPropertyChange)
        return std::nullopt;
    const QByteArray name = static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName();
    // The value is read from the control when the event arrives; it is not carried in the event.
    return Change{QString::fromUtf8(name), control->property(name.constData())};
}

std::optional<QColor> ParseColor(const QString& text)
{
    QString digits = text.trimmed();
    if (digits.startsWith(u'#'))
        digits.remove(0, 1);
    else if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        digits.remove(0, 2);
    // With the prefix dropped, "#80FF0000" becomes 0x80FF0000, and "FF0000" is given full alpha as
    // 0xFFFF0000. Any other length, or digits that are not hex, give nullopt.
    if (digits.size() != 6 && digits.size() != 8)
        return std::nullopt;
    bool ok = false;
    quint32 value = digits.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    if (digits.size() == 6)
        value |= 0xFF000000u;
    return FromArgb(value);
}

QColor FromArgb(quint32 argb)
{
    return QColor::fromRgba(argb);
}

std::optional<Qt::CursorShape> ParseCursor(const QString& text)
{
    struct Named {
        const char* name;
        Qt::CursorShape shape;
    };
    // Names are matched without regard to case after trimming. "icon" gives the arrow, and "size"
    // and "sizeall" give the same shape.
    static constexpr Named kCursors[] = {
        {"arrow", Qt::ArrowCursor},      {"ibeam", Qt::IBeamCursor},       {"wait", Qt::WaitCursor},
        {"cross", Qt::CrossCursor},      {"uparrow", Qt::UpArrowCursor},   {"size", Qt::SizeAllCursor},
        {"icon", Qt::ArrowCursor},       {"sizenwse", Qt::SizeFDiagCursor}, {"sizenesw", Qt::SizeBDiagCursor},
        {"sizewe", Qt::SizeHorCursor},   {"sizens", Qt::SizeVerCursor},    {"sizeall", Qt::SizeAllCursor},
        {"no", Qt::ForbiddenCursor},     {"hand", Qt::PointingHandCursor},
    };
    const QString t = text.trimmed();
    for (const Named& named : kCursors) {
        if (t.compare(QLatin1String(named.name), Qt::CaseInsensitive) == 0)
            return named.shape;
    }
    return std::nullopt;
}

bool ParseBool(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    // Any other text that is not an integer, such as "yes" or an empty text, is false, while "-1"
    // is true.
    bool ok = false;
    const int number = t.toInt(&ok);
    return ok && number != 0;
}

} // namespace AttributeChange
