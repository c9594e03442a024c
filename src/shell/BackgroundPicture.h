#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Reads a picture for the main window's background from a file the user named.
// Only a regular file is opened (a FIFO or a device could block the reader),
// of at most kMaxFileBytes, decoded by its content, at most kMaxSide pixels a
// side and kMaxPixels in all, then fitted into a size. Runs on any thread.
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
    QImage image;  // null unless problem is None
    Problem problem = Problem::None;
};

// The picture in file, scaled down (keeping its shape) to fit fitInto when it
// is larger; fitInto empty: as it is.
Result Load(const QString& file, QSize fitInto);

} // namespace BackgroundPicture
