#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

// A small turning arc that says "working": laid over the corner of a device
// page or a selector item while the product's device work runs. It shows
// only when the work lasts longer than kShowDelayMs (short writes do not
// flicker) and animates only while shown.
class BusySpinner : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShowDelayMs = 250;
    static constexpr int kFrameMs = 33;

    // Laid over parent's corner (top right), kept there when the parent resizes.
    BusySpinner(QWidget* parent, int diameter);

    // Busy: shown after the delay; not busy: hidden at once.
    void SetBusy(bool busy);
    bool Busy() const { return m_busy; }
    // The text of the tooltip (a language text in hand).
    void SetText(const QString& text) { setToolTip(text); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place();

    QTimer m_delay;
    QTimer m_frames;
    QElapsedTimer m_turn;
    bool m_busy = false;
};
