#pragma once

#include <QColor>
#include <QProgressBar>

// A ring-shaped progress indicator: a disc in the background colour
// ("bkcolor"), a pie in the foreground colour ("forecolor") for the value,
// and a white disc 10 pixels inside both, which leaves a ring. The pie
// starts straight down (90 degrees, counted clockwise from the right as the
// system's drawing layer counts) and sweeps clockwise
// value * 360 / (maximum - minimum) whole degrees.
class CCircleProgressUI : public QProgressBar {
    Q_OBJECT
public:
    static constexpr char kClassName[] = "CircleProgress";
    static constexpr int kRingInset = 10;

    explicit CCircleProgressUI(QWidget* parent = nullptr);

    void SetAttribute(const QString& name, const QString& value);

    QColor BackgroundColour() const { return m_background; }
    QColor ForegroundColour() const { return m_foreground; }
    // The pie's sweep in whole degrees for the current value.
    int SweepDegrees() const;

signals:
    void notify(const QString& type, qint64 wParam, qint64 lParam);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_background = QColor::fromRgba(0xFF3A3F4Au);
    QColor m_foreground = QColor::fromRgba(0xFF0099FFu);
};
