#pragma once

#include "controls/HotImageButton.h"

#include <QPoint>
#include <QRect>
#include <QSize>

// A button showing an image larger than itself through a window of its own
// size, which the user pans by dragging. "handimage" names the image; the
// window starts at offset 0, 0. Entering and leaving send "msenter" and
// "msleave"; "cursor" names the pointer's shape.
class CHandImgSelectButtonUI : public HotImageButton {
    Q_OBJECT
public:
    static constexpr char kClassName[] = "HandImgSelectButton";

    explicit CHandImgSelectButtonUI(QWidget* parent = nullptr);

    QSize ImageSize() const { return m_imageSize; }
    // The part of the image shown: offset and size; the whole image when it
    // fits the button.
    QRect Window() const { return m_window; }
    // The image string drawn: the name with "source='l,t,r,b'" while panned.
    QString ImageString() const { return m_imageString; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SetImage(const QString& name);
    void ResetWindow();
    void RebuildImageString();
    void Press(QMouseEvent* event);

    QString m_imageName;
    QString m_imageString;
    QSize m_imageSize;
    QRect m_window;
    QPoint m_last;
    bool m_pressed = false;
};
