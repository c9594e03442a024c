/*
 * Keeps a hosted widget or native window lying over this control's rectangle. Attach stores the
 * target, clears the other kind of target, starts watching the top-level window and syncs at once.
 * After that, event reacts to the control's own moves, resizes, showing, hiding and reparenting.
 * The top-level's filter reacts to its moves and visibility changes. Both paths end in Sync, which
 * recomputes geometry and visibility.
 */
#include "controls/WndUI.h"

#include "ui/ControlProps.h"

#include <QEvent>
#include <QWindow>

CWndUI::CWndUI(QWidget* parent)
    : QWidget(parent)
{
}

CWndUI::~CWndUI()
{
    // Without this the top-level would keep calling into a destroyed filter object; QPointer
    // leaves the pointer null when the top-level is already gone.
    if (m_watchedTop)
        m_watchedTop->removeEventFilter(this);
}

void CWndUI::SetAttribute(const QString& name, const QString& value)
{
    ControlProps::SetAttribute(this, name, value);
}

void CWndUI::Attach(QWidget* widget)
{
    m_widget = widget;
    m_window.clear();
    WatchTopLevel();
    Sync();
}

void CWndUI::Attach(QWindow* window)
{
    m_window = window;
    m_widget.clear();
    WatchTopLevel();
    Sync();
}

void CWndUI::WatchTopLevel()
{
    // The window moving moves this control on the screen too.
    QWidget* top = window();
    // top is this while the control has no parent, so there is nothing to watch yet; a later
    // ParentChange tries again.
    if (top == m_watchedTop || top == this)
        return;
    if (m_watchedTop)
        m_watchedTop->removeEventFilter(this);
    m_watchedTop = top;
    m_watchedTop->installEventFilter(this);
}

void CWndUI::Sync()
{
    const bool shown = isVisible();
    if (m_widget) {
        // A separate window is placed in screen coordinates. A child widget gets the control's
        // origin mapped through the screen into its own parent's coordinates.
        if (m_widget->isWindow())
            m_widget->setGeometry(QRect(mapToGlobal(QPoint(0, 0)), size()));
        else if (QWidget* parent = m_widget->parentWidget())
            m_widget->setGeometry(QRect(parent->mapFromGlobal(mapToGlobal(QPoint(0, 0))), size()));
        m_widget->setVisible(shown);
    }
    if (m_window) {
        // A QWindow with a parent window is placed relative to this control's top-level widget; a
        // free one is placed in screen coordinates.
        if (m_window->parent())
            m_window->setGeometry(QRect(mapTo(window(), QPoint(0, 0)), size()));
        else
            m_window->setGeometry(QRect(mapToGlobal(QPoint(0, 0)), size()));
        m_window->setVisible(shown);
    }
}

bool CWndUI::event(QEvent* event)
{
    // The base handler runs first so that position, size and visibility are already updated when
    // Sync reads them.
    const bool result = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
        if (event->type() == QEvent::ParentChange)
            WatchTopLevel();
        Sync();
        break;
    default:
        break;
    }
    return result;
}

bool CWndUI::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedTop && (event->type() == QEvent::Move || event->type() == QEvent::Show ||
                                    event->type() == QEvent::Hide))
        Sync();
    return QWidget::eventFilter(watched, event);
}
