#pragma once

#include <QPushButton>

// What the image buttons share: the hot state while the pointer is over the
// button (repainted on change), "msenter" and "msleave" sent through
// `notify`, and the skin attribute "cursor" naming the pointer's shape.
class HotImageButton : public QPushButton {
    Q_OBJECT
public:
    explicit HotImageButton(QWidget* parent = nullptr) : QPushButton(parent) {}

    void SetAttribute(const QString& name, const QString& value);
    bool Hot() const { return m_hot; }

signals:
    void notify(const QString& type, qint64 wParam, qint64 lParam);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_hot = false;
};
