#include "shell/FirstFocus.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

FirstFocus::FirstFocus(QWidget* window, std::function<QWidget*()> first, std::function<QWidget*()> page)
    : QObject(window), m_window(window), m_first(std::move(first)), m_page(std::move(page))
{
    window->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &FirstFocus::FocusChanged);
}

bool FirstFocus::eventFilter(QObject* watched, QEvent* event)
{
    // Sent before Qt gives the focus to the first control of the Tab order.
    if (watched == m_window && event->type() == QEvent::WindowActivate) {
        const QWidget* focus = m_window->focusWidget();
        if (!focus || !focus->isVisible())
            Give();
    }
    return false;
}

void FirstFocus::FocusChanged(QWidget* old, QWidget* now)
{
    if (!m_givenAt || old != m_givenAt)
        return;
    // The user moved on from the control: the focus is theirs from now.
    if (m_given && m_given->isVisible() && now) {
        m_givenAt = nullptr;
        return;
    }
    // Hidden or gone on a page switch: once the switch is done.
    QTimer::singleShot(0, this, [this] {
        if (m_window->isActiveWindow())
            Give();
    });
}

namespace {

bool Takes(const QWidget* widget)
{
    return widget && widget->isVisible() && widget->isEnabled();
}

} // namespace

QWidget* FirstFocus::FirstTabStopIn(QWidget* area)
{
    if (!Takes(area))
        return nullptr;
    // The window's Tab order is a ring: once round from the area.
    for (QWidget* next = area->nextInFocusChain(); next && next != area; next = next->nextInFocusChain())
        if (area->isAncestorOf(next) && Takes(next) && (next->focusPolicy() & Qt::TabFocus) && !next->focusProxy())
            return next;
    return nullptr;
}

void FirstFocus::Give()
{
    QWidget* first = m_first ? m_first() : nullptr;
    if (!Takes(first) || first->window() != m_window)
        first = FirstTabStopIn(m_page ? m_page() : nullptr);
    if (!first || first->window() != m_window)
        return;
    m_given = first;
    m_givenAt = first;
    first->setFocus(Qt::OtherFocusReason);
}
