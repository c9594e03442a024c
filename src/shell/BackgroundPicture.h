#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Reads a picture for the main window's background from a file the user named.
// Only a regular file is opened (a FIFO or a device could block the reader),
// of at most kMaxFileBytes, holding a picture Qt reads by its content, at
// most kMaxSide pixels a side and kMaxPixels in all. The file is kept as read
// (compressed), and decoded at the size it is shown at. Runs on any thread.
namespace BackgroundPicture {

inline constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;
inline constexpr int kMaxSide = 8192;
inline constexpr qint64 kMaxPixels = 40'000'000;

enum class Problem {
    None,
    NotAFile,    // a folder, FIFO, device or socket
    Unopened,    // missing or not readable
    FileTooBig,  // more than kMaxFileBytes
    TooBig,      // more pixels than allowed
    Unreadable,  // no picture format Qt reads
};

struct Result {
    QByteArray bytes;  // the file's content; empty unless problem is None
    QImage image;      // decoded at the size asked for
    Problem problem = Problem::None;
};

// The file's content when it is a picture within the limits.
Result Read(const QString& file);
// The picture in bytes stretched to size, in a format painted by a plain copy;
// null when it cannot be decoded.
QImage Decode(const QByteArray& bytes, QSize size);
// Read, then Decode at size (size empty: not yet, the picture is not shown).
Result Load(const QString& file, QSize size);

} // namespace BackgroundPicture
