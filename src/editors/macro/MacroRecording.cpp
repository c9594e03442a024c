/*
 * Turns the record controls of the macro page into one recording session, with the capture for
 * input and the recorder for turning it into rows. A start button or Start sets the timing and the
 * way rows land, then holds the keyboard and mouse through the capture, which is aimed at the stop
 * button. Each key or button the capture reports reaches RecordKey or RecordMouse, which pass it
 * to the recorder with the selected row and tell the action list which row to select. Stop, the
 * stop button or the capture's stop callback ends it; Changed and Stopped tell listeners.
 */
#include "editors/macro/MacroRecording.h"

#include "editors/common/EditorBinder.h"
#include "editors/macro/MacroActionList.h"
#include "editors/macro/MacroPrompts.h"
#include "profiles/MacroEvent.h"
#include "ui/ResourceText.h"
#include "ui/SkinContext.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

// The capture's three callbacks route keys to RecordKey, mouse input to RecordMouse and its stop
// signal to Stop, so input only reaches the rows through the guards in those methods.
MacroRecording::MacroRecording(const MacroPrompts& prompts, EditorBinder& bind, MacroActionList& actions,
                               std::function<bool()> macroChosen)
    : m_prompts(prompts), m_actions(actions), m_macroChosen(std::move(macroChosen)),
      m_capture([this](const KeyInput& input) { RecordKey(input); },
                [this](const MouseInput& input) { RecordMouse(input); }, [this] { Stop(); }, this)
{
    // The widgets are looked up by name and kept as QPointer, so each may be null; every use below
    // checks for that first.
    m_delayEdits = bind.Find<QWidget>(QStringLiteral("macro_tab_macrodelay_edit"));
    m_caption = bind.Find<QLabel>(QStringLiteral("star_stop_text"));
    m_fixed = bind.Find<QAbstractButton>(QStringLiteral("macro_check_time"));
    m_fixedTime = bind.Find<QLineEdit>(QStringLiteral("macro_fixed_time_edit"));
    // The start button always appends; its timing comes from the fixed-delay check at the moment
    // of the click.
    m_start = bind.On<QAbstractButton>(QStringLiteral("macro_btn_starredio"), &QAbstractButton::clicked, [this] {
        Start(m_fixed && m_fixed->isChecked() ? MacroRecorder::kFixedDelay : MacroRecorder::kRealTime,
              MacroRecorder::Handler::Append);
    });
    m_stop = bind.On<QAbstractButton>(QStringLiteral("macro_btn_stopredio"), &QAbstractButton::clicked,
                                      [this] { Stop(); });
}

MacroRecording::~MacroRecording()
{
    // A page that goes while recording gives the keyboard and mouse back. The
    // locks go with the page and its view, which may be gone already: a
    // recording that ends normally (the window hides first) unlocks them.
    m_capture.Stop();
}

void MacroRecording::Show(bool macro)
{
    // The delay fields can only be edited while no recording runs and a macro is shown.
    if (m_delayEdits)
        m_delayEdits->setEnabled(!m_running && macro);
    if (m_caption) {
        const char* caption = m_running ? (m_handler == MacroRecorder::Handler::Replace ? "replace_text" : "stop_text")
                                        : "star_text";
        ResourceText::SetKey(m_caption, QString::fromLatin1(caption), m_prompts.Context().skin.Texts());
    }
    // One button at a time: both shown at once would widen the row for a moment.
    QAbstractButton* shown = m_running ? m_stop : m_start;
    QAbstractButton* hidden = m_running ? m_start : m_stop;
    // The focus goes from one to the other: hidden, it would jump down the page.
    const bool focused = hidden && hidden->window()->focusWidget() == hidden;
    if (hidden)
        hidden->setVisible(false);
    if (shown) {
        shown->setVisible(true);
        if (focused)
            shown->setFocus(Qt::OtherFocusReason);
    }
}

