#include "ui/LanguageTextTable.h"

#include "ui/BoundedRead.h"
#include "ui/SkinPath.h"

#include <QByteArray>
#include <QXmlStreamReader>

namespace {

const QString kRootElement = QStringLiteral("Language");
const QString kTextElement = QStringLiteral("Text");
const QString kKeyAttribute = QStringLiteral("key");

} // namespace

bool LanguageTextTable::Load(const QString& path)
{
    m_texts.clear();
    const std::optional<QByteArray> bytes = ReadAtMost(path, kMaxFileBytes);
    return bytes && LoadFromBytes(*bytes);
}

bool LanguageTextTable::LoadFromSkin(const QString& skinFolder, QStringView fileName)
{
    const std::optional<QString> path = SkinPath::Resolve(skinFolder, fileName);
    if (!path) {
        m_texts.clear();
        return false;
    }
    return Load(*path);
}

bool LanguageTextTable::LoadFromBytes(const QByteArray& bytes)
{
    m_texts.clear();
    QHash<QString, QString> texts;
    QXmlStreamReader xml(bytes);
    if (!xml.readNextStartElement() || xml.name() != kRootElement)
        return false;
    while (xml.readNextStartElement()) {
        if (xml.name() != kTextElement) {
            xml.skipCurrentElement();
            continue;
        }
        const QString key = xml.attributes().value(kKeyAttribute).toString();
        // Nested markup inside a text is an error, not silently dropped.
        const QString text = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (xml.hasError())
            break;
        // The first entry of a key wins; a later duplicate is a slip in the file.
        if (!key.isEmpty() && !texts.contains(key))
            texts.insert(key, text);
    }
    // Anything after the root element must be well formed too.
    while (!xml.atEnd() && !xml.hasError())
        xml.readNext();
    if (xml.hasError())
        return false;
    m_texts = std::move(texts);
    return true;
}

QString LanguageTextTable::Text(const QString& key) const
{
    return m_texts.value(key, key);
}

bool LanguageTextTable::Contains(const QString& key) const
{
    return m_texts.contains(key);
}

QStringList LanguageTextTable::Keys() const
{
    return m_texts.keys();
}
