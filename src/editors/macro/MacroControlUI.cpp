#include "editors/macro/MacroControlUI.h"

#include "devices/discovery/DeviceSession.h"
#include "devices/models/MacroEditing.h"
#include "devices/models/VarnokKeyedDevice.h"
#include "editors/common/SkinStyleDelegate.h"
#include "platform/DebugLog.h"
#include "profiles/MacroDeletion.h"
#include "profiles/MacroEvent.h"
#include "ui/Dialogs.h"
#include "ui/FileNoticeText.h"
#include "ui/ResourceText.h"
#include "ui/SkinContext.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QEvent>
#include <QHeaderView>
#include <QRegularExpressionValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QTableView>

#include <json/writer.h>

#include <filesystem>
#include <system_error>

namespace {

constexpr char kMacroFilter[] = "Macro Files (*.mac)";
constexpr char kMenuFile[] = "XML\\Menus\\macro_action_menu.xml";
constexpr int kRowHeight = 26;
constexpr int kItemHeight = 30;
constexpr int kMoveAhead = 5;    // a row moved up keeps the next rows in view
constexpr int kMoveBehind = 7;   // a row moved down too

// The delay field of a row: digits only. A longer delay than a device holds
// can be typed; the model makes it the longest there is and says so.
class DelayDelegate : public QStyledItemDelegate {
public:
    // Told true while the user types into a field, false when it closes.
    using Typing = std::function<void(bool)>;
    DelayDelegate(Typing typing, QObject* parent) : QStyledItemDelegate(parent), m_typing(std::move(typing)) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* edit = new QLineEdit(parent);
        edit->setObjectName(QStringLiteral("macro_delay"));
        edit->setMaxLength(6);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
        edit->setAccessibleName(SkinContext::Instance().Text(QStringLiteral("macro_col_delay_text")));
        if (m_typing) {
            connect(edit, &QLineEdit::textEdited, this, [typing = m_typing] { typing(true); });
            connect(edit, &QObject::destroyed, this, [typing = m_typing] { typing(false); });
        }
        return edit;
    }

private:
    Typing m_typing;
};

std::string Compact(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}

std::filesystem::path ToPath(const QString& file) { return std::filesystem::path(file.toStdWString()); }

// Runs a macro operation on the worker with the product's keyed model.
template <class Result>
void OnMacros(DeviceSession& page, std::function<Result(CMacroEditing&)> op, std::function<void(Result)> done)
{
    page.RunFor<Result>(
        [op = std::move(op)](CVarnokUSBDevice& model) {
            auto* keyed = dynamic_cast<CVarnokKeyedDevice*>(&model);
            if (!keyed)
                return Result{};
            CMacroEditing editing(*keyed);
            return op(editing);
        },
        std::move(done));
}

constexpr int kMaxMove = 255;

int Digits(const QLineEdit* field)
{
    return field ? static_cast<int>(std::min<uint32_t>(ParseDelayText(field->text().toStdString()), 0xFFFF)) : 0;
}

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
struct MenuRecord {
    const char* item;
    int timing;  // 0: the fixed delay when its option is on, else the real time
    MacroRecorder::Handler handler;
};
constexpr MenuRecord kMenuRecords[] = {
    {"redio_previous_record_time", 0, MacroRecorder::Handler::Before},
    {"redio_previous_constant_time", MacroRecorder::kFixedDelay, MacroRecorder::Handler::Before},
    {"redio_previous_ignore_time", MacroRecorder::kNoDelay, MacroRecorder::Handler::Before},
    {"redio_later_record_time", 0, MacroRecorder::Handler::After},
    {"redio_later_constant_time", MacroRecorder::kFixedDelay, MacroRecorder::Handler::After},
    {"redio_later_ignore_time", MacroRecorder::kNoDelay, MacroRecorder::Handler::After},
    {"macro_action_edit", MacroRecorder::kNoDelay, MacroRecorder::Handler::Replace},
};

