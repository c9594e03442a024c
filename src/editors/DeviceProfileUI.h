#pragma once

#include "hid/DeviceKind.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;

// The profile bar of a device page, as it shows: the kind's profiles in the
// combo "device_profile_combo", the name field "device_profile_name_edit", the
// profile menu "profile_menu_layout" and the row of feature tab options. The
// profiles themselves are the device model's (CProfileList); ProfileBarEditor
// binds the bar's buttons to it. Layouts name it "DeviceProfile" (its children
// given in the layout) or "DeviceProfileUI" (it builds
// "XML/CustomControlXML/DeviceProfile.xml" inside itself).
class CDeviceProfileUI : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kLayoutFile = "XML/CustomControlXML/DeviceProfile.xml";
    static constexpr int kItemHeight = 30;
    // The combo's width in characters, whatever the names.
    static constexpr int kComboNameChars = 16;
    // The feature tab options, function pages 1..8 in this order.
    static constexpr std::array<const char*, 8> kFeatureTabs = {
        "deng_Op_tab",   "key_Op_tab",        "macro_Op_tab", "system_Op_tab",
        "cursor_Op_tab", "6533_voice_Op_tab", "magic_Op_tab", "Virtual7.1_Op_tab"};

    explicit CDeviceProfileUI(QWidget* parent = nullptr);
    ~CDeviceProfileUI() override;

    // Registers "DeviceProfile" and "DeviceProfileUI" with the skin context's control factory.
    static void Register();
    // Builds the profile bar's layout inside it; false when it cannot be built.
    bool BuildChildren();

    // The feature tabs a kind offers.
    void SetKind(DeviceKind kind);
    // The combo shows the names and the selection (no notifications) and the
    // name field the selected name.
    void ShowProfiles(const std::vector<std::wstring>& names, int selected);
    // The combo's selection, -1 when none or no combo.
    int GetSelectedIndex() const;
    QString GetNameText() const;
    void SetNameText(const QString& text);
    void ShowProfileMenu(bool shown);
    bool IsProfileMenuShown() const;
    // 1..8 selects one feature tab option without notification; other values clear all.
    void SelectFeatureTab(int tab);

    QComboBox* Combo() const;

private:
    QWidget* Child(const char* name) const;
    void ApplyTabVisibility();

    DeviceKind m_kind = DeviceKind::None;
};
