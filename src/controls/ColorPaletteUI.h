#pragma once

#include <QColor>
#include <QWidget>

// A colour palette: a field with the hue across and the saturation upwards,
// and beside it a strip for the brightness. Both are picked with the mouse
// (click or drag) or with the keyboard: in the field the arrow keys move the
// hue and the saturation, in the strip Up/Down, Page Up/Down, Home and End
// the brightness (Shift takes larger steps).
//
// The colour set from outside is kept exactly; only a pick by the user
// composes a new one, and only a pick emits colorChanged.
class CColorPaletteUI : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor color READ Color WRITE SetColor NOTIFY colorChanged USER true)
public:
    static constexpr char kClassName[] = "ColorPalette";

    explicit CColorPaletteUI(QWidget* parent = nullptr);

    QColor Color() const { return m_color; }
    void SetColor(const QColor& colour);

    // Where the pickers stand: hue 0..360, saturation and brightness 0..1.
    double Hue() const { return m_hue; }
    double Saturation() const { return m_saturation; }
    double Brightness() const { return m_value; }

    // The two parts, for the keyboard and for tests.
    QWidget* Field() const { return m_field; }
    QWidget* Strip() const { return m_strip; }

    // A pick in the field or the strip (what the mouse and the keys do).
    void PickHueSaturation(double hue, double saturation);
    void PickBrightness(double value);

signals:
    void colorChanged(const QColor& colour);

private:
    void Compose();

    QWidget* m_field = nullptr;
    QWidget* m_strip = nullptr;
    QColor m_color = QColor(255, 0, 0);
    double m_hue = 0;
    double m_saturation = 1;
    double m_value = 1;
};
