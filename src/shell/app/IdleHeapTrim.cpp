/*
 * Trims the heap kAfterShownMs after the window's first Show and after each Hide, with one
 * single-shot timer. A Hide during the first wait restarts that timer at 0, so only one trim
 * follows.
 */
#include "shell/app/IdleHeapTrim.h"

#include <QEvent>
#include <QWidget>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

IdleHeapTrim::IdleHeapTrim(QWidget& window) : QObject(&window), m_window(window)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [] { Trim(); });
    window.installEventFilter(this);
}

void IdleHeapTrim::Trim()
{
#if defined(__GLIBC__)
    // Pad 0 asks the C library to keep no spare free memory at the top of the heap.
    malloc_trim(0);
#endif
}

bool IdleHeapTrim::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_window)
        return false;
    if (event->type() == QEvent::Show && !m_shown) {
        m_shown = true;
        m_timer.start(kAfterShownMs);
    } else if (event->type() == QEvent::Hide) {
        // After the hide's own work, when the loop next turns.
        m_timer.start(0);
    }
    return false;
}
