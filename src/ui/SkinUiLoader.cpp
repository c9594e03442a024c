#include "ui/SkinUiLoader.h"

#include "ui/BoundedRead.h"
#include "ui/LabelPicture.h"
#include "ui/ResourceIndex.h"
#include "ui/SkinPath.h"
#include "ui/UiLayoutCheck.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QWidget>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

// A picture a label of a layout scales to its size: the label's name, the
// file (relative to the layout's folder, as the builder reads it) and where
// its "pixmap" property stands in the layout's text.
struct ScaledPicture {
    QString label;
    QString file;
    qint64 begin = 0;
    qint64 end = 0;
};

QList<ScaledPicture> ScaledPictures(const QString& text, const QDir& folder)
{
    struct Open {
        QString name;
        ScaledPicture picture;
        bool scaled = false;
    };
    QList<ScaledPicture> pictures;
    QList<Open> widgets;
    QXmlStreamReader xml(text);
    QString property;
    qint64 propertyBegin = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (xml.name() == u"widget") {
                widgets.append({xml.attributes().value(QLatin1String("name")).toString(), {}, false});
            } else if (xml.name() == u"property") {
                property = xml.attributes().value(QLatin1String("name")).toString();
                // The offset stands just past the start tag.
                propertyBegin = text.lastIndexOf(u'<', xml.characterOffset() - 1);
            } else if (xml.name() == u"pixmap" && property == u"pixmap" && !widgets.isEmpty()) {
                widgets.last().picture.file = xml.readElementText().trimmed();
                widgets.last().picture.begin = propertyBegin;
            } else if (xml.name() == u"bool" && property == u"scaledContents" && !widgets.isEmpty()) {
                widgets.last().scaled = xml.readElementText().trimmed() == u"true";
            }
            break;
        case QXmlStreamReader::EndElement:
            if (xml.name() == u"property") {
                if (property == u"pixmap" && !widgets.isEmpty() && widgets.last().picture.begin == propertyBegin)
                    widgets.last().picture.end = xml.characterOffset();
                property.clear();
            } else if (xml.name() == u"widget" && !widgets.isEmpty()) {
                Open widget = widgets.takeLast();
                if (widget.scaled && !widget.picture.file.isEmpty() && widget.picture.end > widget.picture.begin) {
                    widget.picture.label = widget.name;
                    widget.picture.file = QDir::cleanPath(folder.filePath(widget.picture.file));
                    pictures.append(widget.picture);
                }
            }
            break;
        default: break;
        }
    }
    if (xml.hasError())
        return {};
    std::sort(pictures.begin(), pictures.end(),
              [](const ScaledPicture& a, const ScaledPicture& b) { return a.begin < b.begin; });
    return pictures;
}

// The layout without the pictures' properties: the builder would decode each
// at the file's full size and keep it in the pixmap cache.
QByteArray WithoutPictures(const QString& text, const QList<ScaledPicture>& pictures)
{
    QString out;
    out.reserve(text.size());
    qint64 at = 0;
    for (const ScaledPicture& picture : pictures) {
        out += QStringView(text).mid(at, picture.begin - at);
        at = picture.end;
    }
    out += QStringView(text).mid(at);
    return out.toUtf8();
}

// Each picture taken out goes to its label: at the size the label draws it
// when it can (LabelPicture), else whole as the builder gives it.
void GivePictures(QWidget* root, const QList<ScaledPicture>& pictures)
{
    QList<QLabel*> labels = root->findChildren<QLabel*>();
    if (auto* label = qobject_cast<QLabel*>(root))
        labels.prepend(label);
    for (const ScaledPicture& picture : pictures) {
        for (QLabel* label : std::as_const(labels)) {
            // A sub-layout's label of the same name has its picture from its own loader.
            if (label->objectName() != picture.label || !label->pixmap().isNull() ||
                label->findChild<LabelPicture*>(QString(), Qt::FindDirectChildrenOnly))
                continue;
            if (!LabelPicture::Attach(label, picture.file))
                label->setPixmap(QPixmap(picture.file));
            break;
        }
    }
}

} // namespace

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
    // Only a layout with such pictures is rewritten.
    QList<ScaledPicture> pictures;
    if (bytes->contains("scaledContents")) {
        const QString text = QString::fromUtf8(*bytes);
        pictures = ScaledPictures(text, QFileInfo(path).dir());
        if (!pictures.isEmpty())
            *bytes = WithoutPictures(text, pictures);
    }
    QBuffer buffer(&*bytes);
    buffer.open(QIODevice::ReadOnly);
    setWorkingDirectory(QFileInfo(path).dir());

    m_chain.append(canonical);
    QWidget* root = load(&buffer, parent);
    m_chain.removeLast();
    if (root && !pictures.isEmpty())
        GivePictures(root, pictures);
    if (!root && m_error.isEmpty())
        m_error = QStringLiteral("layout %1 cannot be built: %2").arg(path, errorString());
    return root;
}

QWidget* SkinUiLoader::createWidget(const QString& className, QWidget* parent, const QString& name)
{
    if (const ControlFactory::Creator* creator = m_factory.FindCreator(className))
        return (*creator)(parent);
    if (const std::optional<QString> layout = m_factory.SubLayout(className)) {
        if (m_deferred) {
            auto* standIn = new QWidget(parent);
            m_deferred->push_back({standIn, *layout});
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

QWidget* SkinUiLoader::LoadSubLayout(const QString& layoutFile, QWidget* parent)
{
    // A loader of its own: the builder of this one is in the middle of a tree.
    SkinUiLoader nested(m_skinFolder, m_factory, m_chain);
    QWidget* root = nested.LoadLayout(layoutFile, parent);
    if (!nested.LastError().isEmpty())
        m_error = nested.LastError();
    return root;
}
