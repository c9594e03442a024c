#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

// Tells whether a page is the one on view in its window: on every show and
// hide of the page or of a widget above it, and once at the start. The
// window's own showing and hiding does not count (the page stays on view in
// a hidden window).
class PageVisibilityWatch : public QObject {
public:
    using Changed = std::function<void(bool onView)>;

    PageVisibilityWatch(QWidget* page, QWidget* window, Changed changed);

    bool OnView() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Tell();

    QPointer<QWidget> m_page;
    QPointer<QWidget> m_window;
    Changed m_changed;
    bool m_told = false;
    bool m_onView = false;
};
