#include "editors/macro/MacroControlUI.h"

#include "devices/discovery/DeviceSession.h"

#include <QBoxLayout>

// Builds the macro page from four parts in member order (prompts, list, action rows, recording),
// each later one taking references to earlier ones. Signals route a new list selection to
// reloading the action rows, a deletion to forgetting them, a recording's start and stop to
// locking the window and saving, and every change to UpdateControls. UpdateControls enables the
// parts by whether a recording runs and a macro is selected. StateChanged passes the worker's
// published list on and stops a recording when the product disconnects.
CMacroControlUI::CMacroControlUI(const KeyedContext& context, QWidget* root)
    : PageEditor(context.editor, root, QStringLiteral("macro editor")), m_prompts(Context()),
      m_list(context.product, m_prompts, Bind()),
      m_actions(context.product, m_prompts, Bind(), m_list,
                [this]() -> const MacroRecorder& {
                    // The delay typed now, not the one the last recording took.
                    m_recording.ReadFixedDelay();
                    return m_recording.Recorder();
                }),
      m_recording(m_prompts, Bind(), m_actions, [this] { return m_list.Selected() >= 0; })
{
    Bind().Find<QWidget>(QStringLiteral("macro_action_layout"));
    ArrangeRows();
    connect(&m_list, &MacroList::SelectionChanged, this, [this] { m_actions.Load(); });
    connect(&m_list, &MacroList::Deleting, this, [this] { m_actions.Forget(); });
    connect(&m_actions, &MacroActionList::PendingChanged, this, [this] { UpdateControls(); });
    connect(&m_actions, &MacroActionList::RecordRequested, this,
            [this](int timing, MacroRecorder::Handler handler) { m_recording.Start(timing, handler); });
    connect(&m_recording, &MacroRecording::Changed, this, [this] { UpdateControls(); });
    connect(&m_recording, &MacroRecording::Started, this, [this] { Context().LockWindow(true); });
    connect(&m_recording, &MacroRecording::Stopped, this, [this] {
        Context().LockWindow(false);
        // The rows a recording produced are saved as soon as it stops, once the window is
        // unlocked.
        m_actions.Save();
    });
    OnLanguageChanged([this] { m_actions.Retranslate(); });
    UpdateControls();
}

CMacroControlUI::~CMacroControlUI() = default;

void CMacroControlUI::ArrangeRows()
{
    // The keyboard's page is wide and low, the mouse's narrow and tall.
    const bool wide = IsKeyboard();
    for (const char* name : {"macro_top_row", "macro_bottom_row"})
        if (QWidget* row = Bind().Optional<QWidget>(QString::fromLatin1(name)))
            if (auto* box = qobject_cast<QBoxLayout*>(row->layout()))
                box->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void CMacroControlUI::StateChanged(const PageState& state)
{
    // A product that goes while its macro records takes the recording with it.
    const bool unplugged = m_connected && !state.connected;
    m_connected = state.connected;
    if (unplugged)
        m_recording.Stop();
    m_list.Show(state.macroNames, state.macroIds);
}

void CMacroControlUI::UpdateControls()
{
    const bool editable = !m_recording.Running();
    // A macro counts as selected only when the list has a current row and that row has a non-empty
    // id.
    const bool macro = m_list.Selected() >= 0 && !m_list.SelectedId().empty();
    m_list.Enable(editable, macro);
    m_actions.Enable(editable, macro);
    m_recording.Show(macro);
}
