/*
 * Shows and edits the action rows of the macro that MacroList selects, through a MacroActionModel
 * in a table found by object name. Load fetches the rows on the macro session's worker. Every edit
 * (typed delay, move, delete, hand-inserted mouse event) calls Save at once, which writes all rows
 * back. The counters m_loads and m_saves let late results of older loads and saves be dropped. The
 * row menu comes from a skin layout. MenuCommand maps its item names to record requests, single
 * mouse events, or down-then-up click pairs. Delay typing and the last save's failure drive
 * PendingChanged and whether Save and Revert are enabled.
 */
#include "editors/macro/MacroActionList.h"

#include "editors/capture/MacroCapture.h"
#include "editors/common/EditorBinder.h"
#include "editors/common/SkinStyleDelegate.h"
#include "editors/macro/MacroList.h"
#include "editors/macro/MacroPrompts.h"
#include "platform/DebugLog.h"
#include "profiles/MacroEvent.h"
#include "ui/ResourceText.h"
#include "ui/SkinContext.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableView>

#include <json/writer.h>

namespace {

// The skin layout that holds the row menu; it must load as a QMenu.
constexpr char kMenuFile[] = "XML\\Menus\\macro_action_menu.xml";
constexpr int kRowHeight = 26;
constexpr int kDelayWidth = 84;
// Example: moving row 6 up scrolls toward row 11, clamped to the last row.
constexpr int kMoveAhead = 5;   // a row moved up keeps the next rows in view
constexpr int kMoveBehind = 7;  // a row moved down too
// The longest distance a move row takes; typed values above it are cut down to it.
constexpr int kMaxMove = 255;

// The delay field of a row: digits only. A longer delay than a device holds
// can be typed; the model makes it the longest there is and says so.
class DelayDelegate : public QStyledItemDelegate {
public:
    // Told true while the user types into a field, false when it closes.
    using Typing = std::function<void(bool)>;
    // typing may be empty. name is called for each new field, so it follows the current language.
    DelayDelegate(Typing typing, std::function<QString()> name, QObject* parent)
        : QStyledItemDelegate(parent), m_typing(std::move(typing)), m_name(std::move(name))
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* edit = new QLineEdit(parent);
        edit->setObjectName(QStringLiteral("macro_delay"));
        // At most six digits, for example 999999; an empty field also passes the validator.
        edit->setMaxLength(6);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
        edit->setAccessibleName(m_name());
        if (m_typing) {
            // textEdited reports typing on each user edit. destroyed reports the end, including
            // when the field closes without committing.
            connect(edit, &QLineEdit::textEdited, this, [typing = m_typing] { typing(true); });
            connect(edit, &QObject::destroyed, this, [typing = m_typing] { typing(false); });
        }
        return edit;
    }

private:
    Typing m_typing;
    std::function<QString()> m_name;
};

// No indentation, and non-ASCII characters are written as UTF-8 rather than escaped.
std::string Compact(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}

int Digits(const QLineEdit* field)
{
    // The parsed delay is capped at 0xFFFF (65535); a missing field gives 0.
    return field ? static_cast<int>(std::min<uint32_t>(ParseDelayText(field->text().toStdString()), 0xFFFF)) : 0;
}

// variant tells apart entries that share a capture message, such as forward (0) and back (1) on
// the X buttons.
struct MenuInsert {
    const char* item;
    int message;
    int variant;
};
// The mouse buttons the menu inserts; a click is a down and an up.
constexpr MenuInsert kMenuInserts[] = {
    {"left_down", CMacroCapture::kLeftDown, 0},     {"left_up", CMacroCapture::kLeftUp, 0},
    {"right_down", CMacroCapture::kRightDown, 0},   {"right_up", CMacroCapture::kRightUp, 0},
    {"middle_down", CMacroCapture::kMiddleDown, 0}, {"middle_up", CMacroCapture::kMiddleUp, 0},
    {"forward_down", CMacroCapture::kXDown, 0},     {"forward_up", CMacroCapture::kXUp, 0},
    {"back_down", CMacroCapture::kXDown, 1},        {"back_up", CMacroCapture::kXUp, 1},
};
// MenuCommand inserts down and then down + 1 as the up, so each down constant must be directly
// followed by its up.
struct MenuClick {
    const char* item;
    int down;
    int variant;
};
constexpr MenuClick kMenuClicks[] = {
    {"left_click", CMacroCapture::kLeftDown, 0},     {"right_click", CMacroCapture::kRightDown, 0},
    {"middle_click", CMacroCapture::kMiddleDown, 0}, {"forward_click", CMacroCapture::kXDown, 0},
    {"back_click", CMacroCapture::kXDown, 1},
};
// handler is sent unchanged with RecordRequested.
struct MenuRecord {
    const char* item;
    int timing;  // 0: the fixed delay when its option is on, else the real time
    MacroRecorder::Handler handler;
};
// Menu items that start recording instead of inserting a row; macro_action_edit records with no
// delay and the Replace handler.
constexpr MenuRecord kMenuRecords[] = {
    {"redio_previous_record_time", 0, MacroRecorder::Handler::Before},
    {"redio_previous_constant_time", MacroRecorder::kFixedDelay, MacroRecorder::Handler::Before},
    {"redio_previous_ignore_time", MacroRecorder::kNoDelay, MacroRecorder::Handler::Before},
    {"redio_later_record_time", 0, MacroRecorder::Handler::After},
    {"redio_later_constant_time", MacroRecorder::kFixedDelay, MacroRecorder::Handler::After},
    {"redio_later_ignore_time", MacroRecorder::kNoDelay, MacroRecorder::Handler::After},
    {"macro_action_edit", MacroRecorder::kNoDelay, MacroRecorder::Handler::Replace},
};

} // namespace

