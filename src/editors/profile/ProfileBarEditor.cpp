/*
 * Connects the profile bar's buttons, combo and name edit to the device model's profile list; each
 * change runs on the product's worker through Session(). Choosing a profile only records it and
 * starts a single-shot timer; Apply, on timeout, selects and applies the last choice on the
 * worker. Choose and Add first call LeaveProfile so unwritten key changes are settled, and the
 * worker side also refuses to switch while the model still has pending keys. Results come back to
 * this editor, where TellFailure and Tell turn a ProfileChange status into a message box.
 */
#include "editors/profile/ProfileBarEditor.h"

#include "devices/discovery/DeviceSession.h"
#include "devices/models/VarnokUSBDevice.h"
#include "editors/DeviceProfileUI.h"
#include "editors/keys/PendingKeysQuestion.h"
#include "ui/Dialogs.h"
#include "ui/FileNoticeText.h"
#include "ui/SkinContext.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include <filesystem>

namespace {

std::filesystem::path ToPath(const QString& file) { return std::filesystem::path(file.toStdWString()); }

// The profile the list now selects becomes the model's and goes to the product.
void ApplyListed(CVarnokUSBDevice& model)
{
    // The listed profile is taken into the model before it is applied, so the apply sends the new
    // one.
    model.TakeListedProfile();
    model.ApplySelectedProfile();
}

} // namespace

ProfileBarEditor::ProfileBarEditor(EditorContext context, CDeviceProfileUI* bar)
    : PageEditor(std::move(context), bar, QStringLiteral("profile bar")), m_bar(bar)
{
    // A single-shot timer with a fixed interval: start() on a running timer restarts it, which is
    // how quick repeated choices collapse into one Apply.
    m_apply.setSingleShot(true);
    m_apply.setInterval(kApplyDelayMs);
    connect(&m_apply, &QTimer::timeout, this, &ProfileBarEditor::Apply);

    EditorBinder& bind = Bind();
    // activated fires only on a user's pick, and also when the same entry is picked again.
    m_combo = bind.On<QComboBox>(QStringLiteral("device_profile_combo"), &QComboBox::activated, [this] { Choose(); });
    bind.On<QAbstractButton>(QStringLiteral("device_add_btn"), &QAbstractButton::clicked, [this] { Add(); });
    bind.On<QAbstractButton>(QStringLiteral("device_sub_btn"), &QAbstractButton::clicked, [this] { Delete(); });
    bind.On<QAbstractButton>(QStringLiteral("device_copy_btn"), &QAbstractButton::clicked,
                             [this] { Change([](CProfileList& list) { return list.CopyProfile(); }); });
    bind.On<QAbstractButton>(QStringLiteral("device_import_btn"), &QAbstractButton::clicked, [this] { Import(); });
    bind.On<QAbstractButton>(QStringLiteral("device_export_btn"), &QAbstractButton::clicked, [this] { Export(); });
    bind.On<QAbstractButton>(QStringLiteral("device_reset_btn"), &QAbstractButton::clicked, [this] { Reset(); });
    bind.On<QAbstractButton>(QStringLiteral("device_profile_edit_save_btn"), &QAbstractButton::clicked,
                             [this] { Rename(); });
    bind.On<QLineEdit>(QStringLiteral("device_profile_name_edit"), &QLineEdit::returnPressed, [this] { Rename(); });
    bind.On<QAbstractButton>(QStringLiteral("profile_fun_spread_btn"), &QAbstractButton::clicked, [this] {
        if (m_bar)
            m_bar->ShowProfileMenu(!m_bar->IsProfileMenuShown());
    });
}

void ProfileBarEditor::StateChanged(const PageState& state)
{
    // A choice waiting for its delay stays on view.
    if (m_bar)
        m_bar->ShowProfiles(state.profileNames, m_apply.isActive() ? m_chosen : state.selectedProfile);
}

