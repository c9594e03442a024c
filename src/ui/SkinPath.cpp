#include "ui/SkinPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include <sys/stat.h>

namespace SkinPath {

namespace {

bool IsInside(const QString& canonicalFolder, const QString& canonicalPath)
{
    return canonicalPath == canonicalFolder || canonicalPath.startsWith(canonicalFolder + u'/');
}

// The canonical form of path's deepest existing ancestor (or path itself),
// with the parts that do not exist yet appended unchanged; nothing when the
// path cannot be judged. Existence is asked with lstat: a symbolic link whose
// target is missing exists, and since it cannot be resolved it is refused
// (it would lead wherever its target later appears); so is a link loop.
std::optional<QString> CanonicalOfExisting(const QString& path)
{
    QString existing = path;
    QString rest;
    struct stat info {};
    while (::lstat(QFile::encodeName(existing).constData(), &info) != 0) {
        const bool missing = errno == ENOENT;
        const qsizetype slash = existing.lastIndexOf(u'/');
        if (!missing || slash <= 0)
            return std::nullopt;
        rest = existing.mid(slash) + rest;
        existing.truncate(slash);
    }
    // realpath fails on a link whose target is missing or that loops.
    const std::unique_ptr<char, decltype(&std::free)> canonical(
        ::realpath(QFile::encodeName(existing).constData(), nullptr), &std::free);
    if (!canonical)
        return std::nullopt;
    return QFile::decodeName(canonical.get()) + rest;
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
    const std::optional<QString> canonical = CanonicalOfExisting(full);
    if (!canonical || !IsInside(folder, *canonical))
        return std::nullopt;
    return full;
}

} // namespace SkinPath