const char* ImportMessage(MacroFileCheck::Problem problem)
{
    switch (problem) {
    case MacroFileCheck::Problem::TooLarge: return "macro_import_large_text";
    case MacroFileCheck::Problem::TooManyEvents: return "macro_import_many_text";
    case MacroFileCheck::Problem::BadEvent: return "macro_import_event_text";
    case MacroFileCheck::Problem::NotJson:
    case MacroFileCheck::Problem::NotMacro: return "macro_import_bad_text";
    case MacroFileCheck::Problem::None: break;
    }
    return nullptr;
}

} // namespace

CMacroControlUI::CMacroControlUI(EditorContext context, QWidget* root)
    : PageEditor(std::move(context), root, QStringLiteral("macro editor")),
      m_capture([this](const KeyInput& input) { RecordKey(input); },
                [this](const MouseInput& input) { RecordMouse(input); }, [this] { StopRecording(); }, this)
{
    m_scroll.setSingleShot(true);
    m_scroll.setInterval(kScrollDelayMs);
    connect(&m_scroll, &QTimer::timeout, this, [this] {
        if (m_table && SelectedRow() >= 0)
            m_table->scrollTo(m_actions.index(SelectedRow(), 0));
    });
    BindList();
    BindActions();
    LoadMenu();
    connect(&SkinContext::Instance(), &SkinContext::LanguageChanged, this, &CMacroControlUI::Retranslate);
    connect(&m_actions, &MacroActionModel::DelayEdited, this, [this] { SaveMacro(); });
    connect(&m_actions, &MacroActionModel::DelayLimited, this,
            [this] { ShowMessage(QStringLiteral("macro_delay_limit_text")); });
    UpdateControls();
}

CMacroControlUI::~CMacroControlUI()
{
    // A page that goes while recording gives the keyboard and mouse back. The
    // locks go with the page and its view, which may be gone already: a
    // recording that ends normally (the window hides first) unlocks them.
    m_capture.Stop();
}

void CMacroControlUI::BindList()
{
    EditorBinder& bind = Bind();
    m_list = bind.Find<QListWidget>(QStringLiteral("macro_name_list"));
    if (m_list)
        connect(m_list, &QListWidget::currentRowChanged, this, [this] {
            if (!m_filling)
                SelectMacro();
        });
    m_name = bind.Find<QLineEdit>(QStringLiteral("macro_edit_macroname"));
    m_nameTab = bind.Find<QWidget>(QStringLiteral("macro_name_tab"));
    bind.On<QAbstractButton>(QStringLiteral("macro_btn_name_add"), &QAbstractButton::clicked, [this] { AddMacro(); });
    m_delete = bind.On<QAbstractButton>(QStringLiteral("macro_btn_name_sub"), &QAbstractButton::clicked,
                                        [this] { DeleteMacro(); });
    m_rename = bind.On<QAbstractButton>(QStringLiteral("macro_btn_name_edit"), &QAbstractButton::clicked,
                                        [this] { RenameMacro(); });
    bind.On<QAbstractButton>(QStringLiteral("macro_btn_import"), &QAbstractButton::clicked, [this] { ImportMacro(); });
    m_export = bind.On<QAbstractButton>(QStringLiteral("macro_btn_export"), &QAbstractButton::clicked,
                                        [this] { ExportMacro(); });
}

