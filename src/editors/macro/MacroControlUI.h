#pragma once

#include "editors/capture/MacroCapture.h"
#include "editors/common/PageEditor.h"
#include "editors/macro/MacroActionModel.h"
#include "editors/macro/MacroRecorder.h"

#include <QPointer>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QTableView;

// The macro page of the mouse and keyboard: the kind's macro list (add,
// delete, rename, import, export), the selected macro's action rows (edited,
// moved, deleted, mouse buttons and moves inserted by hand, each step saved)
// and the recorder, which takes the keyboard and mouse until its stop button
// is clicked or the stop key pressed, and gives them back when the page, the
// window or the product goes away. The list's files are the worker's: every
// list operation and save is queued on the product's worker.
class CMacroControlUI : public PageEditor {
    Q_OBJECT
public:
    CMacroControlUI(EditorContext context, QWidget* root);
    ~CMacroControlUI() override;

    void StateChanged(const PageState& state) override;

    // The selected macro's position in the list, -1 with none.
    int SelectedMacro() const;
    int SelectedRow() const;
    MacroActionModel& Actions() { return m_actions; }
    // The recorder's clock is the one thing tests replace.
    MacroRecorder& Recorder() { return m_recorder; }
    bool Recording() const { return m_recording; }
    QMenu* ActionMenu() const { return m_menu.get(); }
    // A command of the action row menu, by its item name.
    void MenuCommand(const QString& item);

    // How long after a row is added the list scrolls to it.
    static constexpr int kScrollDelayMs = 50;

private:
    // The paired rows side by side on a wide page, one over the other on a narrow one.
    void ArrangeRows();
    void BindList();
    void BindActions();
    void LoadMenu();
    void Retranslate();
    void ShowMacroList(const std::vector<std::wstring>& names, const std::vector<std::string>& ids);
    std::string SelectedId() const;
    void SelectMacro();
    // What can be clicked: the recording, the selected macro and whether
    // anything is pending decide it.
    void UpdateControls();
    void AddMacro();
    void DeleteMacro();
    void RenameMacro();
    void ImportMacro();
    void ExportMacro();
    void SaveMacro();
    void StartRecording(int timing, MacroRecorder::Handler handler);
    void StopRecording();
    void ReadFixedDelay();
    void RecordKey(const KeyInput& input);
    void RecordMouse(const MouseInput& input);
    void Added(int row);
    void SelectRow(int row);
    void InsertByHand(int message, int variant, int distance = 0);
    void Move(int to, int scrollAhead);
    void DeleteAction();
    void DeleteAllActions();
    void OpenMenu(const QPoint& screen);
    // Message boxes with a text in hand (a name in it).
    bool Ask(const QString& text) const;
    void Tell(const QString& text) const;

    MacroActionModel m_actions;
    MacroRecorder m_recorder;
    CMacroCapture m_capture;
    MacroRecorder::Handler m_handler = MacroRecorder::Handler::Append;
    bool m_recording = false;
    // Replacing: the press was taken, its release ends the recording.
    bool m_replaced = false;
    bool m_connected = false;
    // Pending: a delay being typed, or the last save failed.
    bool m_typing = false;
    bool m_saveFailed = false;
    int m_saves = 0;  // saves started; only the last one's result counts
    QTimer m_scroll;
    std::unique_ptr<QMenu> m_menu;

    QPointer<QListWidget> m_list;
    QPointer<QTableView> m_table;
    QPointer<QLineEdit> m_name;
    QPointer<QWidget> m_nameTab;
    QPointer<QWidget> m_actionLayout;
    QPointer<QWidget> m_moveLayout;
    QPointer<QWidget> m_actionEdits;
    QPointer<QWidget> m_delayEdits;
    QPointer<QAbstractButton> m_export;
    QPointer<QAbstractButton> m_delete;
    QPointer<QAbstractButton> m_rename;
    QPointer<QAbstractButton> m_start;
    QPointer<QAbstractButton> m_stop;
    QPointer<QAbstractButton> m_save;
    QPointer<QAbstractButton> m_cancel;
    QPointer<QLabel> m_caption;
    QPointer<QAbstractButton> m_fixed;
    QPointer<QLineEdit> m_fixedTime;
    std::vector<QLineEdit*> m_distances;  // left, right, up, down
    std::vector<QWidget*> m_pairedRows;

    std::vector<std::string> m_ids;
    // The macro to select once the list shows it (after an add, import or delete).
    int m_wantedIndex = -1;
    bool m_filling = false;
    int m_loads = 0;  // loads started; an older one's rows are not shown
};
