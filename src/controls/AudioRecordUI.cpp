/*
 * Draws the audio waveform control. Samples are stored through SetSample, and the "bkcolor"
 * attribute arrives through SetAttribute as a property change that event() handles. paintEvent
 * redraws both from the stored state.
 */
#include "controls/AudioRecordUI.h"

#include "controls/AttributeChange.h"
#include "ui/ControlName.h"
#include "ui/ControlProps.h"

#include <QPainter>

#include <algorithm>

CAudioRecordUI::CAudioRecordUI(QWidget* parent)
    : QLabel(parent)
{
    // Starts with sample i holding i, a low rising ramp.
    for (int i = 0; i < 256; ++i)
        m_samples[static_cast<std::size_t>(i)] = i;
}

void CAudioRecordUI::SetAttribute(const QString& name, const QString& value)
{
    ControlProps::SetAttribute(this, name, value);
}

bool CAudioRecordUI::event(QEvent* event)
{
    // A colour that does not parse keeps the old background, but the control still repaints.
    if (const auto change = AttributeChange::Read(this, event); change && ControlName::Same(change->name, u"bkcolor")) {
        if (const auto colour = AttributeChange::ParseColor(change->value.toString()))
            m_background = *colour;
        update();
    }
    return QLabel::event(event);
}

void CAudioRecordUI::SetSample(int index, int value)
{
    if (index < 0 || index >= kSampleCount)
        return;
    m_samples[static_cast<std::size_t>(index)] = value;
    update();
}

int CAudioRecordUI::Sample(int index) const
{
    return index >= 0 && index < kSampleCount ? m_samples[static_cast<std::size_t>(index)] : 0;
}

void CAudioRecordUI::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    if (m_background.alpha() > 0)
        painter.fillRect(rect(), m_background);
    const QColor bar = QColor::fromRgba(0xFF000000u);
    // Bars stop at the widget's width, so a 300-pixel widget shows the first 150 samples.
    for (int i = 0; i < kSampleCount && 2 * i < w; ++i) {
        const qint64 sample = m_samples[static_cast<std::size_t>(i)];
        // The 64-bit product avoids int overflow. At a height of 100, a sample of 4096 rises 50
        // pixels, and values below 0 or above 8192 clamp to 0 or to the full height.
        const int barHeight = static_cast<int>(std::clamp<qint64>(sample * h / kFullScale, 0, h));
        if (barHeight > 0)
            painter.fillRect(QRect(2 * i, h - barHeight, 1, barHeight), bar);
    }
}
