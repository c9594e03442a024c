#pragma once

#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>

// The keyboard and mouse of the whole display for one widget while a macro
// records. On X11 the window takes an active grab: typed keys reach no other
// program and clicks anywhere on the screen arrive with their screen
// positions (the lock keys still toggle: the server keeps their state). On
// Wayland a client cannot grab, and the window's own input is all there is.
class InputGrab {
public:
    virtual ~InputGrab() = default;
    // False when the windowing system refuses the grab (then nothing is grabbed).
    virtual bool Start(QWidget* target) = 0;
    virtual void Stop() = 0;

    using Factory = std::function<std::unique_ptr<InputGrab>()>;
    // The grab of the platform, or what a test installed.
    static std::unique_ptr<InputGrab> Make();
    // Tests replace the grab (an empty factory restores the platform's).
    static void SetFactory(Factory factory);
};

// The platform's grab: QWindow's keyboard and mouse grab (required on X11),
// and the widget's, which routes the program's own input to it.
class WindowInputGrab : public InputGrab {
public:
    ~WindowInputGrab() override;
    bool Start(QWidget* target) override;
    void Stop() override;

private:
    QPointer<QWidget> m_target;
    QPointer<QWindow> m_window;
};

// Only the widget's grab (the program's own input): what Wayland allows,
// and what tests on the offscreen platform use.
class WidgetInputGrab : public InputGrab {
public:
    ~WidgetInputGrab() override;
    bool Start(QWidget* target) override;
    void Stop() override;

private:
    QPointer<QWidget> m_target;
};
