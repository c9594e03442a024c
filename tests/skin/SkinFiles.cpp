/*
 * Collects language keys from the skin's layout XML, from Language.config and from string literals
 * in the source, all under a root fixed at build time by GD_SOURCE_ROOT. MissingKeys then compares
 * any such set with a LanguageTextTable. The layout and Language.config readers report through ok
 * whether the file was read whole, so a test can tell an unreadable file from one with no keys.
 */
#include "skin/SkinFiles.h"

#include "ui/LanguageTextTable.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace SkinFiles {

namespace {

// Literals of these shapes are control names or file members, not keys.
const QSet<QString> kNotKeys = {
    QStringLiteral("MessageText"),   // the message box's text label
    QStringLiteral("Language_text"), // member of "Language.config"
    QStringLiteral("star_stop_text"), // the macro recorder's state label
};

} // namespace

QString SourceRoot()
{
    return QString::fromUtf8(GD_SOURCE_ROOT);
}

QString SkinFolder()
{
    return SourceRoot() + QStringLiteral("/skin");
}

QStringList LayoutFiles()
{
    QStringList files;
    const QDir skin(SkinFolder());
    // Paths are made relative to the skin folder, so ".../skin/XML/MainWnd.xml" becomes
    // "XML/MainWnd.xml". The sort gives a fixed order whatever order the iterator yields.
    QDirIterator it(SkinFolder() + QStringLiteral("/XML"), {QStringLiteral("*.xml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(skin.relativeFilePath(it.next()));
    files.sort();
    return files;
}

QSet<QString> LayoutKeys(const QString& path, bool* ok)
{
    QSet<QString> keys;
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    if (!*ok)
        return keys;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != QStringLiteral("property"))
            continue;
        const QStringView name = xml.attributes().value(QStringLiteral("name"));
        if (name != QStringLiteral("resourcetext") && name != QStringLiteral("resourcetooltip"))
            continue;
        // readNextStartElement moves to the property's first child element, and its text counts as
        // a key only when that element is "string".
        if (xml.readNextStartElement() && xml.name() == QStringLiteral("string")) {
            const QString key = xml.readElementText();
            if (!key.isEmpty())
                keys.insert(key);
        }
    }
    *ok = !xml.hasError();
    // Any XML error discards the keys read so far, so a broken layout gives an empty set with ok
    // false.
    return *ok ? keys : QSet<QString>();
}

QSet<QString> LanguageConfigKeys(const QString& path, bool* ok)
{
    QSet<QString> keys;
    QFile file(path);
    *ok = false;
    if (!file.open(QIODevice::ReadOnly))
        return keys;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    // Text that is not valid JSON gives an empty document, hence no entries and ok false.
    const QJsonArray entries = document.object().value(QStringLiteral("Language")).toArray();
    // An entry without a string "Language_text" adds an empty string, which makes ok false below.
    for (const QJsonValue& entry : entries)
        keys.insert(entry.toObject().value(QStringLiteral("Language_text")).toString());
    *ok = !entries.isEmpty() && !keys.contains(QString());
    return keys;
}

bool LooksLikeKey(const QString& literal)
{
    // "message_text_16" fits the first form and "UpdateIsLastText" the third. "message_text_"
    // lacks the digits, "Text" is too short for the third form, and "%1_text" has characters no
    // form allows. kNotKeys then removes literals that fit a form but are not keys.
    static const QRegularExpression kShapes(QStringLiteral(
        "^(message_text_[0-9]+|[A-Za-z0-9]+(_[A-Za-z0-9]+)*_text|[A-Z][A-Za-z0-9]+Text|Phone_type_[a-z_]+)$"));
    return !kNotKeys.contains(literal) && kShapes.match(literal).hasMatch();
}

QSet<QString> CodeKeys(const QString& folder)
{
    // Matches the text between two double quotes on one line with no backslash inside. Files that
    // cannot be opened are skipped.
    static const QRegularExpression kLiteral(QStringLiteral("\"([^\"\\\\\\n]*)\""));
    QSet<QString> keys;
    QDirIterator it(folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch& match : kLiteral.globalMatch(text)) {
            const QString literal = match.captured(1);
            if (LooksLikeKey(literal))
                keys.insert(literal);
        }
    }
    return keys;
}

QStringList MissingKeys(const QSet<QString>& used, const LanguageTextTable& table)
{
    QStringList missing;
    for (const QString& key : used)
        if (!table.Contains(key))
            missing.append(key);
    // Sorted so a failure lists the same keys in the same order each run, whatever the set's
    // iteration order.
    missing.sort();
    return missing;
}

} // namespace SkinFiles
