#pragma once

#include "ui/Notification.h"

#include <QObject>
#include <QSet>

#include <functional>

class QWidget;

// Turns the standard signals and focus events of a widget tree into
// notifications for one handler:
//   QAbstractButton clicked -> "click", toggled -> "selectchanged" (wParam 1/0)
//   QSlider valueChanged -> "valuechanged", sliderMoved -> "movevaluechanged" (wParam the value)
//   QComboBox activated -> "itemselect" (wParam the index)
//   QListWidget itemActivated -> "itemactivate" (wParam the row)
//   focus in / out -> "setfocus" / "killfocus"
//   resize of the control named "root" -> "windowsize"
// A control of the program's own reports what it has to say through a signal
//   void notify(const QString& type, qint64 wParam, qint64 lParam);
// which the bridge hands on with the control's name ("dbclick",
// "click_select_end", "itemclick", ...).
class NotifyBridge : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const Notification&)>;

    explicit NotifyBridge(Handler handler, QObject* parent = nullptr);

    // Connects root and every widget below it; widgets already connected are
    // skipped, so a subtree added later can be attached by calling it again.
    void Attach(QWidget* root);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void ForwardOwn(const QString& type, qint64 wParam, qint64 lParam);

private:
    void AttachOne(QWidget* widget);
    void Send(QObject* sender, const QString& type, qint64 wParam = 0, qint64 lParam = 0);

    Handler m_handler;
    QSet<QObject*> m_attached; // entries leave when their widget is destroyed
};
