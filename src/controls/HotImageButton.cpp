#include "controls/HotImageButton.h"

#include "controls/AttributeChange.h"
#include "ui/ControlName.h"
#include "ui/ControlProps.h"

void HotImageButton::SetAttribute(const QString& name, const QString& value)
{
    // "cursor" is a property of every widget, of its own type: the name is mapped here.
    if (ControlName::Same(name, u"cursor")) {
        if (const auto shape = AttributeChange::ParseCursor(value))
            setCursor(*shape);
        return;
    }
    ControlProps::SetAttribute(this, name, value);
}

void HotImageButton::enterEvent(QEnterEvent* event)
{
    QPushButton::enterEvent(event);
    m_hot = true;
    update();
    emit notify(QStringLiteral("msenter"), 0, 0);
}

void HotImageButton::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    m_hot = false;
    update();
    emit notify(QStringLiteral("msleave"), 0, 0);
}
