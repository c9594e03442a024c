/*
 * Reports through the callback whether the page is on view, rechecking on the page's own show and
 * hide events. The first report always goes out from the constructor; later ones only when the
 * answer changes.
 */
#include "shell/pages/PageVisibilityWatch.h"

#include <QEvent>

PageVisibilityWatch::PageVisibilityWatch(QWidget* page, QWidget* window, Changed changed)
    : QObject(page), m_page(page), m_window(window), m_changed(std::move(changed))
{
    if (m_page)
        m_page->installEventFilter(this);
    Tell();
}

bool PageVisibilityWatch::OnView() const
{
    if (!m_page)
        return false;
    QWidget* top = m_window ? m_window.data() : m_page->window();
    // A page that is itself the top window counts as on view even while hidden. isVisibleTo
    // ignores the window's own visibility.
    return m_page == top || m_page->isVisibleTo(top);
}

bool PageVisibilityWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_page && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        Tell();
    return QObject::eventFilter(watched, event);
}

void PageVisibilityWatch::Tell()
{
    const bool onView = OnView();
    // m_told makes the first call report even when the answer is false.
    if (m_told && onView == m_onView)
        return;
    m_told = true;
    m_onView = onView;
    if (m_changed)
        m_changed(onView);
}
