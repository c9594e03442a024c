#include "editors/profile/ProfileBarEditor.h"

#include "devices/discovery/DevicePage.h"
#include "devices/models/VarnokUSBDevice.h"
#include "editors/DeviceProfileUI.h"
#include "profiles/JsonFile.h"
#include "ui/Dialogs.h"

#include <QAbstractButton>
#include <QComboBox>

#include <filesystem>

namespace {

std::filesystem::path ToPath(const QString& file) { return std::filesystem::path(file.toStdWString()); }

// The profile the list now selects becomes the model's and goes to the product.
void ApplyListed(CVarnokUSBDevice& model)
{
    model.TakeListedProfile();
    model.ApplySelectedProfile();
}

} // namespace

ProfileBarEditor::ProfileBarEditor(EditorContext context, CDeviceProfileUI* bar)
    : PageEditor(std::move(context), bar, QStringLiteral("profile bar")), m_bar(bar)
{
    m_apply.setSingleShot(true);
    m_apply.setInterval(kApplyDelayMs);
    connect(&m_apply, &QTimer::timeout, this, &ProfileBarEditor::Apply);

    EditorBinder& bind = Bind();
    m_combo = bind.On<QComboBox>(QStringLiteral("device_profile_combo"), &QComboBox::activated, [this] { Choose(); });
    bind.On<QAbstractButton>(QStringLiteral("device_add_btn"), &QAbstractButton::clicked, [this] {
        Page().Run([](CVarnokUSBDevice& model) { model.Profiles().AddProfile(); });
    });
    bind.On<QAbstractButton>(QStringLiteral("device_sub_btn"), &QAbstractButton::clicked, [this] { Delete(); });
    bind.On<QAbstractButton>(QStringLiteral("device_copy_btn"), &QAbstractButton::clicked, [this] {
        Page().Run([](CVarnokUSBDevice& model) { model.Profiles().CopyProfile(); });
    });
    bind.On<QAbstractButton>(QStringLiteral("device_import_btn"), &QAbstractButton::clicked, [this] { Import(); });
    bind.On<QAbstractButton>(QStringLiteral("device_export_btn"), &QAbstractButton::clicked, [this] { Export(); });
    bind.On<QAbstractButton>(QStringLiteral("device_reset_btn"), &QAbstractButton::clicked, [this] { Reset(); });
    bind.On<QAbstractButton>(QStringLiteral("device_profile_edit_save_btn"), &QAbstractButton::clicked,
                             [this] { Rename(); });
    bind.On<QAbstractButton>(QStringLiteral("profile_fun_spread_btn"), &QAbstractButton::clicked, [this] {
        if (m_bar)
            m_bar->ShowProfileMenu(!m_bar->IsProfileMenuShown());
    });
}

void ProfileBarEditor::StateChanged(const PageState& state)
{
    if (m_bar)
        m_bar->ShowProfiles(state.profileNames, state.selectedProfile);
}

void ProfileBarEditor::Choose()
{
    // A further choice within the delay restarts it: only the last is applied.
    m_apply.start();
}

void ProfileBarEditor::Apply()
{
    const int index = m_combo ? m_combo->currentIndex() : -1;
    if (index < 0)
        return;
    Page().Run([index](CVarnokUSBDevice& model) {
        model.Profiles().SelectProfile(index);
        ApplyListed(model);
    });
}

void ProfileBarEditor::Delete()
{
    // The selection moves to another profile, which is applied as a user's choice.
    Page().RunFor<bool>(
        [](CVarnokUSBDevice& model) {
            const size_t before = model.Profiles().Items().size();
            model.Profiles().DeleteProfile();
            return model.Profiles().Items().size() != before;
        },
        [this](bool deleted) {
            if (deleted)
                m_apply.start();
        });
}

void ProfileBarEditor::Import()
{
    if (!m_bar || m_bar->GetSelectedIndex() == -1)
        return;
    const QString file =
        Dialogs::GetOpenFileName(Owner(), QString(), QString(), QString::fromLatin1(kProfileFilter));
    if (file.isEmpty())
        return;
    Page().Run([path = ToPath(file)](CVarnokUSBDevice& model) {
        if (CProfileList::IsImportable(ReadJsonFile(path)))
            model.Profiles().ImportProfile(path);
    });
}

void ProfileBarEditor::Export()
{
    if (!m_bar || m_bar->GetSelectedIndex() == -1)
        return;
    const QString file =
        Dialogs::GetSaveFileName(Owner(), QString(), QString(), QString::fromLatin1(kProfileFilter));
    if (file.isEmpty())
        return;
    Page().Run([path = ToPath(file)](CVarnokUSBDevice& model) { model.Profiles().ExportProfile(path); });
}

void ProfileBarEditor::Reset()
{
    if (!Confirm(QStringLiteral("message_text_22")))
        return;
    Page().Run([](CVarnokUSBDevice& model) {
        model.Profiles().ResetProfile();
        ApplyListed(model);
    });
}

void ProfileBarEditor::Rename()
{
    const QString name = m_bar ? m_bar->GetNameText() : QString();
    if (name.isEmpty())
        return;
    Page().RunFor<int>([name = name.toStdWString()](CVarnokUSBDevice& model) {
        return model.Profiles().RenameProfile(name);
    },
                       [this](int result) {
                           if (result == 0)
                               ShowMessage(QStringLiteral("message_text_5"));
                           else if (result == 2)
                               ShowMessage(QStringLiteral("message_text_25"));
                       });
}
