#pragma once

#include "editors/capture/InputGrab.h"

#include <QKeyEvent>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

// A key going down or up, by its position on the keyboard.
struct KeyInput {
    uint32_t nativeScanCode = 0;
    bool down = false;
};

// A mouse button going down or up, as the macro table names it: the button
// message (0x0201 left down ... 0x020C X button up), for X buttons their
// number (1 back, 2 forward), and the screen position.
struct MouseInput {
    int message = 0;
    int xButton = 0;
    QPoint screen;
};

// The input of a macro recording: while it runs, the target widget (the
// stop button) holds the keyboard and mouse grab and every key and mouse
// button goes to the handlers. Keys are swallowed; the buttons still work
// when clicked on the target itself, so the recording can be stopped.
//
// The grab never outlives what it is for: the stop key (Pause, anywhere in
// the program) and the target going hidden (its page, or the window, hidden
// or closed) call the stop handler, which is to end the recording; a target
// that is destroyed takes the grab with it.
class CMacroCapture : public QObject {
    Q_OBJECT
public:
    using KeyHandler = std::function<void(const KeyInput&)>;
    using MouseHandler = std::function<void(const MouseInput&)>;
    using StopHandler = std::function<void()>;

    CMacroCapture(KeyHandler keys, MouseHandler mouse, StopHandler stop, QObject* parent);
    ~CMacroCapture() override;

    // False when the grab could not be taken (nothing is captured then).
    bool Start(QWidget* target);
    void Stop();
    bool Running() const { return m_grab != nullptr; }

    // The key that always ends a recording (and is never recorded).
    static bool IsStopKey(const QKeyEvent& key);

    static constexpr int kLeftDown = 0x0201;
    static constexpr int kLeftUp = 0x0202;
    static constexpr int kRightDown = 0x0204;
    static constexpr int kRightUp = 0x0205;
    static constexpr int kMiddleDown = 0x0207;
    static constexpr int kMiddleUp = 0x0208;
    static constexpr int kXDown = 0x020B;
    static constexpr int kXUp = 0x020C;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool TargetEvent(QEvent* event);
    void RequestStop();

    KeyHandler m_keys;
    MouseHandler m_mouse;
    StopHandler m_stop;
    QPointer<QWidget> m_target;
    std::unique_ptr<InputGrab> m_grab;
};
