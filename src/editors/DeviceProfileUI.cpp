#include "editors/DeviceProfileUI.h"

#include "profiles/JsonFile.h"
#include "ui/ComboNameElider.h"
#include "ui/ControlFinder.h"
#include "ui/Dialogs.h"
#include "ui/FileNoticeText.h"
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

QString Text(const char* key) { return SkinContext::Instance().Text(QString::fromLatin1(key)); }

// The combo's width in characters, whatever the names.
constexpr int kComboNameChars = 16;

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
    // Long names must not widen the bar.
    ComboNameElider* names = ComboNameElider::Of(combo, kComboNameChars);
    const auto& items = m_list.Items();
    while (combo->count() > static_cast<int>(items.size()))
        combo->removeItem(combo->count() - 1);
    for (size_t i = 0; i < items.size(); ++i) {
        const int row = static_cast<int>(i);
        names->SetName(row, QString::fromStdWString(items[i]));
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

int CDeviceProfileUI::Tell(const QString& text, int buttonKind) const
{
    QWidget* owner = window();
    const int dpi = owner ? owner->property("dpi").toInt() : 0;
    return Dialogs::ShowMessageBox(owner, QString(), text, dpi > 0 ? dpi : 96, false, buttonKind);
}

bool CDeviceProfileUI::TellFailure(const ProfileChange& change) const
{
    using Status = ProfileChange::Status;
    const QString file = FileNoticeText::PathText(change.file);
    switch (change.status) {
    case Status::WriteFailed:
        Tell(Text("profile_change_failed_text").arg(FileNoticeText::Reason(change.error), file));
        return true;
    case Status::ImportUnreadable:
        Tell(Text("profile_import_unreadable_text").arg(FileNoticeText::Reason(change.error), file));
        return true;
    case Status::ImportTooLarge:
        Tell(Text("profile_import_too_large_text")
                 .arg(QString::number(CProfileList::kMaxImportBytes / (1024 * 1024)), file));
        return true;
    case Status::ImportNotJson: Tell(Text("profile_import_not_json_text").arg(file)); return true;
    case Status::ImportNotAProfile: Tell(Text("profile_import_not_profile_text").arg(file)); return true;
    default: return false;
    }
}

void CDeviceProfileUI::AddProfile()
{
    if (const ProfileChange change = m_list.AddProfile(); change)
        SyncCombo();
    else
        TellFailure(change);
}

bool CDeviceProfileUI::DeleteProfile()
{
    const ProfileChange change = m_list.DeleteProfile();
    if (!change) {
        TellFailure(change);
        return false;
    }
    SyncCombo();
    SetNameText(QString::fromStdWString(m_list.GetNameText()));
    return true;
}

void CDeviceProfileUI::CopyProfile()
{
    if (const ProfileChange change = m_list.CopyProfile(); change)
        SyncCombo();
    else
        TellFailure(change);
}

ProfileChange CDeviceProfileUI::ImportProfile(const std::filesystem::path& source)
{
    ProfileChange change = m_list.ImportProfile(source);
    if (change)
        SyncCombo();
    return change;
}

ProfileChange CDeviceProfileUI::ExportProfile(const std::filesystem::path& target)
{
    return m_list.ExportProfile(target);
}

bool CDeviceProfileUI::ResetProfile()
{
    const ProfileChange change = m_list.ResetProfile();
    TellFailure(change);
    return change.Done();
}

ProfileChange CDeviceProfileUI::RenameProfile(const QString& name)
{
    ProfileChange change = m_list.RenameProfile(name.toStdWString());
    if (change) {
        SyncCombo();
        SetNameText(QString::fromStdWString(change.name));
    }
    return change;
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
    const ProfileChange change = ImportProfile(ToPath(file));
    if (change)
        Tell(Text("profile_imported_text").arg(QString::fromStdWString(change.name)));
    else if (change.status == ProfileChange::Status::ListFull)
        Tell(Text("profile_import_full_text").arg(CProfileList::kMaxProfiles));
    else
        TellFailure(change);
}

void CDeviceProfileUI::RunExport(QWidget* owner)
{
    if (GetSelectedIndex() == -1)
        return;
    const QString file = Dialogs::GetSaveFileName(owner, QString(), QString(), kProfileFilter);
    if (file.isEmpty())
        return;
    const std::filesystem::path chosen = ToPath(file);
    const std::filesystem::path target = CProfileList::WithProfileExtension(chosen);
    // The dialog asked about the name as typed, not about the one with ".json".
    std::error_code ec;
    if (target != chosen && std::filesystem::exists(target, ec)
        && Tell(Text("profile_export_replace_text").arg(FileNoticeText::PathText(target)), Dialogs::kConfirmCancel)
            != 1)
        return;
    const ProfileChange change = ExportProfile(target);
    if (change.status == ProfileChange::Status::WriteFailed)
        Tell(Text("profile_export_failed_text")
                 .arg(FileNoticeText::Reason(change.error), FileNoticeText::PathText(change.file)));
}

void CDeviceProfileUI::RunRename(QWidget* owner, int dpi)
{
    const QString name = GetNameText();
    if (name.isEmpty())
        return;
    const ProfileChange change = RenameProfile(name);
    if (TellFailure(change))
        return;
    const int result = CProfileList::RenameCode(change);
    if (result == 0)
        Dialogs::ShowMessageBox(owner, QString(), QStringLiteral("message_text_5"), dpi, true, Dialogs::kConfirmOnly);
    else if (result == 2)
        Dialogs::ShowMessageBox(owner, QString(), QStringLiteral("message_text_25"), dpi, true, Dialogs::kConfirmOnly);
}
