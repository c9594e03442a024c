#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The whole content of the regular file at path when it holds at most
// maxBytes; nothing when it is missing, larger, unreadable, or a folder, pipe
// or device (ReadFileChecked, for Qt's types).
std::optional<QByteArray> ReadAtMost(const QString& path, qint64 maxBytes);