bool ProfileBarEditor::LeaveProfile()
{
    using Answer = PendingKeysQuestion::Answer;
    // Any answer but Stay lets the caller go on.
    const Answer answer = PendingKeysQuestion::Ask(Session(), Skin(), Owner(), Dpi());
    if (answer != Answer::Stay)
        return true;
    // The bar shows the profile that stays.
    if (m_bar)
        m_bar->ShowProfiles(State().profileNames, State().selectedProfile);
    return false;
}

void ProfileBarEditor::Choose()
{
    // Picking the selected profile again does nothing unless another pick is waiting. Then it is
    // applied, so a switch back is not lost: with 0 selected, picking 2 then 0 within the delay
    // gives m_chosen 0.
    if (m_combo && m_combo->currentIndex() == State().selectedProfile && !m_apply.isActive())
        return;
    // Key changes of the profile left are written or discarded first (a failed
    // write keeps them, and the profile, as they are).
    if (!LeaveProfile())
        return;
    // A further choice within the delay restarts it: only the last is applied.
    m_chosen = m_combo ? m_combo->currentIndex() : -1;
    m_apply.start();
}

void ProfileBarEditor::Add()
{
    if (!LeaveProfile())
        return;
    // The new profile is the selected one: in the list file, the bar and on the product.
    Session().RunFor<ProfileChange>(
        [](CVarnokUSBDevice& model) {
            // Key changes whose write failed keep their profile.
            if (model.HasPendingKeys())
                return ProfileChange();
            ProfileChange change = model.Profiles().AddProfile();
            // The profile is applied to the model and product only when the list's add was done.
            if (change.Done())
                ApplyListed(model);
            return change;
        },
        [this](ProfileChange change) { TellFailure(change); });
}

void ProfileBarEditor::Apply()
{
    // Read on the window thread; the worker gets the index by value.
    const int index = m_chosen;
    if (index < 0)
        return;
    Session().Run([index](CVarnokUSBDevice& model) {
        // Key changes whose write failed keep their profile.
        if (model.HasPendingKeys())
            return;
        // Selecting and applying both follow the pending-key check, so a failed key write leaves
        // the old profile selected on the product as well.
        model.Profiles().SelectProfile(index);
        ApplyListed(model);
    });
}

void ProfileBarEditor::Change(std::function<ProfileChange(CProfileList&)> change,
                              std::function<void(const ProfileChange&)> done)
{
    // The change runs against model.Profiles() on the worker; its result goes to done when one is
    // given, else to TellFailure.
    Session().RunFor<ProfileChange>([change = std::move(change)](CVarnokUSBDevice& model) { return change(model.Profiles()); },
                                 [this, done = std::move(done)](ProfileChange result) {
                                     if (done)
                                         done(result);
                                     else
                                         TellFailure(result);
                                 });
}

void ProfileBarEditor::Delete()
{
    // The selection moves to another profile, which is applied as a user's choice.
    Change([](CProfileList& list) { return list.DeleteProfile(); },
           [this](const ProfileChange& change) {
               if (change.Done()) {
                   // The selection State() holds when the result arrives goes through the timer,
                   // the same way a pick would.
                   m_chosen = State().selectedProfile;
                   m_apply.start();
               } else
                   TellFailure(change);
           });
}

