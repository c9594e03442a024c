#include "editors/DeviceProfileUI.h"

#include "profiles/JsonFile.h"
#include "ui/ControlFinder.h"
#include "ui/Dialogs.h"
#include "ui/SkinContext.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <array>

namespace {

constexpr std::array<const char*, 8> kFeatureTabs = {"deng_Op_tab",    "key_Op_tab",         "macro_Op_tab",
                                                      "system_Op_tab",  "cursor_Op_tab",      "6533_voice_Op_tab",
                                                      "magic_Op_tab",   "Virtual7.1_Op_tab"};
const QString kProfileFilter = QStringLiteral("Profile Files(*.json)");

std::filesystem::path ToPath(const QString& file) { return std::filesystem::path(file.toStdWString()); }

} // namespace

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
    m_list.SetKind(kind);
}

void CDeviceProfileUI::SetFolders(const std::filesystem::path& folder, const std::filesystem::path& defaultFile)
{
    m_list.SetFolders(folder, defaultFile);
}

void CDeviceProfileUI::SyncCombo()
{
    QComboBox* combo = Combo();
    if (!combo)
        return;
    const QSignalBlocker block(combo);
    const auto& items = m_list.Items();
    while (combo->count() > static_cast<int>(items.size()))
        combo->removeItem(combo->count() - 1);
    for (size_t i = 0; i < items.size(); ++i) {
        const QString name = QString::fromStdWString(items[i]);
        const int row = static_cast<int>(i);
        if (row < combo->count()) {
            combo->setItemText(row, name);
            combo->setItemData(row, name);
        } else {
            combo->addItem(name, name);
        }
        combo->setItemData(row, QSize(0, kItemHeight), Qt::SizeHintRole);
    }
    combo->setCurrentIndex(m_list.GetSelectedIndex());
}

void CDeviceProfileUI::LoadProfileList()
{
    m_list.LoadProfileList();
    SyncCombo();
    SetNameText(QString::fromStdWString(m_list.GetNameText()));
    ApplyTabVisibility();
}

void CDeviceProfileUI::ApplyTabVisibility()
{
    auto show = [this](const char* name, bool shown) {
        if (QWidget* tab = Child(name))
            tab->setVisible(shown);
    };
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

void CDeviceProfileUI::SelectProfile(int index, bool takeFocus)
{
    m_list.SelectProfile(index);
    SyncCombo();
    SetNameText(QString::fromStdWString(m_list.GetNameText()));
    if (takeFocus)
        if (QComboBox* combo = Combo())
            combo->setFocus();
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
    m_list.SetNameText(text.toStdWString());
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
    return menu && !menu->isHidden();
}

void CDeviceProfileUI::AddProfile()
{
    if (m_list.AddProfile())
        SyncCombo();
}

bool CDeviceProfileUI::DeleteProfile()
{
    const size_t before = m_list.Items().size();
    m_list.DeleteProfile();
    if (m_list.Items().size() == before)
        return false;
    SyncCombo();
    SetNameText(QString::fromStdWString(m_list.GetNameText()));
    return true;
}

void CDeviceProfileUI::CopyProfile()
{
    if (m_list.CopyProfile())
        SyncCombo();
}

bool CDeviceProfileUI::ImportProfile(const std::filesystem::path& source)
{
    if (!m_list.ImportProfile(source))
        return false;
    SyncCombo();
    return true;
}

bool CDeviceProfileUI::ExportProfile(const std::filesystem::path& target) { return m_list.ExportProfile(target); }

void CDeviceProfileUI::ResetProfile() { m_list.ResetProfile(); }

int CDeviceProfileUI::RenameProfile(const QString& name)
{
    const int result = m_list.RenameProfile(name.toStdWString());
    if (result == 1) {
        SyncCombo();
        SetNameText(name);
    }
    return result;
}

void CDeviceProfileUI::SelectFeatureTab(int tab)
{
    std::array<QAbstractButton*, kFeatureTabs.size()> options{};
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
        options[i]->setChecked(static_cast<int>(i) + 1 == tab);
        options[i]->setAutoExclusive(exclusive);
    }
}

void CDeviceProfileUI::RunImport(QWidget* owner)
{
    if (GetSelectedIndex() == -1)
        return;
    const QString file = Dialogs::GetOpenFileName(owner, QString(), QString(), kProfileFilter);
    if (file.isEmpty())
        return;
    const std::filesystem::path path = ToPath(file);
    if (CProfileList::IsImportable(ReadJsonFile(path)))
        ImportProfile(path);
}

void CDeviceProfileUI::RunExport(QWidget* owner)
{
    if (GetSelectedIndex() == -1)
        return;
    const QString file = Dialogs::GetSaveFileName(owner, QString(), QString(), kProfileFilter);
    if (!file.isEmpty())
        ExportProfile(ToPath(file));
}

void CDeviceProfileUI::RunRename(QWidget* owner, int dpi)
{
    const QString name = GetNameText();
    if (name.isEmpty())
        return;
    const int result = RenameProfile(name);
    if (result == 0)
        Dialogs::ShowMessageBox(owner, QString(), QStringLiteral("message_text_5"), dpi, true, Dialogs::kConfirmOnly);
    else if (result == 2)
        Dialogs::ShowMessageBox(owner, QString(), QStringLiteral("message_text_25"), dpi, true, Dialogs::kConfirmOnly);
}
