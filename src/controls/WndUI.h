#pragma once

#include <QPointer>
#include <QWindow>
#include <QWidget>



// Hosts a widget or a native window on this control's rectangle: after every
// move, resize and visibility change the hosted one is moved onto the
// rectangle (in screen coordinates when it is a window of its own) and shown
// or hidden with the control.
class CWndUI : public QWidget {
    Q_OBJECT
public:
    static constexpr char kClassName[] = "Wnd";

    explicit CWndUI(QWidget* parent = nullptr);
    ~CWndUI() override;

    void SetAttribute(const QString& name, const QString& value);

    // The control does not own what it hosts.
    void Attach(QWidget* widget);
    void Attach(QWindow* window);
    QWidget* AttachedWidget() const { return m_widget.data(); }
    QWindow* AttachedWindow() const { return m_window.data(); }

    // Puts the hosted one on the rectangle now.
    void Sync();

signals:
    void notify(const QString& type, qint64 wParam, qint64 lParam);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void WatchTopLevel();

    QPointer<QWidget> m_widget;
    QPointer<QWindow> m_window;
    QPointer<QWidget> m_watchedTop;
};
