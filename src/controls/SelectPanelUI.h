#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>

// The area of a device picture in which the user selects several key buttons
// by dragging a rectangle. Releasing after a drag marks every key button
// whose rectangle meets the rectangle as band-selected (the others not) and
// sends "click_select_end"; a click without movement does nothing.
class CSelectPanelUI : public QWidget {
    Q_OBJECT
public:
    static constexpr char kClassName[] = "SelectPanel";

    explicit CSelectPanelUI(QWidget* parent = nullptr);

    void SetAttribute(const QString& name, const QString& value);

    // The rectangle spanned by the start and the current point, right and
    // bottom exclusive (a drag from x 10 to x 12 covers the columns 10 and 11).
    QRect SelectionRect() const { return m_selection; }
    bool Dragging() const { return m_dragging; }

signals:
    void notify(const QString& type, qint64 wParam, qint64 lParam);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void MarkKeyButtons();

    bool m_pressed = false;
    bool m_dragging = false;
    QPoint m_start;
    QPoint m_current;
    QRect m_selection;
};
