#pragma once

#include "editors/common/PageEditor.h"
#include "editors/keys/KeyAssignmentCodec.h"

#include <QPointer>

#include <array>
#include <map>
#include <vector>

class CDeviceKeyButtonUI;
class CKeyCapture;
class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;

// The key assignment editor of the mouse and keyboard pages: a click on a key
// of the product picture (while the page shows its key page) shows what the
// key does on one of twelve pages; every change is composed back into the
// key's function, which stays pending on the product's worker; "Write to
// device" sends the key table with the macros it needs and keeps it in the
// profile, "Cancel" discards what is pending. The buttons are enabled while
// something is pending.
class KeyAssignmentEditor : public PageEditor {
    Q_OBJECT
public:
    using Triple = KeyAssignmentCodec::Triple;

    // root: the editor's sub-layout; page: the device page with the key buttons.
    KeyAssignmentEditor(EditorContext context, QWidget* root, QWidget* page);
    ~KeyAssignmentEditor() override;

    void StateChanged(const PageState& state) override;
    bool KeyButtonClicked(int keyIndex) override;

    // The editor lock of a macro recording: the three buttons are off while
    // locked and as they were afterwards.
    void SetLocked(bool locked);

    // The key the editor shows: the page's one selected key (-1: none yet).
    int SelectedKey() const { return m_key; }
    const Triple& Current() const { return m_current; }
    // The page on view (the selected function list item's), -1 with none.
    int ShownPage() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillLists();
    void ShowMacroNames(const std::vector<std::wstring>& names);
    QString Translate(const QString& key) const;
    // Whether the device page shows the key page (this editor's sub-layout).
    bool KeyPageShown() const;
    void Select(int key);
    void SetKey(const Triple& current, const Triple& defaults);
    void ShowAssignment(const Triple& value);
    void ShowPage(int page);
    int FindPageItem(int page) const;
    KeyForm ReadForm() const;
    void WriteForm(const KeyForm& form);
    void SelectModifierOption(int option);
    // The repeat count field shows the count the key was given.
    void ShowCycleCount();
    void FunctionChosen();
    void Apply();
    void MacroChosen();
    void Default();
    void Cancel();
    void WriteToDevice();
    void EnableButtons(bool enabled);
    // Enabled while key functions are pending, on their way, or typed and not yet applied.
    void UpdateButtons();
    // The selected key as the state shows it.
    void ShowFromState();
    void ShowWriteResult(const QString& textKey);
    void KeyCaptured(int row);
    void MarkKeyButtons();

    QPointer<QWidget> m_page;
    QPointer<QWidget> m_panel;
    QPointer<QComboBox> m_function;
    QPointer<QStackedWidget> m_tabs;
    std::array<QPointer<QAbstractButton>, 3> m_buttons;  // apply, cancel, write
    QPointer<QComboBox> m_mouse;
    QPointer<QComboBox> m_dpi;
    QPointer<QComboBox> m_media;
    QPointer<QComboBox> m_system;
    QPointer<QComboBox> m_gun;
    QPointer<QComboBox> m_shortcut;
    QPointer<QComboBox> m_swingDirection;
    QPointer<QComboBox> m_wheelDirection;
    QPointer<QLineEdit> m_swingCount, m_swingDelay, m_swingSpeed;
    QPointer<QLineEdit> m_wheelCount, m_wheelDelay, m_wheelSpeed;
    QPointer<QLineEdit> m_fireInterval, m_fireCount;
    QPointer<QLineEdit> m_keyField;
    std::vector<QAbstractButton*> m_modifiers;
    QPointer<QComboBox> m_macro;
    QPointer<QComboBox> m_macroRepeat;
    QPointer<QWidget> m_cycleLayout;
    QPointer<QLineEdit> m_cycle;
    QPointer<QLabel> m_keyName;
    QPointer<QLabel> m_defaultText;
    QPointer<QWidget> m_noMacros;
    QPointer<QLabel> m_writeResult;
    QString m_writeResultKey;
    CKeyCapture* m_capture = nullptr;
    std::map<int, QPointer<CDeviceKeyButtonUI>> m_keyButtons;

    int m_key = -1;
    Triple m_current{};
    Triple m_default{};
    QString m_keyLabel;  // the language key the key field shows
    std::vector<std::wstring> m_macroNames;
    int m_storing = 0;  // changes queued for the model and not yet done
    bool m_formEdited = false;  // a field typed in and not yet applied
    bool m_buttonsEnabled = false;
    bool m_locked = false;
};
