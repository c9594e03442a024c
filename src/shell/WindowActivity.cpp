/*
 * Reports through the callback a 0/1 activity that follows the window's activation and, while the
 * window is not activated, whether the pointer is over it. The filter watches only the window it
 * was built for and never consumes an event.
 */
#include "shell/WindowActivity.h"

#include "platform/DebugLog.h"

#include <QEvent>
#include <QWidget>

WindowActivity::WindowActivity(QWidget* window, std::function<void(int active)> tell)
    : QObject(window), m_window(window), m_tell(std::move(tell))
{
    window->installEventFilter(this);
}

bool WindowActivity::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::ActivationChange:
        m_activated = m_window->isActiveWindow() ? 1 : 0;
        m_active = m_activated;
        m_tell(m_active);
        break;
    case QEvent::Enter:
    case QEvent::Leave: {
        const bool enter = event->type() == QEvent::Enter;
        DebugOutput(enter ? "鼠标移入" : "鼠标移出");
        // While the window is activated, pointer moves change nothing: leaving an activated window
        // keeps m_active at 1.
        if (m_activated == 0) {
            m_active = enter ? 1 : 0;
            m_tell(m_active);
        }
        break;
    }
    default: break;
    }
    return false;
}
