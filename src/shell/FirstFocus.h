#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

// Where the keyboard focus starts in the main window: on the control `first`
// names (the selected product's selector button, or the button of the page
// without products), never on whatever comes first in the Tab order (the
// title bar's lighting switch, which a stray Enter would turn off). Given
// when the window becomes active with nothing focused, and again when the
// control it gave the focus to is hidden or goes (a page switch) before the
// user moved on. When that control does not show, the first Tab stop of
// the area `page` names (the page on view) takes it.
class FirstFocus : public QObject {
public:
    FirstFocus(QWidget* window, std::function<QWidget*()> first, std::function<QWidget*()> page = {});

    // The first control of area a Tab reaches that shows and is enabled; null for none.
    static QWidget* FirstTabStopIn(QWidget* area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FocusChanged(QWidget* old, QWidget* now);
    void Give();

    QWidget* m_window;
    std::function<QWidget*()> m_first;
    std::function<QWidget*()> m_page;
    QPointer<QWidget> m_given;
    const QWidget* m_givenAt = nullptr;  // compared only: it may be on its way out
};
