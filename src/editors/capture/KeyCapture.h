#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

// Single-key capture of the key editor: while its key field has the keyboard
// focus, every key pressed there is caught instead of typed (shortcuts and
// focus keys included) and handed on as its key table row. Keys are told
// apart by their position (the native scan code), so any keyboard layout
// gives the same rows; keys the table does not know are dropped.
class CKeyCapture : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(int row)>;

    CKeyCapture(QWidget* field, Handler handler, QObject* parent);
    ~CKeyCapture() override;

    // Whether the field has the focus (keys are being caught).
    bool Active() const { return m_active; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_field;
    Handler m_handler;
    bool m_active = false;
};