// When the parsed value equals the stored delay the box is left alone, so the text and cursor stay
// as typed; otherwise SetFixedDelay cuts it to at most 65535 and the box shows that value with the
// cursor at its end.
void MacroRecording::ReadFixedDelay()
{
    if (!m_fixedTime)
        return;
    const uint32_t typed = ParseDelayText(m_fixedTime->text().toStdString());
    if (typed == m_recorder.FixedDelay())
        return;
    m_recorder.SetFixedDelay(typed);
    m_fixedTime->setText(QString::number(m_recorder.FixedDelay()));
    m_fixedTime->setCursorPosition(static_cast<int>(m_fixedTime->text().size()));
}

void MacroRecording::Start(int timing, MacroRecorder::Handler handler)
{
    if (m_running)
        return;
    if (!m_macroChosen()) {
        m_prompts.Message("macro_record_none_text");
        return;
    }
    if (timing == 0)
        timing = m_fixed && m_fixed->isChecked() ? MacroRecorder::kFixedDelay : MacroRecorder::kRealTime;
    m_recorder.Start(timing);
    // Only the fixed-delay mode reads the typed delay, and it does so after the recorder has been
    // started.
    if (timing == MacroRecorder::kFixedDelay)
        ReadFixedDelay();
    // The stop button takes the grab, so it must be shown first.
    m_handler = handler;
    m_running = true;
    m_replaced = false;
    emit Changed();
    // When the capture cannot take the keyboard and mouse, the running flag is cleared and Changed
    // is sent a second time, so listeners see the session as idle again; Started is sent only
    // after a grab succeeds.
    if (!m_capture.Start(m_stop)) {
        m_running = false;
        emit Changed();
        m_prompts.Message("macro_grab_failed_text");
        return;
    }
    emit Started();
}

void MacroRecording::Stop()
{
    if (!m_running)
        return;
    // The flag is cleared before the capture stops, so any input that arrives from this point is
    // dropped by the guards in RecordKey and RecordMouse; a second Stop does nothing.
    m_running = false;
    m_capture.Stop();
    emit Changed();
    emit Stopped();
}

void MacroRecording::RecordKey(const KeyInput& input)
{
    if (!m_running)
        return;
    MacroActionModel& model = m_actions.Model();
    int row = m_actions.SelectedRow();
    // In the appending and inserting modes the recorder may move `row`, and the list selects that
    // row whenever a row was added or changed.
    if (m_handler != MacroRecorder::Handler::Replace) {
        if (m_recorder.Key(m_handler, input, model, row))
            m_actions.Added(row);
        return;
    }
    // One replacement: the press replaces, the release that follows ends it.
    if (m_replaced) {
        if (!input.down) {
            m_recorder.Key(m_handler, input, model, row);
            Stop();
        }
        return;
    }
    // The recorder takes only presses when replacing, so a release that comes before any press
    // returns false and is ignored.
    m_replaced = m_recorder.Key(m_handler, input, model, row);
}

void MacroRecording::RecordMouse(const MouseInput& input)
{
    if (!m_running || !m_stop)
        return;
    // The stop button's screen rectangle goes to the recorder along with every mouse event.
    const QRect stop(m_stop->mapToGlobal(QPoint(0, 0)), m_stop->size());
    MacroActionModel& model = m_actions.Model();
    int row = m_actions.SelectedRow();
    if (m_handler != MacroRecorder::Handler::Replace) {
        if (m_recorder.Mouse(m_handler, input, stop, model, row))
            m_actions.Added(row);
        return;
    }
    // Only the four button-down messages count as presses; anything else, such as a move, counts
    // as the other half here and ends a finished replacement.
    const bool press = input.message == CMacroCapture::kLeftDown || input.message == CMacroCapture::kRightDown
                       || input.message == CMacroCapture::kMiddleDown || input.message == CMacroCapture::kXDown;
    if (m_replaced) {
        if (!press) {
            m_recorder.Mouse(m_handler, input, stop, model, row);
            Stop();
        }
        return;
    }
    m_replaced = m_recorder.Mouse(m_handler, input, stop, model, row);
}
