#include "ui/SkinPath.h"

#include <QDir>
#include <QFileInfo>

namespace SkinPath {

namespace {

bool IsInside(const QString& canonicalFolder, const QString& canonicalPath)
{
    return canonicalPath == canonicalFolder || canonicalPath.startsWith(canonicalFolder + u'/');
}

// The canonical form of path's deepest existing ancestor (or path itself),
// with the parts that do not exist yet appended unchanged.
QString CanonicalOfExisting(const QString& path)
{
    QString existing = path;
    QString rest;
    while (!QFileInfo::exists(existing)) {
        const qsizetype slash = existing.lastIndexOf(u'/');
        if (slash <= 0)
            return path;
        rest = existing.mid(slash) + rest;
        existing.truncate(slash);
    }
    return QFileInfo(existing).canonicalFilePath() + rest;
}

} // namespace

std::optional<QString> Resolve(const QString& skinFolder, QStringView relative)
{
    if (relative.isEmpty() || relative.contains(QChar(u'\0')))
        return std::nullopt;
    QString name = relative.toString();
    name.replace(u'\\', u'/');
    if (QDir::isAbsolutePath(name))
        return std::nullopt;
    const QString cleaned = QDir::cleanPath(name);
    if (cleaned == u"." || cleaned == u".." || cleaned.startsWith(u"../"))
        return std::nullopt;

    const QString folder = QFileInfo(skinFolder).canonicalFilePath();
    if (folder.isEmpty())
        return std::nullopt;
    const QString full = folder + u'/' + cleaned;
    if (!IsInside(folder, CanonicalOfExisting(full)))
        return std::nullopt;
    return full;
}

} // namespace SkinPath
