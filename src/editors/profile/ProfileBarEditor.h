#pragma once

#include "editors/common/PageEditor.h"

#include <QPointer>
#include <QTimer>

class CDeviceProfileUI;
class QComboBox;

// The profile bar's actions on the kind's profiles, which the device model
// keeps: choose (applied 400 ms after the last choice), add, delete, copy,
// import, export, reset (asked first) and rename, and the bar's menu. Every
// change of the profiles runs on the product's worker; the bar shows the
// profiles the model then publishes.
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
    void Choose();
    void Apply();
    void Delete();
    void Import();
    void Export();
    void Reset();
    void Rename();

    QPointer<CDeviceProfileUI> m_bar;
    QPointer<QComboBox> m_combo;
    QTimer m_apply;
};
