#pragma once

#include "editors/common/PageEditor.h"
#include "profiles/ProfileList.h"

#include <QPointer>
#include <QTimer>

class CDeviceProfileUI;
class QComboBox;

// The profile bar's actions on the kind's profiles, which the device model
// keeps: choose (applied 400 ms after the last choice), add (the new profile
// is chosen), delete, copy, import, export, reset (asked first) and rename
// (the button or Enter), and the bar's menu. Leaving a profile with key
// changes not yet written asks first. Every change of the profiles runs on
// the product's worker; the bar shows the profiles the model then publishes.
// A change that could not be stored says which file and why; every import
// and export ends with a message.
class ProfileBarEditor : public PageEditor {
    Q_OBJECT
public:
    static constexpr int kApplyDelayMs = 400;
    // What the import and export dialogs offer.
    static constexpr const char* kProfileFilter = "Profile Files(*.json)";

    ProfileBarEditor(EditorContext context, CDeviceProfileUI* bar);

    void StateChanged(const PageState& state) override;

    // Whether a chosen profile waits for its delay to pass.
    bool ApplyPending() const { return m_apply.isActive(); }

private:
    // Asks about key changes not yet written; false when the user stays.
    bool LeaveProfile();
    void Choose();
    void Add();
    void Apply();
    // A change of the list on the worker; its failure, if any, told after.
    void Change(std::function<ProfileChange(CProfileList&)> change, std::function<void(const ProfileChange&)> done = {});
    void Delete();
    void Import();
    void Export();
    void Reset();
    void Rename();
    // A message box with a plain text; the answer.
    int Tell(const QString& text, int buttonKind = 0) const;
    // The message of a change that was not made; false when there is none to show.
    bool TellFailure(const ProfileChange& change) const;

    QPointer<CDeviceProfileUI> m_bar;
    QPointer<QComboBox> m_combo;
    QTimer m_apply;
    int m_chosen = -1;  // the profile chosen last, applied when the delay ends
};