MacroActionList::MacroActionList(const MacroSession& session, const MacroPrompts& prompts, EditorBinder& bind,
                                 const MacroList& list, RecorderNow recorder)
    : m_session(session), m_prompts(prompts), m_list(list), m_recorder(std::move(recorder)),
      m_model(prompts.Context().skin)
{
    // Single-shot: start() restarts it, so several rows added within kScrollDelayMs scroll only
    // once.
    m_scroll.setSingleShot(true);
    m_scroll.setInterval(kScrollDelayMs);
    connect(&m_scroll, &QTimer::timeout, this, [this] {
        // The selection is read when the timer fires, not when it started.
        if (m_table && SelectedRow() >= 0)
            m_table->scrollTo(m_model.index(SelectedRow(), 0));
    });
    // LoadMenu goes last because it calls Retranslate, which needs the model and the menu.
    BindTable(bind);
    BindEdits(bind);
    LoadMenu();
    // Each committed delay is saved at once.
    connect(&m_model, &MacroActionModel::DelayEdited, this, [this] { Save(); });
    connect(&m_model, &MacroActionModel::DelayLimited, this, [this] { m_prompts.Message("macro_delay_limit_text"); });
}

MacroActionList::~MacroActionList() = default;

void MacroActionList::BindTable(EditorBinder& bind)
{
    // Without the table nothing here is wired. m_table is a QPointer, so it reads as null once the
    // table is destroyed.
    m_table = bind.Find<QTableView>(QStringLiteral("macro_action_list"));
    if (!m_table)
        return;
    m_table->setModel(&m_model);
    // The rows take their colours from the skin's style names.
    m_table->setItemDelegate(new SkinStyleDelegate(MacroActionModel::kStyleRole, m_table));
    // The field closes as the table goes: the editor looks again once it is done.
    const auto typing = [this](bool now) {
        // m_typing is set at once so Enable sees it. The signal is queued so listeners run after
        // the field's own event has finished.
        m_typing = now;
        QMetaObject::invokeMethod(this, [this] { emit PendingChanged(); }, Qt::QueuedConnection);
    };
    // Only the delay column gets the digit field; the other columns use the skin delegate.
    m_table->setItemDelegateForColumn(
        MacroActionModel::kDelay,
        new DelayDelegate(typing, [this] { return m_prompts.Text("macro_col_delay_text"); }, m_table));
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                             | QAbstractItemView::EditKeyPressed);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    QHeaderView* header = m_table->horizontalHeader();
    header->setSectionResizeMode(MacroActionModel::kName, QHeaderView::Stretch);
    header->setSectionResizeMode(MacroActionModel::kAction, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(MacroActionModel::kDelay, QHeaderView::Fixed);
    header->resizeSection(MacroActionModel::kDelay, kDelayWidth);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter catches keyboard-opened menus, which should appear at the selected row rather
    // than at the pointer.
    m_table->installEventFilter(this);
    connect(m_table, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex index = m_table->indexAt(at);
        // Right-clicking below the rows opens nothing; a row that is hit is selected first so the
        // menu acts on it.
        if (!index.isValid())
            return;
        SelectRow(index.row());
        OpenMenu(m_table->viewport()->mapToGlobal(at));
    });
    connect(m_table, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        // A double-click on the delay column starts editing through the edit triggers; on any
        // other column it opens the menu at the pointer.
        if (index.column() != MacroActionModel::kDelay)
            OpenMenu(QCursor::pos());
    });
}

