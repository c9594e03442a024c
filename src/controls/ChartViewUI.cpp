/*
 * Draws the chart control, either as a pie or as a row of pillars, from a list of named
 * non-negative values. Skin attributes arrive as property changes that event() only stores.
 * AddItem and ClearItems change the list, and every change asks for a repaint, after which
 * paintEvent picks PaintPie or PaintHistogram from the view. Both views take item colours from one
 * fixed palette, indexed by the item's position.
 */
#include "controls/ChartViewUI.h"

#include "controls/AttributeChange.h"
#include "controls/StatusImages.h"
#include "ui/ControlName.h"
#include "ui/ControlProps.h"

#include <QPainter>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int kDefaultPillarWidth = 20;
constexpr int kTextHeight = 16;

} // namespace

CChartViewUI::CChartViewUI(QWidget* parent)
    : QWidget(parent)
{
}

void CChartViewUI::SetAttribute(const QString& name, const QString& value)
{
    ControlProps::SetAttribute(this, name, value);
}

bool CChartViewUI::event(QEvent* event)
{
    if (const auto change = AttributeChange::Read(this, event)) {
        const QString& name = change->name;
        const QString value = change->value.toString();
        // A view value of "histpgram" or "histogram" chooses pillars, and any other value chooses
        // the pie. Negative sizes clamp to 0, and the two show flags accept only "true", in any
        // case, unlike ParseBool. Every attribute change repaints, even for names not handled
        // here.
        if (ControlName::Same(name, u"view"))
            m_view = ControlName::Same(value, u"histpgram") || ControlName::Same(value, u"histogram") ? kHistogram : kPie;
        else if (ControlName::Same(name, u"shadowimage"))
            m_shadowImage = value;
        else if (ControlName::Same(name, u"shadowimageheight"))
            m_shadowHeight = std::max(0, value.toInt());
        else if (ControlName::Same(name, u"pillarimage"))
            m_pillarImage = value;
        else if (ControlName::Same(name, u"pillarimagewidth"))
            m_pillarWidth = std::max(0, value.toInt());
        else if (ControlName::Same(name, u"showhtml"))
            m_showHtml = value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        else if (ControlName::Same(name, u"showtext"))
            m_showText = value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        else if (ControlName::Same(name, u"font"))
            m_font = value.toInt();
        update();
    }
    return QWidget::event(event);
}

void CChartViewUI::AddItem(const QString& name, double value)
{
    // NaN, infinities and negative values are stored as 0, so totals and heights stay
    // non-negative.
    m_items.push_back(Item{name, std::isfinite(value) ? std::max(0.0, value) : 0.0});
    update();
}

void CChartViewUI::ClearItems()
{
    m_items.clear();
    update();
}

QColor CChartViewUI::ItemColour(qsizetype index)
{
    static const QRgb kPalette[] = {0xFF0099FF, 0xFFFF5A36, 0xFF35C46A, 0xFFFFC233,
                                    0xFFB46CFF, 0xFF20D5D2, 0xFFFF6FB5, 0xFF9AA4B5};
    // The eight colours repeat, so item 9 gets the same colour as item 1.
    return QColor::fromRgba(kPalette[static_cast<std::size_t>(index) % std::size(kPalette)]);
}

void CChartViewUI::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_view == kPie)
        PaintPie(painter);
    else
        PaintHistogram(painter);
}

void CChartViewUI::PaintPie(QPainter& painter)
{
    double total = 0;
    for (const Item& item : m_items)
        total += item.value;
    // Nothing is drawn when the list is empty or every value is 0.
    if (total <= 0)
        return;
    const int side = std::min(width(), height());
    const QRectF area((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    // Clockwise from straight down, as the ring draws.
    double start = -90.0;
    painter.setPen(Qt::NoPen);
    // Qt counts angles counter-clockwise from three o'clock, so -90 is straight down and negative
    // spans run clockwise. Example: values 1 and 3 give sweeps of 90 and 270 degrees, and the
    // first slice runs from -90 to -180.
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const double sweep = m_items[i].value * 360.0 / total;
        painter.setBrush(ItemColour(i));
        painter.drawPie(area, static_cast<int>(std::lround(start * 16)), -static_cast<int>(std::lround(sweep * 16)));
        if (m_showText && sweep > 0) {
            // The label sits at the middle of its slice, 0.32 of the side from the centre. The
            // sine is negated because y grows downward.
            const double middle = (start - sweep / 2.0) * std::numbers::pi / 180.0;
            const QPointF at = area.center() + QPointF(std::cos(middle), -std::sin(middle)) * side * 0.32;
            painter.setPen(Qt::white);
            painter.drawText(QRectF(at.x() - 40, at.y() - 8, 80, 16), Qt::AlignCenter, m_items[i].name);
            painter.setPen(Qt::NoPen);
        }
        start -= sweep;
    }
}

void CChartViewUI::PaintHistogram(QPainter& painter)
{
    if (m_items.isEmpty())
        return;
    double top = 0;
    for (const Item& item : m_items)
        top = std::max(top, item.value);
    const int count = static_cast<int>(m_items.size());
    // Example: 200 pixels wide with 4 items gives slots of 50. A default pillar is then 20 wide,
    // since it is at most the slot less 2, and it starts 15 pixels into its slot.
    const int slot = width() / count;
    const int pillarWidth = std::min(m_pillarWidth > 0 ? m_pillarWidth : kDefaultPillarWidth, std::max(1, slot - 2));
    const int textHeight = m_showText ? kTextHeight : 0;
    // Pillars stand on base, above the labels and the shadow strip. The tallest value reaches the
    // top, and the rest scale to it.
    const int base = height() - textHeight - m_shadowHeight;
    for (int i = 0; i < count; ++i) {
        const Item& item = m_items[i];
        const int x = i * slot + (slot - pillarWidth) / 2;
        const int pillarHeight = top > 0 ? static_cast<int>(item.value / top * std::max(0, base)) : 0;
        const QRect pillar(x, base - pillarHeight, pillarWidth, pillarHeight);
        // The shadow image fills the strip under each pillar, whether or not the pillar has any
        // height.
        if (!m_shadowImage.isEmpty() && m_shadowHeight > 0)
            StatusImages::PaintImage(painter, m_shadowImage, QRect(x, base, pillarWidth, m_shadowHeight));
        if (pillarHeight > 0) {
            if (!m_pillarImage.isEmpty())
                StatusImages::PaintImage(painter, m_pillarImage, pillar);
            else
                painter.fillRect(pillar, ItemColour(i));
        }
        if (m_showText) {
            const QRect label(i * slot, height() - textHeight, slot, textHeight);
            if (m_showHtml) {
                // HTML names are laid out anew for every label on every paint.
                QTextDocument doc;
                doc.setHtml(item.name);
                painter.save();
                painter.translate(label.topLeft());
                doc.drawContents(&painter, QRectF(0, 0, label.width(), label.height()));
                painter.restore();
            } else {
                painter.setPen(palette().color(QPalette::WindowText));
                painter.drawText(label, Qt::AlignCenter, item.name);
            }
        }
    }
}
