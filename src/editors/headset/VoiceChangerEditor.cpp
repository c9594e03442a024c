#include "editors/headset/VoiceChangerEditor.h"

#include "devices/discovery/DeviceSession.h"
#include "devices/models/VarnokHS6533Device.h"
#include "profiles/Hs6533Profiledata.h"
#include "ui/ResourceText.h"
#include "ui/SkinContext.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSignalBlocker>

namespace {

CVarnokHS6533Device& Headset(CVarnokUSBDevice& model) { return static_cast<CVarnokHS6533Device&>(model); }

} // namespace

VoiceChangerEditor::VoiceChangerEditor(EditorContext context, QWidget* root)
    : PageEditor(std::move(context), root, QStringLiteral("VoiceChangerEditor"))
{
    EditorBinder& bind = Bind();
    m_enable = bind.On<QAbstractButton>(QStringLiteral("magic_enable_option"), &QAbstractButton::clicked, [this](bool on) {
        ShowEnabled(on);
        Session().Run([on](CVarnokUSBDevice& model) { Headset(model).SetVoiceChangerEnabled(on); });
    });
    m_types = bind.Find<QWidget>(QStringLiteral("magic_option_layout"));
    const auto options = bind.OnFamily<QAbstractButton>(QStringLiteral("magic_option_"), 1, kTypes,
                                                        &QAbstractButton::clicked, [this](int n, bool) {
                                                            SelectType(n);
                                                            Session().Run([n](CVarnokUSBDevice& model) {
                                                                Headset(model).SetVoiceChangerType(n);
                                                            });
                                                        });
    std::copy(options.begin(), options.end(), m_options.begin());
    m_status = bind.Find<QLabel>(QStringLiteral("magic_status_label"));
}

void VoiceChangerEditor::ShowEnabled(bool on)
{
    if (m_enable) {
        const QSignalBlocker block(m_enable);
        m_enable->setChecked(on);
    }
    if (m_types)
        m_types->setEnabled(on);
}

void VoiceChangerEditor::SelectType(int n)
{
    m_type = n >= 1 && n <= kTypes ? n : 0;
    for (int i = 1; i <= kTypes; ++i)
        if (QAbstractButton* option = m_options[static_cast<size_t>(i - 1)]) {
            const QSignalBlocker block(option);
            option->setChecked(i == m_type);
        }
}

void VoiceChangerEditor::StateChanged(const PageState& state)
{
    auto* profile = dynamic_cast<CHs6533Profiledata*>(state.profile.get());
    if (!profile)
        return;
    const HeadsetSystemRecord audio = profile->ReadHeadsetSystem();
    ShowEnabled(audio.magicEnable != 0);
    SelectType(audio.magicType);
    if (m_status) {
        ResourceText::SetKey(m_status,
                             state.voiceChangerNeedsPlugins ? QStringLiteral("magic_needs_plugins_text")
                                                            : QStringLiteral("magic_kept_only_text"),
                             SkinContext::Instance().Texts());
        m_status->setVisible(state.voiceChangerNeedsPlugins || !state.voiceChangerPlays);
    }
}
