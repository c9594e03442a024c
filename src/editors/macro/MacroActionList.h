#pragma once

#include "editors/macro/MacroActionModel.h"
#include "editors/macro/MacroRecorder.h"
#include "editors/macro/MacroSession.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class EditorBinder;
class MacroList;
class MacroPrompts;
class QAbstractButton;
class QLineEdit;
class QMenu;
class QPoint;
class QTableView;

// The action rows of the selected macro: loaded when a macro is selected,
// edited (delays typed, rows moved and deleted, mouse buttons and moves
// inserted by hand, the row menu) and saved after each step on the product's
// worker. Save and Revert matter only while a delay is typed or after a save
// that failed.
class MacroActionList : public QObject {
    Q_OBJECT
public:
    // The recorder, with the fixed delay as typed now: hand-made rows take it.
    using RecorderNow = std::function<const MacroRecorder&()>;

    MacroActionList(const MacroSession& session, const MacroPrompts& prompts, EditorBinder& bind,
                    const MacroList& list, RecorderNow recorder);
    ~MacroActionList() override;

    MacroActionModel& Model() { return m_model; }
    int SelectedRow() const;
    // A row recorded or inserted: selected, and scrolled to a moment later.
    void Added(int row);
    // The rows of the macro the list selects now (none without one).
    void Load();
    // Rows that no longer belong to a macro: gone, and a load under way is not shown.
    void Forget();
    void Save();
    // Nothing is edited while recording; everything but the table wants a macro.
    void Enable(bool editable, bool macro);

    QMenu* Menu() const { return m_menu.get(); }
    // A command of the row menu, by its item name.
    void MenuCommand(const QString& item);
    void Retranslate();

    // How long after a row is added the list scrolls to it.
    static constexpr int kScrollDelayMs = 50;

protected:
    // The Menu key and Shift+F10 in the table.
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The row menu asks to record into the macro (timing 0: as the fixed-delay option says).
    void RecordRequested(int timing, MacroRecorder::Handler handler);
    // A delay began or ended being typed, or a save ended: Save and Revert may change.
    void PendingChanged();

private:
    void BindTable(EditorBinder& bind);
    void BindEdits(EditorBinder& bind);
    void LoadMenu();
    void OpenMenu(const QPoint& screen);
    // The menu under the selected row, as the keyboard opens it.
    void OpenMenuAtRow();
    void SelectRow(int row);
    void InsertByHand(int message, int variant, int distance = 0);
    void Move(int to, int scrollAhead);
    void DeleteAction();
    void DeleteAll();

    MacroSession m_session;
    const MacroPrompts& m_prompts;
    const MacroList& m_list;
    RecorderNow m_recorder;
    MacroActionModel m_model;
    QTimer m_scroll;
    std::unique_ptr<QMenu> m_menu;
    QPointer<QTableView> m_table;
    QPointer<QWidget> m_actionEdits;
    QPointer<QWidget> m_moveLayout;
    QPointer<QAbstractButton> m_save;
    QPointer<QAbstractButton> m_cancel;
    std::vector<QLineEdit*> m_distances;  // left, right, up, down
    bool m_editable = true;
    // Pending: a delay being typed, or the last save failed.
    bool m_typing = false;
    bool m_saveFailed = false;
    int m_saves = 0;  // saves started; only the last one's result counts
    int m_loads = 0;  // loads started; an older one's rows are not shown
};
