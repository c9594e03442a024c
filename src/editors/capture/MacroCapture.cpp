#include "editors/capture/MacroCapture.h"

#include "editors/capture/NativeScanCode.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

constexpr uint8_t kPauseScanCode = 0x45;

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

CMacroCapture::CMacroCapture(KeyHandler keys, MouseHandler mouse, StopHandler stop, QObject* parent)
    : QObject(parent), m_keys(std::move(keys)), m_mouse(std::move(mouse)), m_stop(std::move(stop))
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
    // The whole program's events: the stop key works wherever the keys go.
    QCoreApplication::instance()->installEventFilter(this);
    return true;
}

void CMacroCapture::Stop()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
    m_target = nullptr;
    if (m_grab)
        m_grab->Stop();
    m_grab.reset();
}

bool CMacroCapture::IsStopKey(const QKeyEvent& key)
{
    if (key.key() == Qt::Key_Pause)
        return true;
    // Ctrl+Pause is Break, and layouts may name the key otherwise: its position counts.
    const auto scan = NativeScanCode::FromNative(key.nativeScanCode());
    return scan && scan->code == kPauseScanCode && !scan->extended;
}

void CMacroCapture::RequestStop()
{
    // The grab goes at once, whatever the handler does.
    Stop();
    if (m_stop)
        m_stop();
}

bool CMacroCapture::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_grab)
        return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (IsStopKey(*key)) {
            if (type == QEvent::KeyPress && !key->isAutoRepeat())
                RequestStop();
            return true;
        }
    }
    if (watched != m_target)
        return false;
    if (type == QEvent::Hide) {
        RequestStop();
        return false;
    }
    return TargetEvent(event);
}

bool CMacroCapture::TargetEvent(QEvent* event)
{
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
        return !m_target || !m_target->rect().contains(mouse->position().toPoint());
    }
    default: return false;
    }
}
