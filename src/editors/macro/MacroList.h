#pragma once

#include "editors/macro/MacroSession.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <string>
#include <vector>

class EditorBinder;
class MacroPrompts;
class QAbstractButton;
class QLineEdit;
class QListWidget;

// The macro list of the kind: its names as the worker published them, the
// selection, and adding, deleting, renaming, importing and exporting a macro
// (each queued on the product's worker, which owns the files).
class MacroList : public QObject {
    Q_OBJECT
public:
    MacroList(const MacroSession& session, const MacroPrompts& prompts, EditorBinder& bind);

    // The selected macro's position, -1 with none; its id and name.
    int Selected() const;
    std::string SelectedId() const;
    QString SelectedName() const;
    // The list as the model published it.
    void Show(const std::vector<std::wstring>& names, const std::vector<std::string>& ids);
    // Nothing in the list changes while recording; a macro's own buttons want one.
    void Enable(bool editable, bool macro);

signals:
    // Another macro (or none) is selected.
    void SelectionChanged();
    // The selected macro is being deleted: its rows are no longer its.
    void Deleting();

private:
    void Fill(const std::vector<std::wstring>& names, const std::vector<std::string>& ids);
    void Select(int index);
    void Add();
    void Delete();
    void Rename();
    void Import();
    void Export();

    MacroSession m_session;
    const MacroPrompts& m_prompts;
    QPointer<QListWidget> m_list;
    QPointer<QLineEdit> m_name;
    QPointer<QWidget> m_nameTab;
    QPointer<QAbstractButton> m_export;
    QPointer<QAbstractButton> m_delete;
    QPointer<QAbstractButton> m_rename;
    std::vector<std::string> m_ids;
    // The macro to select once the list shows it (after an add, import or delete).
    int m_wantedIndex = -1;
    bool m_filling = false;
};