void MacroActionList::BindEdits(EditorBinder& bind)
{
    m_moveLayout = bind.Find<QWidget>(QStringLiteral("mouse_move_layout"));
    m_actionEdits = bind.Find<QWidget>(QStringLiteral("macro_tab_macroaction_edit"));
    m_save = bind.On<QAbstractButton>(QStringLiteral("macro_btn_save"), &QAbstractButton::clicked, [this] {
        // A delay still being typed is taken first (the button takes no focus from it).
        if (m_typing && m_table)
            m_table->setFocus();
        Save();
    });
    m_cancel = bind.On<QAbstractButton>(QStringLiteral("macro_btn_cancel"), &QAbstractButton::clicked,
                                        [this] { Load(); });
    bind.On<QAbstractButton>(QStringLiteral("macro_btn_up"), &QAbstractButton::clicked,
                             [this] { Move(SelectedRow() - 1, kMoveAhead); });
    bind.On<QAbstractButton>(QStringLiteral("macro_btn_down"), &QAbstractButton::clicked,
                             [this] { Move(SelectedRow() + 1, kMoveBehind); });
    // scrollAhead 0 scrolls to the target row itself.
    bind.On<QAbstractButton>(QStringLiteral("macro_btn_uptop"), &QAbstractButton::clicked, [this] { Move(0, 0); });
    bind.On<QAbstractButton>(QStringLiteral("macro_btn_downbottom"), &QAbstractButton::clicked,
                             [this] { Move(m_model.Count() - 1, 0); });
    bind.On<QAbstractButton>(QStringLiteral("macro_btn_delete"), &QAbstractButton::clicked, [this] { DeleteAction(); });
    bind.On<QAbstractButton>(QStringLiteral("macro_btn_deleteall"), &QAbstractButton::clicked, [this] { DeleteAll(); });
    // Field order matches button order and the variant values 0 to 3: left, right, up, down.
    // Entries may be null.
    const char* const edits[] = {"mouse_x_left_edit", "mouse_x_right_edit", "mouse_y_up_edit", "mouse_y_down_edit"};
    for (const char* edit : edits)
        m_distances.push_back(bind.Find<QLineEdit>(QString::fromLatin1(edit)));
    const char* const buttons[] = {"macro_inset_moveleftkey_btn", "macro_inset_moverightkey_btn",
                                   "macro_inset_moveupkey_btn", "macro_inset_movedownkey_btn"};
    for (int variant = 0; variant < 4; ++variant)
        bind.On<QAbstractButton>(QString::fromLatin1(buttons[variant]), &QAbstractButton::clicked, [this, variant] {
            QLineEdit* field = m_distances[static_cast<size_t>(variant)];
            // Example: 999 becomes 255 and the field is rewritten; 007 becomes 7 and is rewritten
            // as 7; an empty field gives 0 and stays empty.
            const int distance = std::min(Digits(field), kMaxMove);
            // A longer move is cut to the longest one a row holds, and the field says so.
            if (field && field->text() != QString::number(distance) && !field->text().isEmpty())
                field->setText(QString::number(distance));
            InsertByHand(MacroRecorder::kMove, variant, distance);
            Save();
        });
}

void MacroActionList::LoadMenu()
{
    // The menu is a layout of the skin, built once like the page's.
    QWidget* loaded = SkinContext::Instance().LoadLayout(QString::fromLatin1(kMenuFile), nullptr);
    // m_menu owns the menu, since it was loaded with no parent; a layout that is not a QMenu is
    // deleted here.
    m_menu.reset(qobject_cast<QMenu*>(loaded));
    if (!m_menu) {
        delete loaded;
        DebugOutput("macro editor: no action menu in the skin");
        return;
    }
    for (QAction* action : m_menu->findChildren<QAction*>()) {
        const QString name = action->objectName();
        // Each named action that does not open a submenu sends its object name to MenuCommand;
        // unnamed actions do nothing.
        if (!name.isEmpty() && !action->menu())
            connect(action, &QAction::triggered, this, [this, name] { MenuCommand(name); });
    }
    Retranslate();
}

