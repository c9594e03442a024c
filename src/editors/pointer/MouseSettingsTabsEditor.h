#pragma once

#include "editors/common/PageEditor.h"

#include <array>

class QAbstractButton;
class QStackedWidget;

// The mouse page's settings tabs: "mouse_device_seting_option_" 0..2
// (buttons, DPI, polling) show that page of "mouse_device_seting_layout".
// The pointer values are on the System page.
class MouseSettingsTabsEditor : public PageEditor {
    Q_OBJECT
public:
    static constexpr int kTabs = 3;

    MouseSettingsTabsEditor(EditorContext context, QWidget* page);

    // Shows tab `index` (0 when out of range) and checks its option.
    void ShowSettingsTab(int index);

private:
    QStackedWidget* m_pages = nullptr;
    std::array<QAbstractButton*, kTabs> m_options{};
};
