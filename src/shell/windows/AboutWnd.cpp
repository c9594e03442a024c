/*
 * Sets up the skinned about window at the given DPI, and keeps its version label showing the
 * translated revision text followed by the version text.
 */
#include "shell/windows/AboutWnd.h"

#include "ui/ResourceText.h"
#include "ui/SkinContext.h"

CAboutWnd::CAboutWnd(QWidget* owner, const QString& versionText, int dpi)
    : CSkinDialog(owner, "AboutWnd"), m_versionText(versionText)
{
    setWindowTitle(QStringLiteral("AboutWnd"));
    BuildFromFile(QStringLiteral("AboutWnd.xml"));
    SetBaseSize(QSize(800, 572));
    // The about window has no DPI error text of its own.
    ApplyDpi(dpi, {});
    ShowVersion();
    // Reruns on each language change so the label takes the new translation; the version text is
    // kept in m_versionText for this.
    connect(&SkinContext::Instance(), &SkinContext::LanguageChanged, this, &CAboutWnd::ShowVersion);
}

void CAboutWnd::ShowVersion()
{
    QWidget* label = Control(u"software_ver_label");
    if (!label)
        return;
    const QString rev = ResourceText::TranslateViaTextTest(this, QStringLiteral("software_rev_text"),
                                                           SkinContext::Instance().Texts());
    label->setProperty("text", rev + m_versionText);
}
