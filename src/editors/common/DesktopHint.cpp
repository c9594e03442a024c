/*
 * Keeps the desktop hint label in step with the desktop info that reads and stores report,
 * choosing its text by desktop kind and adding the last problem.
 */
#include "editors/common/DesktopHint.h"

#include "ui/ResourceText.h"
#include "ui/SkinContext.h"

#include <QLabel>

void DesktopHint::SetLabel(QLabel* label) { m_label = label; }

bool DesktopHint::Read(const DesktopInputInfo& info)
{
    // The label is redrawn only when the kind differs; a read of the same desktop leaves the text,
    // and any problem already stored, as it was.
    const bool found = info.kind != m_info.kind;
    m_info = info;
    if (found)
        Show();
    // The flag is consumed here, so only the first read after Await counts, and none after
    // Changed.
    if (!m_awaiting)
        return false;
    m_awaiting = false;
    return true;
}

void DesktopHint::Applied(const DesktopInputInfo& info, const QString& problem)
{
    m_info = info;
    m_problem = problem;
    Show();
}

void DesktopHint::Show()
{
    if (!m_label)
        return;
    QString key;
    switch (m_info.kind) {
    case DesktopKind::Gnome: key = m_keys.gnome; break;
    case DesktopKind::Kde: key = m_keys.kde; break;
    case DesktopKind::X11: key = m_keys.x11; break;
    case DesktopKind::None: key = m_keys.none ? m_keys.none() : QString(); break;
    }
    m_label->setVisible(!key.isEmpty());
    if (key.isEmpty())
        return;
    const SkinContext& skin = SkinContext::Instance();
    ResourceText::SetKey(m_label, key, skin.Texts());
    if (!m_problem.isEmpty())
        m_label->setText(m_label->text() + QStringLiteral("\n\n")
                         + skin.Text(QStringLiteral("desktop_input_failed_text")).arg(m_problem));
}