void ProfileBarEditor::Import()
{
    // Nothing is imported or exported without a selected profile in the bar.
    if (!m_bar || m_bar->GetSelectedIndex() == -1)
        return;
    const QString file =
        Dialogs::GetOpenFileName(Owner(), QString(), QString(), QString::fromLatin1(kProfileFilter));
    if (file.isEmpty())
        return;
    // The file is read on the worker, never on the window's thread.
    Change([path = ToPath(file)](CProfileList& list) { return list.ImportProfile(path); },
           [this](const ProfileChange& change) {
               if (change)
                   Tell(Text("profile_imported_text").arg(QString::fromStdWString(change.name)));
               else if (change.status == ProfileChange::Status::ListFull)
                   Tell(Text("profile_import_full_text").arg(CProfileList::kMaxProfiles));
               else
                   TellFailure(change);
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
    const std::filesystem::path chosen = ToPath(file);
    // A name chosen without the extension gets it here, so "mine" is written as "mine.json".
    const std::filesystem::path target = CProfileList::WithProfileExtension(chosen);
    // The dialog asked about the name as typed, not about the one with ".json".
    std::error_code ec;
    // An error from exists counts as not existing, since the error_code overload does not throw.
    // An answer other than 1 stops the export.
    if (target != chosen && std::filesystem::exists(target, ec)
        && Tell(Text("profile_export_replace_text").arg(FileNoticeText::PathText(target)), Dialogs::kConfirmCancel)
               != 1)
        return;
    Change([target](CProfileList& list) { return list.ExportProfile(target); },
           [this, target](const ProfileChange& change) {
               // A write failure names the reason and the file the change reports; success names
               // the profile and the target path.
               if (change.status == ProfileChange::Status::WriteFailed)
                   Tell(Text("profile_export_failed_text")
                            .arg(FileNoticeText::Reason(change.error), FileNoticeText::PathText(change.file)));
               else if (change)
                   Tell(Text("profile_exported_text")
                            .arg(QString::fromStdWString(change.name), FileNoticeText::PathText(target)));
           });
}

void ProfileBarEditor::Reset()
{
    if (!Confirm(QStringLiteral("message_text_22")))
        return;
    Session().RunFor<ProfileChange>(
        [](CVarnokUSBDevice& model) {
            ProfileChange change = model.Profiles().ResetProfile();
            // Pending keys are dropped only after the reset is done, so a failed reset keeps them.
            if (change.Done()) {
                // The factory settings replace the key changes not yet written too.
                model.DiscardPendingKeys();
                ApplyListed(model);
            }
            return change;
        },
        [this](ProfileChange change) { TellFailure(change); });
}

void ProfileBarEditor::Rename()
{
    const QString name = m_bar ? m_bar->GetNameText() : QString();
    // An empty name is ignored without a message.
    if (name.isEmpty())
        return;
    Change([name = name.toStdWString()](CProfileList& list) { return list.RenameProfile(name); },
           [this](const ProfileChange& change) {
               // Failures TellFailure knows end here; NameTooLong is told with the limit and the
               // number held in change.error.
               if (TellFailure(change))
                   return;
               if (change.status == ProfileChange::Status::NameTooLong) {
                   Tell(Text("profile_name_too_long_text").arg(CProfileList::kMaxNameChars).arg(change.error));
                   return;
               }
               // RenameCode 0 and 2 each have a message; any other code shows none.
               const int result = CProfileList::RenameCode(change);
               if (result == 0)
                   ShowMessage(QStringLiteral("message_text_5"));
               else if (result == 2)
                   ShowMessage(QStringLiteral("message_text_25"));
           });
}

int ProfileBarEditor::Tell(const QString& text, int buttonKind) const
{
    // The box's answer is returned; Export compares it with 1.
    return Dialogs::ShowMessageBox(Owner(), QString(), text, Dpi(), false, buttonKind);
}

bool ProfileBarEditor::TellFailure(const ProfileChange& change) const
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
        // The limit is shown in whole MiB by integer division, so a limit of 5 MiB plus a few
        // bytes still reads 5.
        Tell(Text("profile_import_too_large_text")
                 .arg(QString::number(CProfileList::kMaxImportBytes / (1024 * 1024)), file));
        return true;
    case Status::ImportNotJson: Tell(Text("profile_import_not_json_text").arg(file)); return true;
    case Status::ImportNotAProfile: Tell(Text("profile_import_not_profile_text").arg(file)); return true;
    // Any other status, success included, has no message, and the result is false.
    default: return false;
    }
}
