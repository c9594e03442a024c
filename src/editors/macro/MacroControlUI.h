#pragma once

#include "editors/common/PageEditor.h"
#include "editors/macro/MacroActionList.h"
#include "editors/macro/MacroList.h"
#include "editors/macro/MacroPrompts.h"
#include "editors/macro/MacroRecording.h"

#include <vector>

class QMenu;

// The macro page of the mouse and keyboard. It binds three parts: the kind's
// macro list, the selected macro's action rows and the recorder, and decides
// what can be used while a recording runs. The list's files are the
// worker's: every list operation and save is queued on the product's worker.
class CMacroControlUI : public PageEditor {
    Q_OBJECT
public:
    CMacroControlUI(const KeyedContext& context, QWidget* root);
    ~CMacroControlUI() override;

    void StateChanged(const PageState& state) override;

    // The selected macro's position in the list, -1 with none.
    int SelectedMacro() const { return m_list.Selected(); }
    int SelectedRow() const { return m_actions.SelectedRow(); }
    MacroActionModel& Actions() { return m_actions.Model(); }
    // The recorder's clock is the one thing tests replace.
    MacroRecorder& Recorder() { return m_recording.Recorder(); }
    bool Recording() const { return m_recording.Running(); }
    QMenu* ActionMenu() const { return m_actions.Menu(); }
    // A command of the action row menu, by its item name.
    void MenuCommand(const QString& item) { m_actions.MenuCommand(item); }

    // How long after a row is added the list scrolls to it.
    static constexpr int kScrollDelayMs = MacroActionList::kScrollDelayMs;

private:
    // The paired rows side by side on a wide page, one over the other on a narrow one.
    void ArrangeRows();
    // What can be used: the recording, the selected macro and whether
    // anything is pending decide it.
    void UpdateControls();

    MacroPrompts m_prompts;
    MacroList m_list;
    MacroActionList m_actions;
    MacroRecording m_recording;
    bool m_connected = false;
};
