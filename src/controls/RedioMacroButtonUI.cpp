/*
 * A push button that tracks hover itself. When any status image attribute is set, it paints the
 * image for its state, with its text centred on top, instead of the style's button. "redioimage"
 * is only stored and read back through RedioImage; painting does not use it.
 */
#include "controls/RedioMacroButtonUI.h"

#include "controls/StatusImages.h"
#include "ui/ControlProps.h"

#include <QEvent>
#include <QPainter>

CRedioMacroButtonUI::CRedioMacroButtonUI(QWidget* parent)
    : QPushButton(parent)
{
    // Without Qt::WA_Hover the widget gets no HoverEnter or HoverLeave events, and m_hot would
    // never change.
    setAttribute(Qt::WA_Hover);
}

void CRedioMacroButtonUI::SetAttribute(const QString& name, const QString& value)
{
    ControlProps::SetAttribute(this, name, value);
}

QString CRedioMacroButtonUI::RedioImage() const
{
    return ControlProps::Attribute(this, QStringLiteral("redioimage")).toString();
}

bool CRedioMacroButtonUI::event(QEvent* event)
{
    if (event->type() == QEvent::HoverEnter)
        m_hot = true;
    else if (event->type() == QEvent::HoverLeave)
        m_hot = false;
    // The base class still handles every event, hover ones included.
    return QPushButton::event(event);
}

void CRedioMacroButtonUI::paintEvent(QPaintEvent* event)
{
    if (!StatusImages::Has(this)) {
        QPushButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    StatusImages::Paint(painter, this, m_hot);
    // The text is drawn in the painter's defaults from the widget: its font and foreground colour.
    painter.drawText(rect(), Qt::AlignCenter, text());
}
