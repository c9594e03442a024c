#pragma once

#include <QAbstractButton>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

// Whether this program drives the devices' lighting: the flag, the window's
// button "control_light_status" that toggles it (its text says which), and
// telling the mouse, pad and keyboard pages. Starts at 1. While the system is
// suspended the pages are told 0 and the flag stays as it is.
class LightingControl : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kButtonName = "control_light_status";
    static constexpr const char* kOnText = "light_control_on_text";
    static constexpr const char* kOffText = "light_control_off_text";

    // tell: hands the flag to the pages.
    LightingControl(QWidget* root, std::function<void(int flag)> tell, QObject* parent = nullptr);

    int Flag() const { return m_flag; }
    QAbstractButton* Button() const { return m_button; }

    // The user's toggle: the pages are told and the change is announced.
    void Toggle();
    // A request from elsewhere (another program): 0 or 1 sets the flag, any
    // other value keeps it; the pages are told, nothing is announced.
    void Request(int flag);
    // The system suspends (the pages are told 0) or resumed (they are told the flag).
    void SetSuspended(bool suspended);
    bool Suspended() const { return m_suspended; }
    // The flag is 1 and the system is not suspended.
    bool Driving() const { return m_flag == 1 && !m_suspended; }

signals:
    // The user changed the flag.
    void Announced(bool on);
    // The flag was set (by the user or a request), or the suspension changed.
    void Changed(int flag);

private:
    void Apply(int flag);

    QPointer<QAbstractButton> m_button;
    std::function<void(int)> m_tell;
    int m_flag = 1;
    bool m_suspended = false;
};
