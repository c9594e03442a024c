/*
 * Draws the progress bar itself as a ring: a background disc, a foreground pie for the value, then
 * a white inner disc. Colours arrive as attribute changes caught in event, and any such change
 * repaints the control. The built-in text is hidden because paintEvent draws everything.
 */
#include "controls/CircleProgressUI.h"

#include "controls/AttributeChange.h"
#include "ui/ControlName.h"
#include "ui/ControlProps.h"

#include <QPainter>

CCircleProgressUI::CCircleProgressUI(QWidget* parent)
    : QProgressBar(parent)
{
    setTextVisible(false);
}

void CCircleProgressUI::SetAttribute(const QString& name, const QString& value)
{
    ControlProps::SetAttribute(this, name, value);
}

bool CCircleProgressUI::event(QEvent* event)
{
    if (const auto change = AttributeChange::Read(this, event)) {
        // Only "bkcolor" or "forecolor" with a colour that parses changes a field; other
        // attributes and bad colours leave both colours as they were.
        const auto colour = AttributeChange::ParseColor(change->value.toString());
        if (colour && ControlName::Same(change->name, u"bkcolor"))
            m_background = *colour;
        else if (colour && ControlName::Same(change->name, u"forecolor"))
            m_foreground = *colour;
        update();
    }
    return QProgressBar::event(event);
}

int CCircleProgressUI::SweepDegrees() const
{
    const int range = maximum() - minimum();
    // An empty or inverted range draws no pie instead of dividing by zero. For example, value 25
    // in 0..100 gives 25 * 360 / 100 = 90 degrees, and the qint64 keeps value * 360 from
    // overflowing int.
    if (range <= 0)
        return 0;
    // The value is not reduced by the minimum, as the system draws it.
    return static_cast<int>(static_cast<qint64>(value()) * 360 / range);
}

void CCircleProgressUI::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF area = rect();

    painter.setBrush(m_background);
    painter.drawEllipse(area);

    // Qt counts angles anticlockwise from the right: 90 degrees clockwise
    // is -90 here, and a clockwise sweep is negative.
    painter.setBrush(m_foreground);
    painter.drawPie(area, -90 * 16, -SweepDegrees() * 16);

    // The inset disc leaves a ring 10 pixels wide; a control 20 pixels or less across gets no
    // inner disc, so the whole pie shows.
    const QRectF inner = area.adjusted(kRingInset, kRingInset, -kRingInset, -kRingInset);
    if (inner.width() > 0 && inner.height() > 0) {
        painter.setBrush(QColor::fromRgba(0xFFFFFFFFu));
        painter.drawEllipse(inner);
    }
}
