#include "shell/BackgroundPicture.h"

#include "platform/UniqueFd.h"

#include <QBuffer>
#include <QByteArray>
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

} // namespace

Result Load(const QString& file, QSize fitInto)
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
    if (const Problem problem = ReadAll(fd.Get(), bytes); problem != Problem::None) {
        result.problem = problem;
        return result;
    }

    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid()) {
        result.problem = Problem::Unreadable;
        return result;
    }
    if (size.width() > kMaxSide || size.height() > kMaxSide ||
        static_cast<qint64>(size.width()) * size.height() > kMaxPixels) {
        result.problem = Problem::TooBig;
        return result;
    }
    if (!fitInto.isEmpty() && (size.width() > fitInto.width() || size.height() > fitInto.height()))
        reader.setScaledSize(size.scaled(fitInto, Qt::KeepAspectRatio));
    result.image = reader.read();
    if (result.image.isNull())
        result.problem = Problem::Unreadable;
    return result;
}

} // namespace BackgroundPicture
