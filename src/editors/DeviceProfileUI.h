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
// truth; see CProfileList). Layouts name it "DeviceProfile" (its children
// given in the layout) or "DeviceProfileUI" (it builds
// "XML/CustomControlXML/DeviceProfile.xml" inside itself).
class CDeviceProfileUI : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kLayoutFile = "XML/CustomControlXML/DeviceProfile.xml";
    static constexpr int kItemHeight = 30;

    explicit CDeviceProfileUI(QWidget* parent = nullptr);
    ~CDeviceProfileUI() override;

    // Registers "DeviceProfile" and "DeviceProfileUI" with the skin context's control factory.
    static void Register();
    // Builds the profile bar's layout inside it; false when it cannot be built.
    bool BuildChildren();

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

    // The changes of the profile bar. One that could not be stored shows a
    // message saying which file and why, and leaves the combo as it was.
    void AddProfile();
    // True when a profile was deleted (the selection moved and is to be applied).
    bool DeleteProfile();
    void CopyProfile();
    ProfileChange ImportProfile(const std::filesystem::path& source);
    ProfileChange ExportProfile(const std::filesystem::path& target);
    // True when the factory profile was stored.
    bool ResetProfile();
    ProfileChange RenameProfile(const QString& name);
    // 1..8 selects one feature tab option without notification; other values clear all.
    void SelectFeatureTab(int tab);

    // The main window's button actions that need a dialog: the import
    // (open-file dialog; a message for the imported profile and for every file
    // refused), the export (save-file dialog; ".json" is added to a name
    // without extension) and the rename with its messages.
    void RunImport(QWidget* owner);
    void RunExport(QWidget* owner);
    void RunRename(QWidget* owner, int dpi);

    QComboBox* Combo() const;
    const CProfileList& List() const { return m_list; }

private:
    QWidget* Child(const char* name) const;
    // The combo shows the list's items and selection, without notifications.
    void SyncCombo();
    void ApplyTabVisibility();
    // A message box over the window, with plain text.
    int Tell(const QString& text, int buttonKind = 0) const;
    // The message of a change that was not made; false when there is none to show.
    bool TellFailure(const ProfileChange& change) const;

    CProfileList m_list;
    DeviceKind m_kind = DeviceKind::None;
};