void CMacroControlUI::BindActions()
{
    EditorBinder& bind = Bind();
    m_table = bind.Find<QTableView>(QStringLiteral("macro_action_list"));
    if (m_table) {
        m_table->setModel(&m_actions);
        // The rows take their colours from the skin's style names.
        m_table->setItemDelegate(new SkinStyleDelegate(MacroActionModel::kStyleRole, m_table));
        // The field closes as the table goes: the editor looks again once it is done.
        const auto typing = [this](bool now) {
            m_typing = now;
            QMetaObject::invokeMethod(this, [this] { UpdateControls(); }, Qt::QueuedConnection);
        };
        m_table->setItemDelegateForColumn(MacroActionModel::kDelay, new DelayDelegate(typing, m_table));
        m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                                 | QAbstractItemView::EditKeyPressed);
        m_table->verticalHeader()->hide();
        m_table->verticalHeader()->setDefaultSectionSize(kRowHeight);
        QHeaderView* header = m_table->horizontalHeader();
        header->setSectionResizeMode(MacroActionModel::kName, QHeaderView::Stretch);
        header->setSectionResizeMode(MacroActionModel::kAction, QHeaderView::ResizeToContents);
        header->setSectionResizeMode(MacroActionModel::kDelay, QHeaderView::Fixed);
        header->resizeSection(MacroActionModel::kDelay, 84);
        m_table->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(m_table, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
            const QModelIndex index = m_table->indexAt(at);
            if (!index.isValid())
                return;
            SelectRow(index.row());
            OpenMenu(m_table->viewport()->mapToGlobal(at));
        });
        connect(m_table, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
            if (index.column() != MacroActionModel::kDelay)
                OpenMenu(QCursor::pos());
        });
    }
    m_actionLayout = bind.Find<QWidget>(QStringLiteral("macro_action_layout"));
    for (const char* row : {"macro_top_row", "macro_bottom_row"})
        if (QWidget* paired = bind.Optional<QWidget>(QString::fromLatin1(row)))
            m_pairedRows.push_back(paired);
    ArrangeRows();
    m_moveLayout = bind.Find<QWidget>(QStringLiteral("mouse_move_layout"));
    m_actionEdits = bind.Find<QWidget>(QStringLiteral("macro_tab_macroaction_edit"));
    m_delayEdits = bind.Find<QWidget>(QStringLiteral("macro_tab_macrodelay_edit"));
    m_caption = bind.Find<QLabel>(QStringLiteral("star_stop_text"));
    m_fixed = bind.Find<QAbstractButton>(QStringLiteral("macro_check_time"));
    m_fixedTime = bind.Find<QLineEdit>(QStringLiteral("macro_fixed_time_edit"));
    m_start = bind.On<QAbstractButton>(QStringLiteral("macro_btn_starredio"), &QAbstractButton::clicked, [this] {
        StartRecording(m_fixed && m_fixed->isChecked() ? MacroRecorder::kFixedDelay : MacroRecorder::kRealTime,
                       MacroRecorder::Handler::Append);
    });
    m_stop = bind.On<QAbstractButton>(QStringLiteral("macro_btn_stopredio"), &QAbstractButton::clicked,
                                      [this] { StopRecording(); });
    m_save = bind.On<QAbstractButton>(QStringLiteral("macro_btn_save"), &QAbstractButton::clicked, [this] {
        // A delay still being typed is taken first (the button takes no focus from it).
        if (m_typing && m_table)
            m_table->setFocus();
        SaveMacro();
    });
    m_cancel = bind.On<QAbstractButton>(QStringLiteral("macro_btn_cancel"), &QAbstractButton::clicked,
                                        [this] { SelectMacro(); });
    bind.On<QAbstractButton>(QStringLiteral("macro_btn_up"), &QAbstractButton::clicked,
                             [this] { Move(SelectedRow() - 1, kMoveAhead); });
    bind.On<QAbstractButton>(QStringLiteral("macro_btn_down"), &QAbstractButton::clicked,
                             [this] { Move(SelectedRow() + 1, kMoveBehind); });
    bind.On<QAbstractButton>(QStringLiteral("macro_btn_uptop"), &QAbstractButton::clicked, [this] { Move(0, 0); });
    bind.On<QAbstractButton>(QStringLiteral("macro_btn_downbottom"), &QAbstractButton::clicked,
                             [this] { Move(m_actions.Count() - 1, 0); });
    bind.On<QAbstractButton>(QStringLiteral("macro_btn_delete"), &QAbstractButton::clicked, [this] { DeleteAction(); });
    bind.On<QAbstractButton>(QStringLiteral("macro_btn_deleteall"), &QAbstractButton::clicked,
                             [this] { DeleteAllActions(); });
    const char* const edits[] = {"mouse_x_left_edit", "mouse_x_right_edit", "mouse_y_up_edit", "mouse_y_down_edit"};
    for (const char* edit : edits)
        m_distances.push_back(bind.Find<QLineEdit>(QString::fromLatin1(edit)));
    const char* const buttons[] = {"macro_inset_moveleftkey_btn", "macro_inset_moverightkey_btn",
                                   "macro_inset_moveupkey_btn", "macro_inset_movedownkey_btn"};
    for (int variant = 0; variant < 4; ++variant)
        bind.On<QAbstractButton>(QString::fromLatin1(buttons[variant]), &QAbstractButton::clicked, [this, variant] {
            QLineEdit* field = m_distances[static_cast<size_t>(variant)];
            const int distance = std::min(Digits(field), kMaxMove);
            // A longer move is cut to the longest one a row holds, and the field says so.
            if (field && field->text() != QString::number(distance) && !field->text().isEmpty())
                field->setText(QString::number(distance));
            InsertByHand(MacroRecorder::kMove, variant, distance);
            SaveMacro();
        });
}

