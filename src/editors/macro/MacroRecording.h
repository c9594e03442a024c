#pragma once

#include "editors/capture/MacroCapture.h"
#include "editors/macro/MacroRecorder.h"

#include <QObject>
#include <QPointer>

#include <functional>

class EditorBinder;
class MacroActionList;
class MacroPrompts;
class QAbstractButton;
class QLabel;
class QLineEdit;

// A recording into the selected macro: Record (or the row menu) starts it,
// the stop button then holds the keyboard and mouse, and every key and button
// becomes a row until Stop is clicked or the stop key pressed. It ends too
// when the page, the window or the product goes.
class MacroRecording : public QObject {
    Q_OBJECT
public:
    // macroChosen: whether a macro is selected to record into.
    MacroRecording(const MacroPrompts& prompts, EditorBinder& bind, MacroActionList& actions,
                   std::function<bool()> macroChosen);
    ~MacroRecording() override;

    MacroRecorder& Recorder() { return m_recorder; }
    bool Running() const { return m_running; }
    // timing 0: the fixed delay when its option is on, else the real time.
    void Start(int timing, MacroRecorder::Handler handler);
    void Stop();
    // The fixed delay as typed now, cut to the longest there is.
    void ReadFixedDelay();
    // The record row as the recording and the selection leave it.
    void Show(bool macro);

signals:
    // The keyboard and mouse were taken.
    void Started();
    // A recording ended (its rows are to be saved).
    void Stopped();
    // Running() changed.
    void Changed();

private:
    void RecordKey(const KeyInput& input);
    void RecordMouse(const MouseInput& input);

    const MacroPrompts& m_prompts;
    MacroActionList& m_actions;
    std::function<bool()> m_macroChosen;
    MacroRecorder m_recorder;
    CMacroCapture m_capture;
    MacroRecorder::Handler m_handler = MacroRecorder::Handler::Append;
    bool m_running = false;
    // Replacing: the press was taken, its release ends the recording.
    bool m_replaced = false;
    QPointer<QAbstractButton> m_start;
    QPointer<QAbstractButton> m_stop;
    QPointer<QLabel> m_caption;
    QPointer<QWidget> m_delayEdits;
    QPointer<QAbstractButton> m_fixed;
    QPointer<QLineEdit> m_fixedTime;
};
