/*
 * Binds the headset's voice-changer page. A click on the enable switch or on a type option updates
 * the page at once and then queues the matching setter on the headset session. StateChanged
 * redraws the same controls from the profile's headset system record. ShowEnabled and SelectType
 * serve both paths and block signals while setting check marks, so redrawing from state never
 * sends a setting back to the device.
 */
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


} // namespace

VoiceChangerEditor::VoiceChangerEditor(HeadsetContext context, QWidget* root)
    : PageEditor(context.editor, root, QStringLiteral("VoiceChangerEditor")), m_headset(context.product)
{
    EditorBinder& bind = Bind();
    // The page is updated before the device call is queued, so the switch and the type area follow
    // the click without waiting for the session.
    m_enable = bind.On<QAbstractButton>(QStringLiteral("magic_enable_option"), &QAbstractButton::clicked, [this](bool on) {
        ShowEnabled(on);
        m_headset.Run([on](CVarnokHS6533Device& model) { model.SetVoiceChangerEnabled(on); });
    });
    m_types = bind.Find<QWidget>(QStringLiteral("magic_option_layout"));
    // The family is numbered from 1 to kTypes, and the number n the lambda gets is sent to the
    // device unchanged as the voice type.
    const auto options = bind.OnFamily<QAbstractButton>(QStringLiteral("magic_option_"), 1, kTypes,
                                                        &QAbstractButton::clicked, [this](int n, bool) {
                                                            SelectType(n);
                                                            m_headset.Run([n](CVarnokHS6533Device& model) {
                                                                model.SetVoiceChangerType(n);
                                                            });
                                                        });
    // SelectType reads option n at index n-1 of m_options, so this copy keeps the family's order.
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
    // An out-of-range type becomes 0, which unchecks every option: a profile type of 5 with kTypes
    // 4 leaves all four options unchecked.
    m_type = n >= 1 && n <= kTypes ? n : 0;
    for (int i = 1; i <= kTypes; ++i)
        if (QAbstractButton* option = m_options[static_cast<size_t>(i - 1)]) {
            const QSignalBlocker block(option);
            option->setChecked(i == m_type);
        }
}

void VoiceChangerEditor::StateChanged(const PageState& state)
{
    auto* profile = m_headset.ProfileOf(state);
    if (!profile)
        return;
    const HeadsetSystemRecord audio = profile->ReadHeadsetSystem();
    ShowEnabled(audio.magicEnable != 0);
    SelectType(audio.magicType);
    if (m_status) {
        ResourceText::SetKey(m_status,
                             state.voiceChangerNeedsPlugins ? QStringLiteral("magic_needs_plugins_text")
                                                            : QStringLiteral("magic_kept_only_text"),
                             Texts());
        // The note is hidden only when no plugins are needed and the changer plays; otherwise its
        // text tells which of the two cases holds.
        m_status->setVisible(state.voiceChangerNeedsPlugins || !state.voiceChangerPlays);
    }
}
