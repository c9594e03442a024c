#pragma once

#include "controls/HotImageButton.h"

#include <QRect>

// A button showing an extra image ("handimage") over its own look and, while
// the pointer is over it and the mark is not hidden, a small delete mark
// ("deletenormalimage", "deletehotimage" while the pointer is on the mark).
// Releasing on the mark sends "click_handdelete" instead of a click; entering
// and leaving send "msenter" and "msleave".
class CHandImgButtonUI : public HotImageButton {
    Q_OBJECT
public:
    static constexpr char kClassName[] = "HandImgButton";

    explicit CHandImgButtonUI(QWidget* parent = nullptr);

    void SetDeleteHidden(bool hidden);
    bool DeleteHidden() const { return m_deleteHidden; }
    // Pixels of the skin per pixel here (the window's DPI over 96).
    void SetScale(double scale);

    // 20 x 20 scaled pixels, 30 left of the right edge, 29 above the bottom.
    QRect DeleteMarkRect() const;
    QString HandImage() const { return m_handImage; }
    QString CurrentDeleteImage() const { return m_deleteCurrent; }
protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_handImage;
    QString m_deleteNormal;
    QString m_deleteHot;
    QString m_deleteCurrent;
    bool m_deleteHidden = true;
    bool m_captured = false;
    double m_scale = 1.0;
};
