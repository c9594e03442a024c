#pragma once

#include <QByteArray>
#include <QFile>

#include <optional>

// The whole content of an open file when it holds at most maxBytes; nothing
// when it is larger. At most maxBytes + 1 bytes are read, so a file that grows
// (or a device file that reports size 0) cannot make the read unbounded.
std::optional<QByteArray> ReadAtMost(QFile& file, qint64 maxBytes);
