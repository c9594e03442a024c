/*
 * Loads a widget tree from a skin layout file and can fit it into a host widget. Each load builds
 * a SkinUiLoader from the shared SkinContext. A tree that was built has its texts translated; when
 * nothing was built, the loader's last error is logged.
 */
#include "shell/windows/SkinLayout.h"

#include "platform/DebugLog.h"
#include "ui/ResourceText.h"
#include "ui/SkinContext.h"
#include "ui/SkinUiLoader.h"

#include <QVBoxLayout>
#include <QWidget>

namespace SkinLayout {

namespace {

// Gives host a vertical layout with no margins and no spacing that holds only root, so root fills
// host. With a null root, host gets no layout at all.
QWidget* Place(QWidget* host, QWidget* root)
{
    if (!root)
        return nullptr;
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(root);
    return root;
}

void Report(const SkinUiLoader& loader)
{
    if (!loader.LastError().isEmpty())
        DebugOutput(loader.LastError().toStdString());
}

} // namespace

QWidget* LoadFile(const QString& layoutFile, QWidget* parent)
{
    SkinContext& skin = SkinContext::Instance();
    SkinUiLoader loader(skin.SkinFolder(), skin.Factory());
    QWidget* root = nullptr;
    // Tries three places in order: the skin's resources when they hold the name, then the file as
    // given, then under "XML/", but only for a name without a slash. So "Main.xml" may end up
    // loaded as "XML/Main.xml".
    if (skin.Resources().FilePath(layoutFile))
        root = loader.LoadResource(skin.Resources(), layoutFile, parent);
    if (!root)
        root = loader.LoadLayout(layoutFile, parent);
    if (!root && !layoutFile.contains(QLatin1Char('/')))
        root = loader.LoadLayout(QStringLiteral("XML/") + layoutFile, parent);
    if (root)
        ResourceText::Retranslate(root, skin.Texts());
    else
        Report(loader);
    return root;
}

QWidget* LoadFileInto(QWidget* host, const QString& layoutFile)
{
    return Place(host, LoadFile(layoutFile, host));
}

QWidget* LoadResourceInto(QWidget* host, const QString& resourceName)
{
    SkinContext& skin = SkinContext::Instance();
    SkinUiLoader loader(skin.SkinFolder(), skin.Factory());
    QWidget* root = loader.LoadResource(skin.Resources(), resourceName, host);
    if (root)
        ResourceText::Retranslate(root, skin.Texts());
    else
        Report(loader);
    return Place(host, root);
}

} // namespace SkinLayout
