#pragma once

#include <QObject>
#include <QTimer>

class QWidget;

// Gives the memory the heap holds freed back to the system when the program
// settles: once a while after the window is first shown (the page on view is
// built by then, and what building it freed lies in the heap), and each time
// the window hides (it then waits in the tray). The heap keeps what it frees
// in its own lists otherwise, and the start's garbage stays resident.
class IdleHeapTrim : public QObject {
public:
    static constexpr int kAfterShownMs = 1000;

    explicit IdleHeapTrim(QWidget& window);

    // Returns the free pages of every heap arena to the system (nothing where
    // the C library cannot).
    static void Trim();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_window;
    QTimer m_timer;
    bool m_shown = false;
};