void CMacroControlUI::ArrangeRows()
{
    // The keyboard's page is wide and low, the mouse's narrow and tall.
    const DeviceKind kind = Session().Model().Kind();
    const bool wide = kind == DeviceKind::Keyboard || kind == DeviceKind::KeyboardReceiver;
    for (QWidget* row : m_pairedRows)
        if (auto* box = qobject_cast<QBoxLayout*>(row->layout()))
            box->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void CMacroControlUI::LoadMenu()
{
    QWidget* loaded = SkinContext::Instance().LoadLayout(QString::fromLatin1(kMenuFile), nullptr);
    m_menu.reset(qobject_cast<QMenu*>(loaded));
    if (!m_menu) {
        delete loaded;
        DebugOutput("macro editor: no action menu in the skin");
        return;
    }
    for (QAction* action : m_menu->findChildren<QAction*>()) {
        const QString name = action->objectName();
        if (!name.isEmpty() && !action->menu())
            connect(action, &QAction::triggered, this, [this, name] { MenuCommand(name); });
    }
    Retranslate();
}

void CMacroControlUI::Retranslate()
{
    m_actions.Retranslate();
    if (!m_menu)
        return;
    const LanguageTextTable& texts = SkinContext::Instance().Texts();
    ResourceText::Retranslate(m_menu.get(), texts);
    for (QMenu* menu : m_menu->findChildren<QMenu*>()) {
        const QString title = menu->property("resourcetitle").toString();
        if (!title.isEmpty())
            menu->setTitle(texts.Text(title));
    }
}

void CMacroControlUI::OpenMenu(const QPoint& screen)
{
    if (m_menu && !m_recording && SelectedRow() >= 0)
        m_menu->popup(screen);
}

int CMacroControlUI::SelectedMacro() const
{
    return m_list && m_list->currentRow() >= 0 && m_list->currentRow() < m_list->count() ? m_list->currentRow() : -1;
}

std::string CMacroControlUI::SelectedId() const
{
    const int index = SelectedMacro();
    return index >= 0 && static_cast<size_t>(index) < m_ids.size() ? m_ids[static_cast<size_t>(index)] : std::string();
}

int CMacroControlUI::SelectedRow() const
{
    if (!m_table || !m_table->selectionModel())
        return -1;
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void CMacroControlUI::SelectRow(int row)
{
    if (!m_table || !m_table->selectionModel())
        return;
    if (row < 0 || row >= m_actions.Count()) {
        m_table->selectionModel()->clearSelection();
        return;
    }
    m_table->selectionModel()->setCurrentIndex(m_actions.index(row, 0), QItemSelectionModel::ClearAndSelect
                                                                            | QItemSelectionModel::Rows);
}

void CMacroControlUI::StateChanged(const PageState& state)
{
    // A product that goes while its macro records takes the recording with it.
    const bool unplugged = m_connected && !state.connected;
    m_connected = state.connected;
    if (unplugged)
        StopRecording();
    if (state.macroIds != m_ids || static_cast<int>(state.macroNames.size()) != (m_list ? m_list->count() : 0))
        ShowMacroList(state.macroNames, state.macroIds);
    else if (m_list)
        for (size_t i = 0; i < state.macroNames.size(); ++i)
            if (QListWidgetItem* item = m_list->item(static_cast<int>(i)))
                item->setText(QString::fromStdWString(state.macroNames[i]));
}

void CMacroControlUI::ShowMacroList(const std::vector<std::wstring>& names, const std::vector<std::string>& ids)
{
    if (!m_list)
        return;
    const std::string selected = SelectedId();
    m_filling = true;
    m_list->clear();
    m_ids = ids;
    for (const std::wstring& name : names) {
        auto* item = new QListWidgetItem(QString::fromStdWString(name), m_list);
        item->setSizeHint(QSize(0, kItemHeight));
    }
    int select = -1;
    for (size_t i = 0; i < m_ids.size(); ++i)
        if (m_ids[i] == selected)
            select = static_cast<int>(i);
    // A macro the worker made (or the first after a deletion) may come with a later state.
    if (m_wantedIndex >= 0 && m_wantedIndex < m_list->count()) {
        select = m_wantedIndex;
        m_wantedIndex = -1;
    }
    m_list->setCurrentRow(select);
    m_filling = false;
    if (SelectedId() != selected || select < 0)
        SelectMacro();
}

void CMacroControlUI::UpdateControls()
{
    const bool editable = !m_recording;
    const bool macro = SelectedMacro() >= 0 && !SelectedId().empty();
    const bool pending = m_typing || m_saveFailed;
    const auto enable = [](QWidget* widget, bool enabled) {
        if (widget)
            widget->setEnabled(enabled);
    };
    enable(m_nameTab, editable);
    for (QWidget* widget : {static_cast<QWidget*>(m_export), static_cast<QWidget*>(m_delete),
                            static_cast<QWidget*>(m_rename)})
        enable(widget, macro);
    // Record stays clickable without a macro: it says what to do first.
    enable(m_table, macro);
    enable(m_actionEdits, editable && macro);
    enable(m_delayEdits, editable && macro);
    enable(m_moveLayout, editable && macro);
    // Every edit is saved at once: Save and Revert matter only while a delay
    // is being typed or after a save that failed.
    enable(m_save, editable && macro && pending);
    enable(m_cancel, editable && macro && pending);
    if (m_table)
        m_table->viewport()->setAttribute(Qt::WA_TransparentForMouseEvents, !editable);
    if (m_caption) {
        const char* caption = !editable ? (m_handler == MacroRecorder::Handler::Replace ? "replace_text" : "stop_text")
                                        : "star_text";
        ResourceText::SetKey(m_caption, QString::fromLatin1(caption), SkinContext::Instance().Texts());
    }
    // One button at a time: both shown at once would widen the row for a moment.
    QAbstractButton* shown = editable ? m_start : m_stop;
    QAbstractButton* hidden = editable ? m_stop : m_start;
    if (hidden)
        hidden->setVisible(false);
    if (shown)
        shown->setVisible(true);
}

void CMacroControlUI::SelectMacro()
{
    const int index = SelectedMacro();
    const std::string id = SelectedId();
    ++m_loads;
    m_actions.Clear();
    m_saveFailed = false;
    UpdateControls();
    if (index < 0 || id.empty())
        return;
    const int load = m_loads;
    OnMacros<Json::Value>(
        Session(), [index, id](CMacroEditing& macros) { return macros.Events(index, id); },
        [this, load](Json::Value events) {
            // A later selection, or rows recorded meanwhile, win.
            if (load != m_loads || m_recording)
                return;
            std::vector<MacroActionModel::Row> rows;
            for (const Json::Value& event : events)
                rows.push_back(MacroActionModel::FromEvent(event));
            m_actions.SetRows(std::move(rows));
        });
}

void CMacroControlUI::AddMacro()
{
    OnMacros<int>(Session(), [](CMacroEditing& macros) { return macros.Add(); }, [this](int index) {
        if (index < 0)
            return;
        if (m_list && index < m_list->count() && m_list->currentRow() != index)
            m_list->setCurrentRow(index);
        else
            m_wantedIndex = index;
    });
}

void CMacroControlUI::DeleteMacro()
{
    const int index = SelectedMacro();
    const std::string id = SelectedId();
    if (index < 0 || !Ask(Text("macro_delete_named_text").arg(m_list->item(index)->text())))
        return;
    const bool used = CMacroDeletion::UsesMacro(State().keys, index);
    if (used && !Confirm(QStringLiteral("message_text_2")))
        return;
    ++m_loads;
    m_actions.Clear();
    m_wantedIndex = 0;
    OnMacros<CMacroEditing::Deleted>(
        Session(), [index, id, used](CMacroEditing& macros) { return macros.Delete(index, id, used); },
        [this](CMacroEditing::Deleted deleted) {
            if (deleted.index < 0 || m_ids.empty())
                m_wantedIndex = -1;
        });
}

void CMacroControlUI::RenameMacro()
{
    const int index = SelectedMacro();
    if (index < 0 || !m_name)
        return;
    const std::wstring name = m_name->text().toStdWString();
    switch (CMacroStore::CheckName(name)) {
    case CMacroStore::NameProblem::Empty: ShowMessage(QStringLiteral("macro_name_empty_text")); return;
    case CMacroStore::NameProblem::TooLong: ShowMessage(QStringLiteral("macro_name_long_text")); return;
    case CMacroStore::NameProblem::NotPlain: ShowMessage(QStringLiteral("macro_name_plain_text")); return;
    case CMacroStore::NameProblem::None: break;
    }
    const std::string id = SelectedId();
    OnMacros<CMacroStore::RenameResult>(
        Session(), [index, id, name](CMacroEditing& macros) { return macros.Rename(index, id, name); },
        [this](CMacroStore::RenameResult result) {
            if (result == CMacroStore::RenameResult::NameInUse)
                ShowMessage(QStringLiteral("message_text_5"));
            else if (result == CMacroStore::RenameResult::Renamed && m_name)
                m_name->clear();
        });
}

void CMacroControlUI::ImportMacro()
{
    const QString file = Dialogs::GetOpenFileName(Owner(), QString(), QString(), QString::fromLatin1(kMacroFilter));
    if (file.isEmpty())
        return;
    OnMacros<CMacroEditing::Imported>(
        Session(), [path = ToPath(file)](CMacroEditing& macros) { return macros.Import(path); },
        [this](CMacroEditing::Imported imported) {
            if (imported.listFull) {
                ShowMessage(QStringLiteral("macro_list_full_text"));
            } else if (const char* message = ImportMessage(imported.problem)) {
                ShowMessage(QString::fromLatin1(message));
            } else if (imported.index >= 0) {
                if (m_list && imported.index < m_list->count())
                    m_list->setCurrentRow(imported.index);
                else
                    m_wantedIndex = imported.index;
            }
        });
}

void CMacroControlUI::ExportMacro()
{
    const int index = SelectedMacro();
    if (index < 0)
        return;
    const QString file = Dialogs::GetSaveFileName(Owner(), QString(), QString(), QString::fromLatin1(kMacroFilter));
    if (file.isEmpty())
        return;
    const std::filesystem::path chosen = ToPath(file);
    const std::filesystem::path target = CMacroStore::WithMacroExtension(chosen);
    // The dialog asked about the name as typed, not about the one with ".mac".
    std::error_code ec;
    if (target != chosen && std::filesystem::exists(target, ec)
        && !Ask(Text("macro_export_replace_text").arg(FileNoticeText::PathText(target))))
        return;
    const std::string id = SelectedId();
    const QString name = m_list->item(index)->text();
    OnMacros<bool>(
        Session(), [index, id, target](CMacroEditing& macros) { return macros.Export(index, id, target); },
        [this, name, target](bool written) {
            if (!written)
                ShowMessage(QStringLiteral("macro_export_failed_text"));
            else
                Tell(Text("macro_exported_text").arg(name, FileNoticeText::PathText(target)));
        });
}

void CMacroControlUI::SaveMacro()
{
    const int index = SelectedMacro();
    const std::string id = SelectedId();
    if (index < 0 || id.empty())
        return;
    std::vector<MacroRow> rows;
    rows.reserve(static_cast<size_t>(m_actions.Count()));
    for (int r = 0; r < m_actions.Count(); ++r) {
        if (m_actions.At(r).delay.isEmpty())
            m_actions.SetDelay(r, QStringLiteral("0"));
        const std::string delay = m_actions.At(r).delay.toStdString();
        Json::Value event = m_actions.At(r).event;
        event["Delay"] = std::to_string(ParseDelayText(delay));
        if (event != m_actions.At(r).event)
            m_actions.SetEvent(r, event);
        rows.push_back({delay, Compact(event)});
    }
    const int save = ++m_saves;
    OnMacros<bool>(
        Session(), [index, id, rows = std::move(rows)](CMacroEditing& macros) mutable {
            return macros.Save(index, id, std::move(rows));
        },
        [this, save](bool saved) {
            // Only the last save tells what the file holds.
            if (save != m_saves)
                return;
            m_saveFailed = !saved;
            UpdateControls();
        });
}

void CMacroControlUI::ReadFixedDelay()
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

void CMacroControlUI::StartRecording(int timing, MacroRecorder::Handler handler)
{
    if (m_recording)
        return;
    if (SelectedMacro() < 0) {
        ShowMessage(QStringLiteral("macro_record_none_text"));
        return;
    }
    if (timing == 0)
        timing = m_fixed && m_fixed->isChecked() ? MacroRecorder::kFixedDelay : MacroRecorder::kRealTime;
    m_recorder.Start(timing);
    if (timing == MacroRecorder::kFixedDelay)
        ReadFixedDelay();
    // The stop button takes the grab, so it must be shown first.
    m_handler = handler;
    m_recording = true;
    m_replaced = false;
    UpdateControls();
    if (!m_capture.Start(m_stop)) {
        m_recording = false;
        UpdateControls();
        ShowMessage(QStringLiteral("macro_grab_failed_text"));
        return;
    }
    Context().LockWindow(true);
}

void CMacroControlUI::StopRecording()
{
    if (!m_recording)
        return;
    m_recording = false;
    m_capture.Stop();
    UpdateControls();
    Context().LockWindow(false);
    SaveMacro();
}

void CMacroControlUI::RecordKey(const KeyInput& input)
{
    if (!m_recording)
        return;
    int row = SelectedRow();
    if (m_handler != MacroRecorder::Handler::Replace) {
        if (m_recorder.Key(m_handler, input, m_actions, row))
            Added(row);
        return;
    }
    // One replacement: the press replaces, the release that follows ends it.
    if (m_replaced) {
        if (!input.down) {
            m_recorder.Key(m_handler, input, m_actions, row);
            StopRecording();
        }
        return;
    }
    m_replaced = m_recorder.Key(m_handler, input, m_actions, row);
}

void CMacroControlUI::RecordMouse(const MouseInput& input)
{
    if (!m_recording || !m_stop)
        return;
    const QRect stop(m_stop->mapToGlobal(QPoint(0, 0)), m_stop->size());
    int row = SelectedRow();
    if (m_handler != MacroRecorder::Handler::Replace) {
        if (m_recorder.Mouse(m_handler, input, stop, m_actions, row))
            Added(row);
        return;
    }
    const bool press = input.message == CMacroCapture::kLeftDown || input.message == CMacroCapture::kRightDown
                       || input.message == CMacroCapture::kMiddleDown || input.message == CMacroCapture::kXDown;
    if (m_replaced) {
        if (!press) {
            m_recorder.Mouse(m_handler, input, stop, m_actions, row);
            StopRecording();
        }
        return;
    }
    m_replaced = m_recorder.Mouse(m_handler, input, stop, m_actions, row);
}

void CMacroControlUI::Added(int row)
{
    SelectRow(row);
    m_scroll.start();
}

void CMacroControlUI::InsertByHand(int message, int variant, int distance)
{
    // The delay typed now, not the one the last recording took.
    ReadFixedDelay();
    int row = SelectedRow();
    if (m_recorder.Insert(message, variant, distance, m_actions, row))
        Added(row);
}

void CMacroControlUI::MenuCommand(const QString& item)
{
    for (const MenuRecord& record : kMenuRecords)
        if (item.compare(QLatin1String(record.item), Qt::CaseInsensitive) == 0) {
            StartRecording(record.timing, record.handler);
            return;
        }
    for (const MenuInsert& insert : kMenuInserts)
        if (item.compare(QLatin1String(insert.item), Qt::CaseInsensitive) == 0) {
            InsertByHand(insert.message, insert.variant);
            SaveMacro();
            return;
        }
    for (const MenuClick& click : kMenuClicks)
        if (item.compare(QLatin1String(click.item), Qt::CaseInsensitive) == 0) {
            InsertByHand(click.down, click.variant);
            InsertByHand(click.down + 1, click.variant);
            SaveMacro();
            return;
        }
}

void CMacroControlUI::Move(int to, int scrollAhead)
{
    const int from = SelectedRow();
    const int last = m_actions.Count() - 1;
    if (from < 0 || to < 0 || to > last || to == from)
        return;
    // The moved row is made again from its event as the last save left it.
    MacroActionModel::Row row = MacroActionModel::FromEvent(m_actions.Take(from).event);
    m_actions.Insert(to, std::move(row));
    SelectRow(to);
    if (m_table) {
        const int visible = scrollAhead > 0 ? from + scrollAhead : to;
        m_table->scrollTo(m_actions.index(std::min(visible, last), 0));
    }
    SaveMacro();
}

void CMacroControlUI::DeleteAction()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    m_actions.Remove(row);
    SelectRow(std::min(row, m_actions.Count() - 1));
    SaveMacro();
}

void CMacroControlUI::DeleteAllActions()
{
    const int index = SelectedMacro();
    if (index < 0 || m_actions.Count() == 0)
        return;
    // Saved at once, so Revert cannot bring them back: asked first.
    if (!Ask(Text("macro_delete_all_text").arg(m_actions.Count()).arg(m_list->item(index)->text())))
        return;
    m_actions.Clear();
    SaveMacro();
}

bool CMacroControlUI::Ask(const QString& text) const
{
    return Dialogs::ShowMessageBox(Owner(), QString(), text, Dpi(), false, Dialogs::kConfirmCancel) == 1;
}

void CMacroControlUI::Tell(const QString& text) const
{
    Dialogs::ShowMessageBox(Owner(), QString(), text, Dpi(), false, Dialogs::kConfirmOnly);
}
