/*
 * Picks and drives the input grab used while a macro records. Make prefers a factory installed by
 * SetFactory. Without one, it gives a widget-only grab on Wayland and a window grab elsewhere.
 * Each Start first calls Stop, so a second Start releases the earlier grab. The QPointer members
 * become null when their widget or window is destroyed, so Stop then skips them.
 */
#include "editors/capture/InputGrab.h"

#include <QGuiApplication>
#include <QWindow>

namespace {

InputGrab::Factory& InstalledFactory()
{
    // Function-local static, built on first use; an empty factory tests false, so Make falls back
    // to the platform's choice.
    static InputGrab::Factory factory;
    return factory;
}

// Matches any platform name that begins with "wayland".
bool OnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

} // namespace

std::unique_ptr<InputGrab> InputGrab::Make()
{
    if (const Factory& factory = InstalledFactory())
        return factory();
    if (OnWayland())
        return std::make_unique<WidgetInputGrab>();
    return std::make_unique<WindowInputGrab>();
}

void InputGrab::SetFactory(Factory factory) { InstalledFactory() = std::move(factory); }

WindowInputGrab::~WindowInputGrab() { Stop(); }

bool WindowInputGrab::Start(QWidget* target)
{
    Stop();
    // The widget's top-level window may have no native window yet, and then there is nothing to
    // grab.
    QWindow* window = target && target->window() ? target->window()->windowHandle() : nullptr;
    if (!window || !window->isVisible())
        return false;
    if (!window->setKeyboardGrabEnabled(true))
        return false;
    // The keyboard grab is undone when the mouse grab fails, so a false return leaves nothing
    // grabbed.
    if (!window->setMouseGrabEnabled(true)) {
        window->setKeyboardGrabEnabled(false);
        return false;
    }
    m_window = window;
    m_target = target;
    // The widget grabs are taken only after both window grabs succeeded.
    target->grabKeyboard();
    target->grabMouse();
    return true;
}

void WindowInputGrab::Stop()
{
    if (m_target) {
        m_target->releaseMouse();
        m_target->releaseKeyboard();
    }
    if (m_window) {
        m_window->setMouseGrabEnabled(false);
        m_window->setKeyboardGrabEnabled(false);
    }
    m_target = nullptr;
    m_window = nullptr;
}

WidgetInputGrab::~WidgetInputGrab() { Stop(); }

bool WidgetInputGrab::Start(QWidget* target)
{
    Stop();
    if (!target)
        return false;
    m_target = target;
    target->grabKeyboard();
    target->grabMouse();
    return true;
}

void WidgetInputGrab::Stop()
{
    if (!m_target)
        return;
    m_target->releaseMouse();
    m_target->releaseKeyboard();
    m_target = nullptr;
}
