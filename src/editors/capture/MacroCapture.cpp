#include "editors/capture/MacroCapture.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// The message of a button going down (up is one more), and the X button number.
std::pair<int, int> ButtonMessage(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return {CMacroCapture::kLeftDown, 0};
    case Qt::RightButton: return {CMacroCapture::kRightDown, 0};
    case Qt::MiddleButton: return {CMacroCapture::kMiddleDown, 0};
    case Qt::BackButton: return {CMacroCapture::kXDown, 1};
    case Qt::ForwardButton: return {CMacroCapture::kXDown, 2};
    default: return {0, 0};
    }
}

} // namespace

CMacroCapture::CMacroCapture(KeyHandler keys, MouseHandler mouse, QObject* parent)
    : QObject(parent), m_keys(std::move(keys)), m_mouse(std::move(mouse))
{
}

CMacroCapture::~CMacroCapture() { Stop(); }

bool CMacroCapture::Start(QWidget* target)
{
    Stop();
    if (!target)
        return false;
    std::unique_ptr<InputGrab> grab = InputGrab::Make();
    if (!grab->Start(target))
        return false;
    m_grab = std::move(grab);
    m_target = target;
    target->installEventFilter(this);
    return true;
}

void CMacroCapture::Stop()
{
    if (m_target)
        m_target->removeEventFilter(this);
    m_target = nullptr;
    if (m_grab)
        m_grab->Stop();
    m_grab.reset();
}

bool CMacroCapture::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_target || !m_grab)
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride: event->accept(); return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool down = event->type() == QEvent::KeyPress;
        // A held key repeats as press and release pairs; only its presses
        // are the device's (the recorder drops them), the releases are Qt's.
        if (!(key->isAutoRepeat() && !down) && m_keys)
            m_keys({key->nativeScanCode(), down});
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const auto [message, xButton] = ButtonMessage(mouse->button());
        const bool up = event->type() == QEvent::MouseButtonRelease;
        if (message != 0 && m_mouse)
            m_mouse({up ? message + 1 : message, xButton, mouse->globalPosition().toPoint()});
        // On the stop button a click stays a click; elsewhere nothing else sees it.
        return !m_target->rect().contains(mouse->position().toPoint());
    }
    default: return false;
    }
}
