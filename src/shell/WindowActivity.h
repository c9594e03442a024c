#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Whether a window counts as active for the device pages: active while it is
// the active window, and, while it is not, while the mouse is over it. Told
// to `tell` whenever that changes (and on every activation change).
class WindowActivity : public QObject {
public:
    WindowActivity(QWidget* window, std::function<void(int active)> tell);

    int Active() const { return m_active; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    std::function<void(int)> m_tell;
    int m_activated = 0;
    int m_active = 0;
};
