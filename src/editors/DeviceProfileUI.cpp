/*
 * A profile bar widget that takes its child controls from a skin layout and shows a device's
 * profiles, profile name, tab visibility and feature tab. Each method looks up its control by name
 * through Child at call time, so a control missing from the layout makes that method do nothing
 * (or return -1 or an empty text). Register adds two factory names, and only "DeviceProfileUI"
 * loads the layout. ShowProfiles fills the combo and the name edit with signals blocked, and
 * SetKind hides or shows tabs for the device kind.
 */
#include "editors/DeviceProfileUI.h"

#include "ui/ComboNameElider.h"
#include "ui/ControlFinder.h"
#include "ui/SkinContext.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <array>

CDeviceProfileUI::CDeviceProfileUI(QWidget* parent) : QWidget(parent) {}

CDeviceProfileUI::~CDeviceProfileUI() = default;

void CDeviceProfileUI::Register()
{
    ControlFactory& factory = SkinContext::Instance().Factory();
    factory.Register(QStringLiteral("DeviceProfile"), [](QWidget* parent) { return new CDeviceProfileUI(parent); });
    factory.Register(QStringLiteral("DeviceProfileUI"), [](QWidget* parent) {
        auto* bar = new CDeviceProfileUI(parent);
        // A layout that names this class again inside itself is not followed.
        static int depth = 0;
        if (depth == 0) {
            ++depth;
            bar->BuildChildren();
            --depth;
        }
        return bar;
    });
}

QWidget* CDeviceProfileUI::Child(const char* name) const
{
    return FindControlAs<QWidget>(const_cast<CDeviceProfileUI*>(this), QString::fromLatin1(name));
}

bool CDeviceProfileUI::BuildChildren()
{
    QWidget* built = SkinContext::Instance().LoadLayout(QString::fromLatin1(kLayoutFile), this);
    if (!built)
        return false;
    // A layout is made only when none exists; the loaded widget is then appended to whichever
    // layout is there.
    if (!layout()) {
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
    }
    layout()->addWidget(built);
    return true;
}

QComboBox* CDeviceProfileUI::Combo() const { return qobject_cast<QComboBox*>(Child("device_profile_combo")); }

void CDeviceProfileUI::SetKind(DeviceKind kind)
{
    m_kind = kind;
    ApplyTabVisibility();
}

void CDeviceProfileUI::ShowProfiles(const std::vector<std::wstring>& items, int selected)
{
    QComboBox* combo = Combo();
    if (!combo)
        return;
    // Blocked so that refilling and selecting do not emit the combo's change signals.
    const QSignalBlocker block(combo);
    // Long names must not widen the bar.
    ComboNameElider* names = ComboNameElider::Of(combo, kComboNameChars);
    // Surplus rows are removed from the end before the names are written. Every row gets height
    // kItemHeight with no width hint.
    while (combo->count() > static_cast<int>(items.size()))
        combo->removeItem(combo->count() - 1);
    for (size_t i = 0; i < items.size(); ++i) {
        const int row = static_cast<int>(i);
        names->SetName(row, QString::fromStdWString(items[i]));
        combo->setItemData(row, QSize(0, kItemHeight), Qt::SizeHintRole);
    }
    combo->setCurrentIndex(selected);
    // A selection of -1 or one past the end clears the name edit.
    SetNameText(selected >= 0 && static_cast<size_t>(selected) < items.size()
                    ? QString::fromStdWString(items[static_cast<size_t>(selected)])
                    : QString());
}

void CDeviceProfileUI::ApplyTabVisibility()
{
    auto show = [this](const char* name, bool shown) {
        if (QWidget* tab = Child(name))
            tab->setVisible(shown);
    };
    // Only the tabs named here are touched, and kinds not listed change nothing.
    switch (m_kind) {
    case DeviceKind::Keyboard: show("cursor_Op_tab", false); break;
    case DeviceKind::MousePad:
    case DeviceKind::Headset:
        for (const char* name : {"cursor_Op_tab", "macro_Op_tab", "system_Op_tab", "key_Op_tab"})
            show(name, false);
        if (m_kind == DeviceKind::Headset)
            for (const char* name : {"6533_voice_Op_tab", "magic_Op_tab", "Virtual7.1_Op_tab"})
                show(name, true);
        break;
    default: break;
    }
}

int CDeviceProfileUI::GetSelectedIndex() const
{
    QComboBox* combo = Combo();
    return combo ? combo->currentIndex() : -1;
}

QString CDeviceProfileUI::GetNameText() const
{
    auto* edit = qobject_cast<QLineEdit*>(Child("device_profile_name_edit"));
    return edit ? edit->text() : QString();
}

void CDeviceProfileUI::SetNameText(const QString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(Child("device_profile_name_edit")))
        edit->setText(text);
}

void CDeviceProfileUI::ShowProfileMenu(bool shown)
{
    if (QWidget* menu = Child("profile_menu_layout"))
        menu->setVisible(shown);
}

bool CDeviceProfileUI::IsProfileMenuShown() const
{
    QWidget* menu = Child("profile_menu_layout");
    // isHidden reports the menu's own flag, so the result holds even while the bar itself is not
    // on screen.
    return menu && !menu->isHidden();
}

void CDeviceProfileUI::SelectFeatureTab(int tab)
{
    std::array<QAbstractButton*, kFeatureTabs.size()> options{};
    // Every button is found before any is changed, so one missing button leaves them all as they
    // were.
    for (size_t i = 0; i < kFeatureTabs.size(); ++i) {
        options[i] = qobject_cast<QAbstractButton*>(Child(kFeatureTabs[i]));
        if (!options[i])
            return;
    }
    for (size_t i = 0; i < options.size(); ++i) {
        const QSignalBlocker block(options[i]);
        // Options of one group refuse to uncheck the checked one while exclusive.
        const bool exclusive = options[i]->autoExclusive();
        options[i]->setAutoExclusive(false);
        // Tabs are numbered from 1; a tab of 0 or beyond the list unchecks every option.
        options[i]->setChecked(static_cast<int>(i) + 1 == tab);
        options[i]->setAutoExclusive(exclusive);
    }
}