void MacroActionList::Retranslate()
{
    m_model.Retranslate();
    if (!m_menu)
        return;
    const LanguageTextTable& texts = m_prompts.Context().skin.Texts();
    ResourceText::Retranslate(m_menu.get(), texts);
    for (QMenu* menu : m_menu->findChildren<QMenu*>()) {
        // Submenu titles come from their resourcetitle property; submenus without one keep their
        // current title.
        const QString title = menu->property("resourcetitle").toString();
        if (!title.isEmpty())
            menu->setTitle(texts.Text(title));
    }
}

void MacroActionList::OpenMenu(const QPoint& screen)
{
    // No menu opens while recording or with no row selected.
    if (m_menu && m_editable && SelectedRow() >= 0)
        m_menu->popup(screen);
}

void MacroActionList::OpenMenuAtRow()
{
    const int row = SelectedRow();
    if (!m_table || row < 0)
        return;
    const QModelIndex index = m_model.index(row, MacroActionModel::kName);
    // Scrolls first so that visualRect gives an on-screen position; the menu opens at the
    // bottom-left of the row's name cell.
    m_table->scrollTo(index);
    OpenMenu(m_table->viewport()->mapToGlobal(m_table->visualRect(index).bottomLeft()));
}

bool MacroActionList::eventFilter(QObject* watched, QEvent* event)
{
    // Only keys and menus matter; other events also come while the table is being
    // destroyed, when it must not be looked at as a table any more.
    if ((event->type() != QEvent::KeyPress && event->type() != QEvent::ContextMenu) || watched != m_table)
        return QObject::eventFilter(watched, event);
    // A menu opened by the keyboard (the Menu key; Shift+F10, which Qt does not
    // turn into a menu on this platform) belongs to the row, not to wherever the pointer rests.
    const bool menuKey = event->type() == QEvent::ContextMenu
                         && static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard;
    const auto* key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event) : nullptr;
    // Needs exactly Shift, so Ctrl+Shift+F10 passes through unchanged.
    const bool shiftF10 = key && key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier;
    if (menuKey || shiftF10) {
        OpenMenuAtRow();
        // Returning true consumes the event, so the table does not also handle it.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

int MacroActionList::SelectedRow() const
{
    if (!m_table || !m_table->selectionModel())
        return -1;
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    // Returns the first selected row, or -1 when there is no table, no selection model or no
    // selection.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void MacroActionList::SelectRow(int row)
{
    if (!m_table || !m_table->selectionModel())
        return;
    // Example: after the only row is deleted, SelectRow(-1) clears the selection instead of
    // failing.
    if (row < 0 || row >= m_model.Count()) {
        m_table->selectionModel()->clearSelection();
        return;
    }
    m_table->selectionModel()->setCurrentIndex(m_model.index(row, 0), QItemSelectionModel::ClearAndSelect
                                                                          | QItemSelectionModel::Rows);
}

void MacroActionList::Added(int row)
{
    SelectRow(row);
    // The scroll waits kScrollDelayMs before it runs.
    m_scroll.start();
}

void MacroActionList::Enable(bool editable, bool macro)
{
    m_editable = editable;
    const auto enable = [](QWidget* widget, bool enabled) {
        if (widget)
            widget->setEnabled(enabled);
    };
    // Record stays clickable without a macro: it says what to do first.
    enable(m_table, macro);
    enable(m_actionEdits, editable && macro);
    enable(m_moveLayout, editable && macro);
    // Every edit is saved at once: Save and Revert matter only while a delay
    // is being typed or after a save that failed.
    const bool pending = m_typing || m_saveFailed;
    enable(m_save, editable && macro && pending);
    enable(m_cancel, editable && macro && pending);
    if (m_table)
        m_table->viewport()->setAttribute(Qt::WA_TransparentForMouseEvents, !editable);
}

void MacroActionList::Forget()
{
    // Bumping the counter makes any load still running drop its rows when it returns.
    ++m_loads;
    m_model.Clear();
}

void MacroActionList::Load()
{
    const int index = m_list.Selected();
    const std::string id = m_list.SelectedId();
    Forget();
    // Revert ends the failed-save state, so listeners are told to update Save and Revert.
    m_saveFailed = false;
    emit PendingChanged();
    if (index < 0 || id.empty())
        return;
    // Captured after Forget has bumped m_loads, so only this load's own number matches.
    const int load = m_loads;
    OnMacros<Json::Value>(
        m_session, [index, id](CMacroEditing& macros) { return macros.Events(index, id); },
        [this, load](Json::Value events) {
            // A later selection, or rows recorded meanwhile, win.
            if (load != m_loads || !m_editable)
                return;
            std::vector<MacroActionModel::Row> rows;
            for (const Json::Value& event : events)
                rows.push_back(MacroActionModel::FromEvent(event));
            m_model.SetRows(std::move(rows));
        });
}

void MacroActionList::Save()
{
    const int index = m_list.Selected();
    const std::string id = m_list.SelectedId();
    if (index < 0 || id.empty())
        return;
    std::vector<MacroRow> rows;
    rows.reserve(static_cast<size_t>(m_model.Count()));
    for (int r = 0; r < m_model.Count(); ++r) {
        // An empty delay is written to the model as 0 before it is read.
        if (m_model.At(r).delay.isEmpty())
            m_model.SetDelay(r, QStringLiteral("0"));
        const std::string delay = m_model.At(r).delay.toStdString();
        Json::Value event = m_model.At(r).event;
        // The event's Delay is rewritten from the parsed delay text; the model is updated only
        // when the event actually changed.
        event["Delay"] = std::to_string(ParseDelayText(delay));
        if (event != m_model.At(r).event)
            m_model.SetEvent(r, event);
        // Each saved row carries the delay text and its event as compact JSON.
        rows.push_back({delay, Compact(event)});
    }
    // Example: if saves 4 and 5 are both running, only save 5's result sets m_saveFailed.
    const int save = ++m_saves;
    OnMacros<bool>(
        m_session,
        [index, id, rows = std::move(rows)](CMacroEditing& macros) mutable {
            return macros.Save(index, id, std::move(rows));
        },
        [this, save](bool saved) {
            // Only the last save tells what the file holds.
            if (save != m_saves)
                return;
            m_saveFailed = !saved;
            emit PendingChanged();
        });
}

void MacroActionList::InsertByHand(int message, int variant, int distance)
{
    // The row is passed by reference: Insert may update it, and Added is called with the updated
    // value only when the insert succeeds.
    int row = SelectedRow();
    if (m_recorder().Insert(message, variant, distance, m_model, row))
        Added(row);
}

void MacroActionList::MenuCommand(const QString& item)
{
    // Names are compared case-insensitively against the record, insert and click tables in that
    // order; unknown names do nothing. Record items only emit a signal and do not save here.
    for (const MenuRecord& record : kMenuRecords)
        if (item.compare(QLatin1String(record.item), Qt::CaseInsensitive) == 0) {
            emit RecordRequested(record.timing, record.handler);
            return;
        }
    for (const MenuInsert& insert : kMenuInserts)
        if (item.compare(QLatin1String(insert.item), Qt::CaseInsensitive) == 0) {
            InsertByHand(insert.message, insert.variant);
            Save();
            return;
        }
    for (const MenuClick& click : kMenuClicks)
        if (item.compare(QLatin1String(click.item), Qt::CaseInsensitive) == 0) {
            InsertByHand(click.down, click.variant);
            // The up message is the down message plus one, inserted after it with the same
            // variant.
            InsertByHand(click.down + 1, click.variant);
            Save();
            return;
        }
}

void MacroActionList::Move(int to, int scrollAhead)
{
    const int from = SelectedRow();
    const int last = m_model.Count() - 1;
    // Example: with rows 0 to 9 and row 9 selected, moving down targets 10, which is past the last
    // row, so nothing happens.
    if (from < 0 || to < 0 || to > last || to == from)
        return;
    // The moved row is made again from its event as the last save left it.
    MacroActionModel::Row row = MacroActionModel::FromEvent(m_model.Take(from).event);
    m_model.Insert(to, std::move(row));
    SelectRow(to);
    if (m_table) {
        // With scrollAhead the view aims past the old position so the following rows stay visible;
        // otherwise it shows the target.
        const int visible = scrollAhead > 0 ? from + scrollAhead : to;
        m_table->scrollTo(m_model.index(std::min(visible, last), 0));
    }
    Save();
}

void MacroActionList::DeleteAction()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    m_model.Remove(row);
    // The same index stays selected, or the new last row: deleting row 4 of 5 selects row 3, and
    // deleting the only row clears the selection.
    SelectRow(std::min(row, m_model.Count() - 1));
    Save();
}

void MacroActionList::DeleteAll()
{
    if (m_list.Selected() < 0 || m_model.Count() == 0)
        return;
    // Saved at once, so Revert cannot bring them back: asked first.
    if (!m_prompts.Ask(m_prompts.Text("macro_delete_all_text").arg(m_model.Count()).arg(m_list.SelectedName())))
        return;
    m_model.Clear();
    Save();
}
