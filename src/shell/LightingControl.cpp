/*
 * Holds the lighting-control flag and keeps the button, the pages and listeners in step. Toggle
 * and Request both go through Apply, which mirrors the flag on the button, passes it to tell (0
 * while suspended), then emits Changed. Only Toggle also emits Announced.
 */
#include "shell/LightingControl.h"

#include "editors/common/EditorBinder.h"
#include "ui/ResourceText.h"
#include "ui/SkinContext.h"

#include <QAbstractButton>
#include <QSignalBlocker>

LightingControl::LightingControl(QWidget* root, std::function<void(int flag)> tell, QObject* parent)
    : QObject(parent), m_tell(std::move(tell))
{
    EditorBinder bind(this, root, QStringLiteral("lighting control"));
    m_button = bind.On<QAbstractButton>(QString::fromLatin1(kButtonName), &QAbstractButton::clicked,
                                        [this] { Toggle(); });
}

void LightingControl::Toggle()
{
    Apply(m_flag == 1 ? 0 : 1);
    emit Announced(m_flag == 1);
}

void LightingControl::Request(int flag)
{
    // Any value other than 0 or 1 re-applies the current flag, so the pages are still told and
    // Changed still fires.
    Apply(flag == 0 || flag == 1 ? flag : m_flag);
}

void LightingControl::SetSuspended(bool suspended)
{
    // The flag is untouched; only what the pages are told changes, so resuming hands them the flag
    // as it was before the suspend.
    m_suspended = suspended;
    if (m_tell)
        m_tell(suspended ? 0 : m_flag);
    emit Changed(m_flag);
}

void LightingControl::Apply(int flag)
{
    m_flag = flag;
    if (m_button) {
        const QSignalBlocker block(m_button);
        m_button->setChecked(flag == 1);
        ResourceText::SetKey(m_button, QString::fromLatin1(flag == 1 ? kOnText : kOffText),
                             SkinContext::Instance().Texts());
    }
    if (m_tell)
        m_tell(m_suspended ? 0 : flag);
    emit Changed(flag);
}
