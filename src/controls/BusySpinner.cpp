/*
 * Runs the spinner from two timers. SetBusy(true) starts the one-shot delay, whose timeout places,
 * raises, shows and animates the widget; SetBusy(false) stops both timers and hides it. m_turn
 * keeps the time the rotation is drawn from, and the parent's resize events keep the spinner in
 * its corner.
 */
#include "controls/BusySpinner.h"

#include <QEvent>
#include <QPainter>

BusySpinner::BusySpinner(QWidget* parent, int diameter) : QWidget(parent)
{
    setObjectName(QStringLiteral("busy_spinner"));
    setFixedSize(diameter, diameter);
    // Mouse clicks pass through to the page below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    m_delay.setSingleShot(true);
    m_delay.setInterval(kShowDelayMs);
    connect(&m_delay, &QTimer::timeout, this, [this] {
        Place();
        raise();
        show();
        m_turn.start();
        m_frames.start();
    });
    m_frames.setInterval(kFrameMs);
    // Each frame only repaints. The angle comes from m_turn's clock, so a late frame does not slow
    // the turn.
    connect(&m_frames, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    if (parent)
        parent->installEventFilter(this);
}

void BusySpinner::SetBusy(bool busy)
{
    // A repeated SetBusy(true) does not restart the delay.
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy) {
        m_delay.start();
        return;
    }
    m_delay.stop();
    m_frames.stop();
    hide();
}

void BusySpinner::Place()
{
    // The spinner sits 8 pixels in from the parent's top-right corner.
    if (QWidget* host = parentWidget())
        move(host->width() - width() - 8, 8);
}

bool BusySpinner::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        Place();
    return QWidget::eventFilter(watched, event);
}

void BusySpinner::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is at least 2 pixels wide, and a diameter of 32 gives 4.
    const qreal pen = std::max<qreal>(2.0, width() / 8.0);
    const QRectF ring = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
    painter.setPen(QPen(QColor(255, 255, 255, 40), pen));
    painter.drawEllipse(ring);
    // One turn a second; the arc a third of the ring.
    const int angle = static_cast<int>((m_turn.isValid() ? m_turn.elapsed() % 1000 : 0) * 360 / 1000);
    // Qt angles are in sixteenths of a degree, and negating the angle turns the arc clockwise;
    // after 250 ms it has turned 90 degrees.
    painter.setPen(QPen(QColor(0x00, 0x99, 0xFF), pen, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(ring, -angle * 16, 120 * 16);
}
