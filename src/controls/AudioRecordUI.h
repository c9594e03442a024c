#pragma once

#include <QColor>
#include <QLabel>

#include <array>

// The waveform of the audio lighting: the background colour ("bkcolor"), then
// one black bar one pixel wide every second column, sample i at x = 2 i, rising
// from the bottom to sample * height / 8192 pixels.
class CAudioRecordUI : public QLabel {
    Q_OBJECT
public:
    static constexpr char kClassName[] = "AudioRecord";
    static constexpr int kSampleCount = 500;
    static constexpr int kFullScale = 8192;

    explicit CAudioRecordUI(QWidget* parent = nullptr);

    void SetAttribute(const QString& name, const QString& value);

    void SetSample(int index, int value);
    int Sample(int index) const;
    const std::array<int, kSampleCount>& Samples() const { return m_samples; }

    QColor BackgroundColour() const { return m_background; }

signals:
    void notify(const QString& type, qint64 wParam, qint64 lParam);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<int, kSampleCount> m_samples{};
    QColor m_background = Qt::transparent; // none set: nothing under the bars
};
