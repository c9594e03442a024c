/*
 * Builds a window's content from a layout of the active SkinContext. Resolve decides whether a
 * name is a resource of res.xml or a skin file. The context's loader builds the tree, Translated
 * applies the texts of the active language, and Place fills the host through a margin-free
 * vertical layout. A null tree passes through each step unchanged.
 */
#include "ui/SkinLayout.h"

#include "ui/ResourceText.h"
#include "ui/SkinContext.h"

#include <QDir>
#include <QVBoxLayout>
#include <QWidget>

namespace SkinLayout {

namespace {

QWidget* Place(QWidget* host, QWidget* root)
{
    // A null root adds no layout to host.
    if (!root)
        return nullptr;
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(root);
    return root;
}

// The name under which the skin holds a layout file: a resource name of
// "res.xml", a file relative to the skin folder, or one in its "XML" folder.
struct LayoutName {
    QString name;
    bool resource = false;
};

LayoutName Resolve(const SkinContext& skin, const QString& layoutFile)
{
    if (skin.Resources().FilePath(layoutFile))
        return {layoutFile, true};
    const QDir folder(skin.SkinFolder());
    // The XML folder is tried only for a bare name missing at the skin root: "setwnd.xml" becomes
    // "XML/setwnd.xml" when only that exists.
    if (!folder.exists(layoutFile) && !layoutFile.contains(QLatin1Char('/')) &&
        folder.exists(QStringLiteral("XML/") + layoutFile))
        return {QStringLiteral("XML/") + layoutFile, false};
    return {layoutFile, false};
}

QWidget* Translated(QWidget* root)
{
    if (root)
        ResourceText::Retranslate(root, SkinContext::Instance().Texts());
    return root;
}

} // namespace

QWidget* LoadFile(const QString& layoutFile, QWidget* parent)
{
    SkinContext& skin = SkinContext::Instance();
    const LayoutName layout = Resolve(skin, layoutFile);
    return Translated(layout.resource ? skin.LoadResource(layout.name, parent) : skin.LoadLayout(layout.name, parent));
}

QWidget* LoadFileInto(QWidget* host, const QString& layoutFile)
{
    return Place(host, LoadFile(layoutFile, host));
}

QWidget* LoadResourceInto(QWidget* host, const QString& resourceName)
{
    return Place(host, Translated(SkinContext::Instance().LoadResource(resourceName, host)));
}

} // namespace SkinLayout
