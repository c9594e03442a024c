#include "shell/BackgroundPicture.h"

#include "platform/UniqueFd.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BackgroundPicture {
namespace {

// Reads the whole file into bytes, at most kMaxFileBytes (a file may grow
// after its size was taken).
Problem ReadAll(int fd, QByteArray& bytes)
{
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Problem::Unopened;
        if (n == 0)
            return Problem::None;
        if (bytes.size() + n > kMaxFileBytes)
            return Problem::FileTooBig;
        bytes.append(chunk, n);
    }
}

// Whether bytes hold a picture of an allowed size; measured, not decoded.
Problem Measure(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid())
        return Problem::Unreadable;
    if (size.width() > kMaxSide || size.height() > kMaxSide ||
        static_cast<qint64>(size.width()) * size.height() > kMaxPixels)
        return Problem::TooBig;
    return Problem::None;
}

} // namespace

Result Read(const QString& file)
{
    Result result;
    // Non-blocking: opening a FIFO must not wait for a writer; the type is
    // checked on the open file, so it cannot change in between.
    const UniqueFd fd(::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat status {};
    if (!fd || ::fstat(fd.Get(), &status) != 0) {
        result.problem = Problem::Unopened;
        return result;
    }
    if (!S_ISREG(status.st_mode)) {
        result.problem = Problem::NotAFile;
        return result;
    }
    if (status.st_size > kMaxFileBytes) {
        result.problem = Problem::FileTooBig;
        return result;
    }
    // A regular file reads with O_NONBLOCK as without it.
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(status.st_size));
    result.problem = ReadAll(fd.Get(), bytes);
    if (result.problem == Problem::None)
        result.problem = Measure(bytes);
    if (result.problem == Problem::None)
        result.bytes = std::move(bytes);
    return result;
}

QImage Decode(const QByteArray& bytes, QSize size)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    reader.setScaledSize(size);
    const QImage image = reader.read();
    // In a format the window's paint copies as it is: any other is converted
    // row by row at every paint.
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

Result Load(const QString& file, QSize size)
{
    Result result = Read(file);
    if (result.problem != Problem::None || size.isEmpty())
        return result;
    result.image = Decode(result.bytes, size);
    if (result.image.isNull()) {
        result.problem = Problem::Unreadable;
        result.bytes.clear();
    }
    return result;
}

} // namespace BackgroundPicture
