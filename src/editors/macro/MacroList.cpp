/*
 * Keeps a list widget in step with the macro names and ids the worker publishes, and queues add,
 * delete, rename, import and export on the worker through OnMacros, whose second callback handles
 * the result. Because the list only changes when a later state arrives, the index to select
 * afterwards is kept in m_wantedIndex and applied by Fill. m_filling suppresses SelectionChanged
 * while the widget is rebuilt, and Fill then emits it once if the selected macro changed.
 */
#include "editors/macro/MacroList.h"

#include "devices/discovery/DeviceSession.h"
#include "editors/common/EditorBinder.h"
#include "editors/macro/MacroPrompts.h"
#include "profiles/MacroDeletion.h"
#include "profiles/MacroStore.h"
#include "ui/Dialogs.h"
#include "ui/FileNoticeText.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>

#include <filesystem>
#include <system_error>

namespace {

constexpr char kMacroFilter[] = "Macro Files (*.mac)";
constexpr int kItemHeight = 30;

std::filesystem::path ToPath(const QString& file) { return std::filesystem::path(file.toStdWString()); }

// Returns the message key for an import problem, or nullptr for None, meaning there is nothing to
// report; NotJson and NotMacro share one text.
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

MacroList::MacroList(const MacroSession& session, const MacroPrompts& prompts, EditorBinder& bind)
    : m_session(session), m_prompts(prompts)
{
    m_list = bind.Find<QListWidget>(QStringLiteral("macro_name_list"));
    if (m_list)
        connect(m_list, &QListWidget::currentRowChanged, this, [this] {
            // Rebuilding the list moves the current row several times; these moves are hidden, and
            // Fill decides itself whether to emit.
            if (!m_filling)
                emit SelectionChanged();
        });
    m_name = bind.Find<QLineEdit>(QStringLiteral("macro_edit_macroname"));
    m_nameTab = bind.Find<QWidget>(QStringLiteral("macro_name_tab"));
    bind.On<QAbstractButton>(QStringLiteral("macro_btn_name_add"), &QAbstractButton::clicked, [this] { Add(); });
    m_delete = bind.On<QAbstractButton>(QStringLiteral("macro_btn_name_sub"), &QAbstractButton::clicked,
                                        [this] { Delete(); });
    m_rename = bind.On<QAbstractButton>(QStringLiteral("macro_btn_name_edit"), &QAbstractButton::clicked,
                                        [this] { Rename(); });
    bind.On<QAbstractButton>(QStringLiteral("macro_btn_import"), &QAbstractButton::clicked, [this] { Import(); });
    m_export = bind.On<QAbstractButton>(QStringLiteral("macro_btn_export"), &QAbstractButton::clicked,
                                        [this] { Export(); });
}

int MacroList::Selected() const
{
    // The current row counts only while it lies inside the widget's item count; otherwise the
    // result is -1.
    return m_list && m_list->currentRow() >= 0 && m_list->currentRow() < m_list->count() ? m_list->currentRow() : -1;
}

std::string MacroList::SelectedId() const
{
    const int index = Selected();
    // The id comes from m_ids at the same position; when m_ids is shorter than the list, the
    // result is empty.
    return index >= 0 && static_cast<size_t>(index) < m_ids.size() ? m_ids[static_cast<size_t>(index)] : std::string();
}

QString MacroList::SelectedName() const
{
    const int index = Selected();
    return index >= 0 ? m_list->item(index)->text() : QString();
}

void MacroList::Show(const std::vector<std::wstring>& names, const std::vector<std::string>& ids)
{
    // The list is rebuilt only when the ids or the number of names differ. A rename changes only
    // the text, so names are updated in place, which keeps the selection and emits nothing.
    if (ids != m_ids || static_cast<int>(names.size()) != (m_list ? m_list->count() : 0))
        Fill(names, ids);
    else if (m_list)
        for (size_t i = 0; i < names.size(); ++i)
            if (QListWidgetItem* item = m_list->item(static_cast<int>(i)))
                item->setText(QString::fromStdWString(names[i]));
}

void MacroList::Fill(const std::vector<std::wstring>& names, const std::vector<std::string>& ids)
{
    if (!m_list)
        return;
    // The selected id is taken before clearing, so the same macro stays selected even if the
    // worker moved it to another position.
    const std::string selected = SelectedId();
    m_filling = true;
    m_list->clear();
    m_ids = ids;
    for (const std::wstring& name : names) {
        auto* item = new QListWidgetItem(QString::fromStdWString(name), m_list);
        item->setSizeHint(QSize(0, kItemHeight));
    }
    int select = -1;
    // The selection follows the id; if an id appeared twice, the last match would win.
    for (size_t i = 0; i < m_ids.size(); ++i)
        if (m_ids[i] == selected)
            select = static_cast<int>(i);
    // A macro the worker made (or the first after a deletion) may come with a later state.
    if (m_wantedIndex >= 0 && m_wantedIndex < m_list->count()) {
        select = m_wantedIndex;
        // Reset so the wanted index applies to one refill only.
        m_wantedIndex = -1;
    }
    m_list->setCurrentRow(select);
    m_filling = false;
    // Emits when the selected macro's id changed or nothing is selected, so the same macro at a
    // new position stays quiet.
    if (SelectedId() != selected || select < 0)
        emit SelectionChanged();
}

void MacroList::Enable(bool editable, bool macro)
{
    // The name tab follows whether editing is allowed; export, delete and rename also need a
    // selected macro.
    if (m_nameTab)
        m_nameTab->setEnabled(editable);
    for (QWidget* widget : {static_cast<QWidget*>(m_export), static_cast<QWidget*>(m_delete),
                            static_cast<QWidget*>(m_rename)})
        if (widget)
            widget->setEnabled(macro);
}

void MacroList::Select(int index)
{
    // An index the widget can already show, and that is not current, is selected at once.
    // Otherwise it waits in m_wantedIndex for the next Fill, for example row 5 of a list that
    // still shows 5 items.
    if (m_list && index < m_list->count() && m_list->currentRow() != index)
        m_list->setCurrentRow(index);
    else
        m_wantedIndex = index;
}

void MacroList::Add()
{
    // The worker's Add returns the new macro's index; a negative index selects nothing.
    OnMacros<int>(m_session, [](CMacroEditing& macros) { return macros.Add(); }, [this](int index) {
        if (index >= 0)
            Select(index);
    });
}

void MacroList::Delete()
{
    const int index = Selected();
    const std::string id = SelectedId();
    // The question carries the macro's name; cancelling leaves everything untouched.
    if (index < 0 || !m_prompts.Ask(m_prompts.Text("macro_delete_named_text").arg(SelectedName())))
        return;
    // A macro that the product's keys use needs a second confirmation before it is deleted.
    const bool used = CMacroDeletion::UsesMacro(m_session.Session().State().keys, index);
    if (used && !m_prompts.Confirm("message_text_2"))
        return;
    // Deleting is emitted before the job is queued, so the action rows let go of the macro before
    // the list changes.
    emit Deleting();
    // The first macro is selected after the refill; this is undone when the worker reports no
    // deletion or the list comes back empty.
    m_wantedIndex = 0;
    OnMacros<CMacroEditing::Deleted>(
        m_session, [index, id, used](CMacroEditing& macros) { return macros.Delete(index, id, used); },
        [this](CMacroEditing::Deleted deleted) {
            if (deleted.index < 0 || m_ids.empty())
                m_wantedIndex = -1;
        });
}

void MacroList::Rename()
{
    const int index = Selected();
    if (index < 0 || !m_name)
        return;
    const std::wstring name = m_name->text().toStdWString();
    // The name is checked before anything is queued, and each problem has its own message.
    switch (CMacroStore::CheckName(name)) {
    case CMacroStore::NameProblem::Empty: m_prompts.Message("macro_name_empty_text"); return;
    case CMacroStore::NameProblem::TooLong: m_prompts.Message("macro_name_long_text"); return;
    case CMacroStore::NameProblem::NotPlain: m_prompts.Message("macro_name_plain_text"); return;
    case CMacroStore::NameProblem::None: break;
    }
    const std::string id = SelectedId();
    OnMacros<CMacroStore::RenameResult>(
        m_session, [index, id, name](CMacroEditing& macros) { return macros.Rename(index, id, name); },
        [this](CMacroStore::RenameResult result) {
            // A taken name gets a message, and a successful rename clears the field; any other
            // result does nothing.
            if (result == CMacroStore::RenameResult::NameInUse)
                m_prompts.Message("message_text_5");
            else if (result == CMacroStore::RenameResult::Renamed && m_name)
                m_name->clear();
        });
}

void MacroList::Import()
{
    const QString file =
        Dialogs::GetOpenFileName(m_prompts.Owner(), QString(), QString(), QString::fromLatin1(kMacroFilter));
    // An empty file name means the dialog was cancelled.
    if (file.isEmpty())
        return;
    OnMacros<CMacroEditing::Imported>(
        m_session, [path = ToPath(file)](CMacroEditing& macros) { return macros.Import(path); },
        [this](CMacroEditing::Imported imported) {
            // A full list is reported first, then a file problem; only a clean import selects the
            // new macro, now or on the next Fill.
            if (imported.listFull)
                m_prompts.Message("macro_list_full_text");
            else if (const char* message = ImportMessage(imported.problem))
                m_prompts.Message(message);
            else if (imported.index >= 0 && m_list && imported.index < m_list->count())
                m_list->setCurrentRow(imported.index);
            else if (imported.index >= 0)
                m_wantedIndex = imported.index;
        });
}

void MacroList::Export()
{
    const int index = Selected();
    if (index < 0)
        return;
    const QString file =
        Dialogs::GetSaveFileName(m_prompts.Owner(), QString(), QString(), QString::fromLatin1(kMacroFilter));
    if (file.isEmpty())
        return;
    const std::filesystem::path chosen = ToPath(file);
    const std::filesystem::path target = CMacroStore::WithMacroExtension(chosen);
    // The dialog asked about the name as typed, not about the one with ".mac".
    std::error_code ec;
    // Asks only when the extension changed the name, so "a" with an existing "a.mac" prompts. With
    // the error_code form, a failed check counts as not existing and no question is asked.
    if (target != chosen && std::filesystem::exists(target, ec)
        && !m_prompts.Ask(m_prompts.Text("macro_export_replace_text").arg(FileNoticeText::PathText(target))))
        return;
    const std::string id = SelectedId();
    const QString name = SelectedName();
    // The name is taken now, so the message names the macro that was exported even if the
    // selection changes meanwhile.
    OnMacros<bool>(
        m_session, [index, id, target](CMacroEditing& macros) { return macros.Export(index, id, target); },
        [this, name, target](bool written) {
            if (!written)
                m_prompts.Message("macro_export_failed_text");
            else
                m_prompts.Tell(m_prompts.Text("macro_exported_text").arg(name, FileNoticeText::PathText(target)));
        });
}
