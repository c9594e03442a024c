#pragma once

#include "hid/DeviceKind.h"
#include "profiles/ProfileList.h"

#include <QPointer>
#include <QWidget>

#include <filesystem>
#include <string>

class QComboBox;
class QLineEdit;

// The profile bar of a device page: the kind's profiles in the combo
// "device_profile_combo", the name field "device_profile_name_edit", the
// profile menu "profile_menu_layout" and the row of feature tab options. It
// keeps the combo in step with the kind's profile list (the list file is the
// truth; see CProfileList). Its children come from
// "XML/CustomControlXML/DeviceProfile.xml": either the layout's root is this
// control, or, when the bar is placed on its own, it builds the layout
// inside itself on first use.
class CDeviceProfileUI : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kLayoutFile = "XML/CustomControlXML/DeviceProfile.xml";
    static constexpr int kItemHeight = 30;

    explicit CDeviceProfileUI(QWidget* parent = nullptr);
    ~CDeviceProfileUI() override;

    // Registers "DeviceProfile" with the skin context's control factory.
    static void Register();

    void SetKind(DeviceKind kind);
    void SetFolders(const std::filesystem::path& folder, const std::filesystem::path& defaultFile);
    void LoadProfileList();
    // Selects item index without a selection notification; the list file follows.
    void SelectProfile(int index, bool takeFocus = false);
    // The combo's selection, -1 when none or no combo.
    int GetSelectedIndex() const;
    QString GetNameText() const;
    void SetNameText(const QString& text);
    void ShowProfileMenu(bool shown);
    bool IsProfileMenuShown() const;
    int GetProfileCount() { return m_list.GetProfileCount(); }
    std::filesystem::path GetProfileFileAt(int index) const { return m_list.GetProfileFileAt(index); }
    std::wstring GetCurrentUuid() const { return m_list.GetCurrentUuid(); }

    void AddProfile();
    // True when a profile was deleted (the selection moved and is to be applied).
    bool DeleteProfile();
    void CopyProfile();
    bool ImportProfile(const std::filesystem::path& source);
    bool ExportProfile(const std::filesystem::path& target);
    void ResetProfile();
    // 0: name taken, 1: renamed, 2: blank.
    int RenameProfile(const QString& name);
    // 1..8 selects one feature tab option without notification; other values clear all.
    void SelectFeatureTab(int tab);

    // The main window's button actions that need a dialog: the import
    // (open-file dialog, only files with "profilename" and "profileUUID"), the
    // export (save-file dialog) and the rename with its messages.
    void RunImport(QWidget* owner);
    void RunExport(QWidget* owner);
    void RunRename(QWidget* owner, int dpi);

    QComboBox* Combo() const;
    const CProfileList& List() const { return m_list; }

private:
    QWidget* Child(const char* name) const;
    void EnsureChildren();
    // The combo shows the list's items and selection, without notifications.
    void SyncCombo();
    void ApplyTabVisibility();

    CProfileList m_list;
    DeviceKind m_kind = DeviceKind::None;
    bool m_childrenChecked = false;
};
