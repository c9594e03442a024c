/*
 * Binds the virtual surround switch: a click queues SetSurroundEnabled on the headset's worker,
 * and each published state sets the switch from the profile and shows the note only while the
 * state says surround does not play.
 */
#include "editors/headset/SurroundEditor.h"

#include "devices/discovery/DeviceSession.h"
#include "devices/models/VarnokHS6533Device.h"
#include "profiles/Hs6533Profiledata.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSignalBlocker>

SurroundEditor::SurroundEditor(HeadsetContext context, QWidget* root)
    : PageEditor(context.editor, root, QStringLiteral("SurroundEditor")), m_headset(context.product)
{
    m_enable = Bind().On<QAbstractButton>(QStringLiteral("virtual71_enable_option"), &QAbstractButton::clicked,
                                          [this](bool on) {
                                              m_headset.Run([on](CVarnokHS6533Device& model) {
                                                  model.SetSurroundEnabled(on);
                                              });
                                          });
    m_status = Bind().Find<QLabel>(QStringLiteral("virtual_status_label"));
}

void SurroundEditor::StateChanged(const PageState& state)
{
    auto* profile = m_headset.ProfileOf(state);
    // Without a profile in the state the switch and note keep what they showed.
    if (!profile)
        return;
    if (m_enable) {
        const QSignalBlocker block(m_enable);
        // Any nonzero stored value shows the switch on.
        m_enable->setChecked(profile->ReadSurround() != 0);
    }
    if (m_status)
        m_status->setVisible(!state.surroundPlays);
}
