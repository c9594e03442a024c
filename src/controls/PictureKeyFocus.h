#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

#include <vector>

class QAbstractButton;
class QWidget;

// The buttons of a product picture as one Tab stop. Tab reaches the button
// last focused or clicked (at first the top left one); the arrows move to
// the next button by its place on the picture (left and right along the row,
// up and down to the nearest button above or below), Home and End to the ends
// of the row. Hidden and disabled buttons are passed over. Space and Enter
// press the focused button as they press any other.
class PictureKeyFocus : public QObject {
    Q_OBJECT
public:
    // Owned by picture; replaces the one picture had.
    static PictureKeyFocus* Attach(QWidget* picture, const std::vector<QAbstractButton*>& buttons);

    // The button Tab reaches, or null when no button can take the focus.
    QAbstractButton* TabStop() const { return m_stop; }

    // Where a key leads from button `from` among the rectangles of a picture
    // (Qt::Key_Left, _Right, _Up, _Down, _Home, _End); -1: nowhere.
    static int Step(const std::vector<QRect>& rects, int from, int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PictureKeyFocus(QWidget* picture, const std::vector<QAbstractButton*>& buttons);

    void SetTabStop(QAbstractButton* button);
    // Gives the Tab stop to the first usable button when its own cannot take it.
    void MendTabStop();
    bool Move(QAbstractButton* from, int key);

    std::vector<QPointer<QAbstractButton>> m_buttons;
    QPointer<QAbstractButton> m_stop;
};
