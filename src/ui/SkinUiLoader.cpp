#include "ui/SkinUiLoader.h"

#include "ui/BoundedRead.h"
#include "ui/ResourceIndex.h"
#include "ui/SkinPath.h"
#include "ui/UiLayoutCheck.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

SkinUiLoader::NoDesignerPlugins::NoDesignerPlugins() : saved(QCoreApplication::libraryPaths())
{
    QCoreApplication::setLibraryPaths({});
}

SkinUiLoader::NoDesignerPlugins::~NoDesignerPlugins()
{
    QCoreApplication::setLibraryPaths(saved);
}

SkinUiLoader::SkinUiLoader(const QString& skinFolder, const ControlFactory& factory, QObject* parent)
    : SkinUiLoader(skinFolder, factory, parent, NoDesignerPlugins{})
{
}

SkinUiLoader::SkinUiLoader(const QString& skinFolder, const ControlFactory& factory, QObject* parent,
                           const NoDesignerPlugins&)
    : QUiLoader(parent), m_skinFolder(skinFolder), m_factory(factory)
{
    // No designer plugins: a layout only gets Qt's widgets and the factory's.
    clearPluginPaths();
    // Texts are translated by the program's own language tables.
    setTranslationEnabled(false);
    for (const QString& name : availableWidgets())
        m_qtWidgets.insert(name.toLower(), name);
    for (const QString& name : availableLayouts())
        m_qtLayouts.insert(name.toLower(), name);
}

SkinUiLoader::SkinUiLoader(const QString& skinFolder, const ControlFactory& factory, QStringList chain)
    : SkinUiLoader(skinFolder, factory)
{
    m_chain = std::move(chain);
}

QWidget* SkinUiLoader::LoadLayout(QStringView layoutFile, QWidget* parent)
{
    m_error.clear();
    const std::optional<QString> path = SkinPath::Resolve(m_skinFolder, layoutFile);
    if (!path) {
        m_error = QStringLiteral("layout \"%1\" is not a file of the skin").arg(layoutFile);
        return nullptr;
    }
    return LoadFile(*path, parent);
}

QWidget* SkinUiLoader::LoadResource(const ResourceIndex& index, const QString& resourceName, QWidget* parent)
{
    m_error.clear();
    const std::optional<QString> path = index.FilePath(resourceName);
    if (!path) {
        m_error = QStringLiteral("no resource \"%1\" in the skin").arg(resourceName);
        return nullptr;
    }
    return LoadFile(*path, parent);
}

QWidget* SkinUiLoader::LoadFile(const QString& path, QWidget* parent)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty()) {
        m_error = QStringLiteral("cannot read layout %1").arg(path);
        return nullptr;
    }
    if (m_chain.contains(canonical)) {
        m_error = QStringLiteral("layout %1 contains itself").arg(path);
        return nullptr;
    }
    if (m_chain.size() >= kMaxNesting) {
        m_error = QStringLiteral("layout %1 is nested too deep").arg(path);
        return nullptr;
    }
    std::optional<QByteArray> bytes = ReadAtMost(path, kMaxFileBytes);
    if (!bytes) {
        m_error = QStringLiteral("cannot read layout %1: not a file, unreadable or too large").arg(path);
        return nullptr;
    }
    // Qt's builder crashes on a layout class it cannot create and recurses
    // per element: such a file never reaches it. The depth counts from the
    // top of the tree it joins, so sub-layouts cannot nest past it either.
    int above = 0;
    for (const QWidget* ancestor = parent; ancestor; ancestor = ancestor->parentWidget())
        ++above;
    const QString problem = UiLayoutCheck::Problem(
        *bytes, [this](const QString& className) { return m_qtLayouts.contains(className.toLower()); },
        UiLayoutCheck::kMaxDepth - above);
    if (!problem.isEmpty()) {
        m_error = QStringLiteral("layout %1 cannot be built: %2").arg(path, problem);
        return nullptr;
    }
    QBuffer buffer(&*bytes);
    buffer.open(QIODevice::ReadOnly);
    setWorkingDirectory(QFileInfo(path).dir());

    m_chain.append(canonical);
    QWidget* root = load(&buffer, parent);
    m_chain.removeLast();
    if (!root && m_error.isEmpty())
        m_error = QStringLiteral("layout %1 cannot be built: %2").arg(path, errorString());
    return root;
}

QWidget* SkinUiLoader::createWidget(const QString& className, QWidget* parent, const QString& name)
{
    if (const ControlFactory::Creator* creator = m_factory.FindCreator(className)) {
        if (m_deferred && parent && parent->inherits("CSelectPanelUI"))
            return Hold(*creator, parent);
        return (*creator)(parent);
    }
    if (const std::optional<QString> layout = m_factory.SubLayout(className)) {
        if (m_deferred) {
            auto* standIn = new QWidget(parent);
            SkinPart part;
            part.standIn = standIn;
            part.layoutFile = *layout;
            m_deferred->push_back(std::move(part));
            return standIn;
        }
        return LoadSubLayout(*layout, parent);
    }
    if (const auto it = m_qtWidgets.constFind(className.toLower()); it != m_qtWidgets.cend())
        return QUiLoader::createWidget(*it, parent, name);
    m_error = QStringLiteral("no control class \"%1\"").arg(className);
    return nullptr;
}

QLayout* SkinUiLoader::createLayout(const QString& className, QObject* parent, const QString& name)
{
    // LoadFile let only known classes through; the skin may write them in any case.
    return QUiLoader::createLayout(m_qtLayouts.value(className.toLower(), className), parent, name);
}

void SkinUiLoader::SetDeferredParts(SkinParts* parts)
{
    m_deferred = parts;
    m_holder.reset();
}

QWidget* SkinUiLoader::Hold(const ControlFactory::Creator& creator, QWidget* panel)
{
    if (!m_holder)
        m_holder = std::make_shared<QWidget>();
    QWidget* button = creator(m_holder.get());
    if (!button)
        return nullptr;
    if (m_deferred->empty() || m_deferred->back().panel != panel || m_deferred->back().held.size() >= kHeldPerPart) {
        SkinPart group;
        group.panel = panel;
        group.holder = m_holder;
        m_deferred->push_back(std::move(group));
    }
    m_deferred->back().held.emplace_back(button);
    return button;
}

QWidget* SkinUiLoader::LoadSubLayout(const QString& layoutFile, QWidget* parent)
{
    // A loader of its own: the builder of this one is in the middle of a tree.
    SkinUiLoader nested(m_skinFolder, m_factory, m_chain);
    QWidget* root = nested.LoadLayout(layoutFile, parent);
    if (!nested.LastError().isEmpty())
        m_error = nested.LastError();
    return root;
}
