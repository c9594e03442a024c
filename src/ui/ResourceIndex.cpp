/*
 * Reads the skin's res.xml into two maps keyed by the lower-cased resource name, one to the file
 * relative to the skin and one to the name as written. Load parses into local maps and moves them
 * in only after the whole document is read without error, so a failed read leaves both empty.
 * FilePath resolves the stored relative file against the skin folder again at each lookup.
 */
#include "ui/ResourceIndex.h"

#include "ui/BoundedRead.h"
#include "ui/SkinPath.h"

#include <QXmlStreamReader>

namespace {

const QString kFileName = QStringLiteral("res.xml");
const QString kRootElement = QStringLiteral("Resources");
const QString kEntryElement = QStringLiteral("Resource");

} // namespace

bool ResourceIndex::Load(const QString& skinFolder)
{
    m_skinFolder = skinFolder;
    m_files.clear();
    m_names.clear();
    const std::optional<QByteArray> bytes = ReadAtMost(skinFolder + u'/' + kFileName, kMaxFileBytes);
    if (!bytes)
        return false;

    QHash<QString, QString> files;
    QHash<QString, QString> names;
    QXmlStreamReader xml(*bytes);
    if (!xml.readNextStartElement() || xml.name() != kRootElement)
        return false;
    while (xml.readNextStartElement()) {
        if (xml.name() == kEntryElement) {
            const QString name = xml.attributes().value(QStringLiteral("name")).toString();
            const QString relative = xml.attributes().value(QStringLiteral("file")).toString();
            const QString folded = name.toLower();
            // The first entry of a name wins regardless of case: "XML_MAIN" followed by "xml_main"
            // keeps only the first; an entry whose file does not resolve inside the skin folder is
            // dropped.
            if (!name.isEmpty() && !files.contains(folded) && SkinPath::Resolve(skinFolder, relative)) {
                files.insert(folded, relative);
                names.insert(folded, name);
            }
        }
        // Entries carry everything in attributes, so the rest of every element, a Resource
        // included, is skipped.
        xml.skipCurrentElement();
    }
    while (!xml.atEnd() && !xml.hasError())
        xml.readNext();
    if (xml.hasError())
        return false;
    m_files = std::move(files);
    m_names = std::move(names);
    return true;
}

std::optional<QString> ResourceIndex::FilePath(const QString& name) const
{
    const auto it = m_files.constFind(name.toLower());
    if (it == m_files.cend())
        return std::nullopt;
    return SkinPath::Resolve(m_skinFolder, *it);
}

QStringList ResourceIndex::Names() const
{
    return m_names.values();
}
