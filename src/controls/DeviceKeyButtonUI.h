#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QPushButton>

#include <optional>

// A key or light button placed on a device picture. Over the button's own
// look it draws, when lit, the "lightimage" tinted with the light colour at
// the light level, and then, unless hidden, the "keysetimage".
class CDeviceKeyButtonUI : public QPushButton {
    Q_OBJECT
public:
    static constexpr char kClassName[] = "DeviceKeyButton";

    explicit CDeviceKeyButtonUI(QWidget* parent = nullptr);

    // "lightimage", "keysetimage", "gmnametextcolor" (accepted, no effect);
    // other attributes are kept as they are.
    void SetAttribute(const QString& name, const QString& value);

    // The light drawn over the button: colour, level (0..255 and above: full)
    // and whether it is drawn at all.
    // A change repaints with the other lights of the picture changed in the same turn.
    void SetLightDrawing(const QColor& colour, int level, bool on);
    QColor LightColour() const { return m_lightColour; }
    int LightLevel() const { return m_lightLevel; }
    bool LightOn() const { return m_lightOn; }

    void SetKeySetImageHidden(bool hidden);
    bool KeySetImageHidden() const { return m_keySetImageHidden; }

    void SetBandSelected(bool selected) { m_bandSelected = selected; }
    bool IsBandSelected() const { return m_bandSelected; }

    QString LightImage() const { return m_lightImage; }
    QString KeySetImage() const { return m_keySetImage; }
    QColor NameTextColour() const { return m_nameTextColour; }
    QColor FunctionTextColour() const { return m_functionTextColour; }

signals:
    void notify(const QString& type, qint64 wParam, qint64 lParam);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void ApplyAttribute(const QString& name, const QVariant& value);
    // The light image at the button's size in the light colour (null without
    // one); the shape is made again only when the skin, image or size
    // changed, the colour only when the colour changed.
    const QImage& TintedLight();
    // The button's own look as the style draws it, kept per state: the light
    // buttons of a page repaint many times a second and the look rarely changes.
    void PaintFrame(QPainter& painter);
    // Forgets what was kept of the look and the status images.
    void ForgetLook();
    // Repaints the light with the picture's other lights of this turn.
    void RepaintLight();

    QString m_lightImage;
    QString m_keySetImage;
    QColor m_nameTextColour = QColor::fromRgba(0xFF000000u);
    QColor m_functionTextColour = QColor::fromRgba(0xFF0099FFu);
    bool m_keySetImageHidden = true;
    bool m_lightOn = false;
    QColor m_lightColour = QColor(255, 0, 0); // the system's initial 255 as an RGB value
    int m_lightLevel = 200;
    bool m_bandSelected = false;
    bool m_hot = false;
    std::optional<bool> m_hasStatusImages;
    QImage m_mask;
    QString m_maskSkin;
    QString m_maskImage;
    QSize m_maskSize;
    QImage m_tinted;
    std::optional<QRgb> m_tintedColour;
    struct FrameKey {
        bool enabled = true;
        bool hot = false;
        bool down = false;
        bool checked = false;
        bool focused = false;
        QSize size;
        QString text;
        qreal ratio = 1;
        bool operator==(const FrameKey&) const = default;
    };
    std::optional<FrameKey> m_frameKey;
    QPixmap m_frame;
};
