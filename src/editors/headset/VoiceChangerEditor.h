#pragma once

#include "editors/common/PageEditor.h"

#include <array>

class QAbstractButton;
class QLabel;

// The headset's voice changer: on or off ("magic_enable_option", which
// enables the type area "magic_option_layout") and four voice types
// ("magic_option_" 1..4). A note says when it is kept in the profile only,
// or which packages it needs.
class VoiceChangerEditor : public PageEditor {
    Q_OBJECT
public:
    static constexpr int kTypes = 4;

    VoiceChangerEditor(HeadsetContext context, QWidget* root);

    void StateChanged(const PageState& state) override;
    int VoiceType() const { return m_type; }

private:
    KindSession<CVarnokHS6533Device> m_headset;
    void ShowEnabled(bool on);
    void SelectType(int n);

    QAbstractButton* m_enable = nullptr;
    QWidget* m_types = nullptr;
    std::array<QAbstractButton*, kTypes> m_options{};
    QLabel* m_status = nullptr;
    int m_type = 0;
};
