/*
 * Builds a colour picker from two private children, a hue and saturation field and a brightness
 * strip, each holding a pointer back to the palette. The children read the palette's hue,
 * saturation and brightness to paint. They report mouse and key picks through PickHueSaturation
 * and PickBrightness, which compose the RGB colour, repaint both children and emit colorChanged.
 * SetColor instead splits an outside colour into HSV, keeps the old hue or saturation where the
 * new colour has none, and repaints without emitting.
 */
#include "controls/ColorPaletteUI.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// The corner radius shared by both children's rounded shapes and their frames.
constexpr double kRadius = 6;
constexpr int kStripWidth = 22;
const QColor kFrame(0x34, 0x3b, 0x4c);
const QColor kFocus(0x19, 0xd3, 0xff);

double Clamp01(double value) { return std::clamp(value, 0.0, 1.0); }

// Key steps: the plain step, or the larger one with Shift.
double Step(const QKeyEvent* key, double small, double large)
{
    return key->modifiers() & Qt::ShiftModifier ? large : small;
}

// A focused child gets a 2-pixel frame in the focus colour, otherwise a 1-pixel one. The
// half-pixel inset centres a 1-pixel stroke on the edge pixels.
void PaintFrame(QPainter& painter, const QRectF& area, bool focused)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(focused ? kFocus : kFrame, focused ? 2 : 1));
    painter.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
}

// A ring around the picked colour, light outside and dark inside, so it shows
// on any colour.
void PaintMarker(QPainter& painter, const QPointF& centre, const QColor& fill)
{
    painter.setBrush(fill);
    painter.setPen(QPen(QColor(0, 0, 0, 160), 3));
    // The marker's radius of 7 is the same margin that both children clamp its centre to.
    painter.drawEllipse(centre, 7, 7);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.drawEllipse(centre, 7, 7);
}

// The hue across (0 at the left) and the saturation upwards (full at the top).
class HueSaturationField : public QWidget {
public:
    explicit HueSaturationField(CColorPaletteUI* palette) : QWidget(palette), m_palette(palette)
    {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::CrossCursor);
        setMinimumSize(160, 120);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    // Maps a hue of 0..359 and a saturation of 0..1 to a point, with hue 0 at the left edge, 359
    // on the last pixel and saturation 1 at the top. For example, on a 360 by 121 field, hue 180
    // with saturation 0.5 gives x = 180 and y = 0.5 * 120 = 60.
    QPointF PointOf(double hue, double saturation) const
    {
        const QRectF area = rect();
        return {area.left() + hue / 359.0 * (area.width() - 1), area.top() + (1 - saturation) * (area.height() - 1)};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), kRadius, kRadius);
        // Seven stops run from red through the hues, and the last stop is hue 0 again so the band
        // ends in red as it begins.
        QLinearGradient hues(0, 0, width(), 0);
        for (int i = 0; i <= 6; ++i)
            hues.setColorAt(i / 6.0, QColor::fromHsvF(i == 6 ? 0.0f : static_cast<float>(i) / 6.0f, 1.0f, 1.0f));
        painter.fillPath(shape, hues);
        // A white overlay, clear at the top and opaque at the bottom, pales the hues toward no
        // saturation downward, matching PointOf.
        QLinearGradient pale(0, 0, 0, height());
        pale.setColorAt(0, QColor(255, 255, 255, 0));
        pale.setColorAt(1, QColor(255, 255, 255, 255));
        painter.fillPath(shape, pale);
        PaintFrame(painter, rect(), hasFocus());
        // The marker is filled at full brightness, as the field itself is drawn, not at the picked
        // brightness.
        const QColor shown = QColor::fromHsvF(static_cast<float>(m_palette->Hue() / 360.0),
                                              static_cast<float>(m_palette->Saturation()), 1.0f);
        // Kept whole inside the field at its edges.
        const QPointF at = PointOf(m_palette->Hue(), m_palette->Saturation());
        // The std::max keeps each clamp's upper bound no lower than 7 when the field is under 14
        // pixels, as std::clamp requires.
        PaintMarker(painter, QPointF(std::clamp(at.x(), 7.0, std::max(7.0, width() - 7.0)),
                                     std::clamp(at.y(), 7.0, std::max(7.0, height() - 7.0))), shown);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            PickAt(event->position());
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (event->buttons() & Qt::LeftButton)
            PickAt(event->position());
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        double hue = m_palette->Hue();
        double saturation = m_palette->Saturation();
        // The hue steps by 1 degree (15 with Shift) and the saturation by 0.01 (0.1 with Shift);
        // other keys go to QWidget and pick nothing.
        switch (event->key()) {
        case Qt::Key_Left: hue -= Step(event, 1, 15); break;
        case Qt::Key_Right: hue += Step(event, 1, 15); break;
        case Qt::Key_Up: saturation += Step(event, 0.01, 0.1); break;
        case Qt::Key_Down: saturation -= Step(event, 0.01, 0.1); break;
        default: QWidget::keyPressEvent(event); return;
        }
        // Clamping stops repeated presses at the ends: hue 0 minus 1 stays 0 rather than wrapping
        // to 359.
        m_palette->PickHueSaturation(std::clamp(hue, 0.0, 359.0), Clamp01(saturation));
    }
    // Repaints on focus changes so the frame switches between the focus colour and the plain
    // colour.
    void focusInEvent(QFocusEvent* event) override { QWidget::focusInEvent(event); update(); }
    void focusOutEvent(QFocusEvent* event) override { QWidget::focusOutEvent(event); update(); }

