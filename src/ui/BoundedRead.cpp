/*
 * Hands the bounded read to ReadFileChecked, converting Qt's path and size to standard types and
 * the text back.
 */
#include "ui/BoundedRead.h"

#include "platform/ReadFileChecked.h"

#include <QFile>

std::optional<QByteArray> ReadAtMost(const QString& path, qint64 maxBytes)
{
    if (path.isEmpty() || maxBytes < 0)
        return std::nullopt;
    // The path in the encoding the file system expects.
    const QByteArray name = QFile::encodeName(path);
    FileReadResult read = ReadFileChecked(std::filesystem::path(name.toStdString()), static_cast<size_t>(maxBytes));
    if (!read.Ok())
        return std::nullopt;
    return QByteArray::fromStdString(read.text);
}
