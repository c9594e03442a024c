#include "shell/FirstFocus.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

FirstFocus::FirstFocus(QWidget* window, std::function<QWidget*()> first)
    : QObject(window), m_window(window), m_first(std::move(first))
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

void FirstFocus::Give()
{
    QWidget* first = m_first ? m_first() : nullptr;
    if (!first || !first->isVisible() || !first->isEnabled() || first->window() != m_window)
        return;
    m_given = first;
    m_givenAt = first;
    first->setFocus(Qt::OtherFocusReason);
}