private:
    // The first and the last pixel reach both ends.
    void PickAt(const QPointF& at)
    {
        // Dividing by the size minus one maps the last pixel to hue 359 and saturation 0, and
        // max(1, ...) avoids dividing by zero on a one-pixel field. For example, on a field 360
        // wide, x = 359 gives 359 / 359 * 359 = 359.
        const double w = std::max(1, width() - 1);
        const double h = std::max(1, height() - 1);
        m_palette->PickHueSaturation(std::clamp(at.x() / w * 359.0, 0.0, 359.0), Clamp01(1 - at.y() / h));
    }

    CColorPaletteUI* m_palette;
};

// The brightness of the field's colour, full at the top, black at the bottom.
class BrightnessStrip : public QWidget {
public:
    explicit BrightnessStrip(CColorPaletteUI* palette) : QWidget(palette), m_palette(palette)
    {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setFixedWidth(kStripWidth);
        setMinimumHeight(120);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), kRadius, kRadius);
        const auto hue = static_cast<float>(m_palette->Hue() / 360.0);
        const auto saturation = static_cast<float>(m_palette->Saturation());
        // The strip runs from the field's colour at full brightness down to black, so it follows
        // every pick in the field.
        QLinearGradient values(0, 0, 0, height());
        values.setColorAt(0, QColor::fromHsvF(hue, saturation, 1.0f));
        values.setColorAt(1, Qt::black);
        painter.fillPath(shape, values);
        PaintFrame(painter, rect(), hasFocus());
        // Brightness 1 sits at the top. For example, brightness 0.25 on a strip 100 tall gives y =
        // 75, which is then kept within 7 pixels of each end so the marker shows whole.
        const double y = (1 - m_palette->Brightness()) * height();
        const QPointF at(width() / 2.0, std::clamp(y, 7.0, std::max(7.0, height() - 7.0)));
        // Unlike the field's marker, this one is filled with the composed colour, brightness
        // included.
        PaintMarker(painter, at, m_palette->Color());
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            PickAt(event->position().y());
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (event->buttons() & Qt::LeftButton)
            PickAt(event->position().y());
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Up and Down step 0.01 (0.1 with Shift), the page keys step 0.1, Home jumps to full and
        // End to black, and Clamp01 stops every step at 0..1.
        double value = m_palette->Brightness();
        switch (event->key()) {
        case Qt::Key_Up: value += Step(event, 0.01, 0.1); break;
        case Qt::Key_Down: value -= Step(event, 0.01, 0.1); break;
        case Qt::Key_PageUp: value += 0.1; break;
        case Qt::Key_PageDown: value -= 0.1; break;
        case Qt::Key_Home: value = 1; break;
        case Qt::Key_End: value = 0; break;
        default: QWidget::keyPressEvent(event); return;
        }
        m_palette->PickBrightness(Clamp01(value));
    }
    void focusInEvent(QFocusEvent* event) override { QWidget::focusInEvent(event); update(); }
    void focusOutEvent(QFocusEvent* event) override { QWidget::focusOutEvent(event); update(); }

private:
    // The top pixel gives brightness 1 and the last pixel 0. For example, with height 101, y = 50
    // gives 1 - 50 / 100 = 0.5.
    void PickAt(double y) { m_palette->PickBrightness(Clamp01(1 - y / std::max(1, height() - 1))); }

    CColorPaletteUI* m_palette;
};

} // namespace

// The field takes all the spare width while the strip keeps its fixed width; focusing the palette
// focuses the field.
CColorPaletteUI::CColorPaletteUI(QWidget* parent) : QWidget(parent)
{
    m_field = new HueSaturationField(this);
    m_strip = new BrightnessStrip(this);
    m_field->setObjectName(QStringLiteral("palette_field"));
    m_strip->setObjectName(QStringLiteral("palette_strip"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(m_field, 1);
    layout->addWidget(m_strip);
    setFocusProxy(m_field);
}

void CColorPaletteUI::SetColor(const QColor& colour)
{
    // An invalid colour leaves both the colour and the pickers unchanged.
    if (!colour.isValid())
        return;
    // Stored in the RGB spec, the same spec that Compose produces.
    m_color = colour.toRgb();
    float hue = 0;
    float saturation = 0;
    float value = 0;
    m_color.getHsvF(&hue, &saturation, &value);
    // Greys have no hue and black no saturation: the pickers stay where they were.
    if (hue >= 0 && saturation > 0)
        m_hue = std::clamp(hue * 360.0, 0.0, 359.0);
    // For white, the saturation becomes 0 and the field's marker drops to the bottom. For black,
    // the value is 0, so the saturation stays and only the strip moves to the bottom.
    if (value > 0)
        m_saturation = saturation;
    m_value = value;
    m_field->update();
    m_strip->update();
}

void CColorPaletteUI::PickHueSaturation(double hue, double saturation)
{
    m_hue = hue;
    m_saturation = saturation;
    // A pick in the field of a black colour would change nothing one can see.
    if (m_value <= 0)
        m_value = 1;
    Compose();
}

void CColorPaletteUI::PickBrightness(double value)
{
    m_value = value;
    Compose();
}

void CColorPaletteUI::Compose()
{
    // The hue is kept in degrees and divided by 360 for the 0..1 range of fromHsvF. For example,
    // hue 180 becomes 0.5, which with saturation 1 and value 1 gives cyan (0, 255, 255).
    m_color = QColor::fromHsvF(static_cast<float>(m_hue / 360.0), static_cast<float>(m_saturation),
                               static_cast<float>(m_value))
                  .toRgb();
    m_field->update();
    m_strip->update();
    // Emitted on every pick, including one that produces the same colour as before.
    emit colorChanged(m_color);
}
