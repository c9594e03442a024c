/*
 * Switches the mouse page's settings tabs: each option button shows the stacked page with its own
 * index, and the options' checks are kept in step with the page shown. Tab 0 is shown at
 * construction.
 */
#include "editors/pointer/MouseSettingsTabsEditor.h"

#include <QAbstractButton>
#include <QSignalBlocker>
#include <QStackedWidget>

MouseSettingsTabsEditor::MouseSettingsTabsEditor(EditorContext context, QWidget* page)
    : PageEditor(std::move(context), page, QStringLiteral("mouse settings tabs"))
{
    m_pages = Bind().Find<QStackedWidget>(QStringLiteral("mouse_device_seting_layout"));
    const auto options = Bind().OnFamily<QAbstractButton>(QStringLiteral("mouse_device_seting_option_"), 0, kTabs,
                                                          &QAbstractButton::clicked,
                                                          [this](int n, bool) { ShowSettingsTab(n); });
    std::copy(options.begin(), options.end(), m_options.begin());
    ShowSettingsTab(0);
}

void MouseSettingsTabsEditor::ShowSettingsTab(int index)
{
    // An index beyond either the tab count or the stack's page count falls back to 0; with no
    // stack found, every index does, so only option 0 ends up checked.
    if (index < 0 || index >= kTabs || !m_pages || index >= m_pages->count())
        index = 0;
    if (m_pages)
        m_pages->setCurrentIndex(index);
    for (int i = 0; i < kTabs; ++i)
        if (QAbstractButton* option = m_options[static_cast<size_t>(i)]) {
            // Blocked so that setting the check emits no signals to the option's other listeners.
            const QSignalBlocker block(option);
            option->setChecked(i == index);
        }
}
