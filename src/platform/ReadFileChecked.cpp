#include "platform/ReadFileChecked.h"

#include "platform/UniqueFd.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int NotARegularFile(const struct stat& info) { return S_ISDIR(info.st_mode) ? EISDIR : EINVAL; }

} // namespace

FileReadResult ReadFileChecked(const std::filesystem::path& path, size_t maxBytes)
{
    FileReadResult result;
    // Looked at before it is opened: opening a device or a pipe can itself
    // have effects (or, without O_NONBLOCK, wait).
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        result.error = errno != 0 ? errno : EIO;
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.error = NotARegularFile(info);
        return result;
    }
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd) {
        result.error = errno != 0 ? errno : EIO;
        return result;
    }
    // What was opened, in case the name was given to something else meanwhile.
    if (::fstat(fd.Get(), &info) != 0) {
        result.error = errno;
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.error = NotARegularFile(info);
        return result;
    }
    if (static_cast<uintmax_t>(info.st_size) > maxBytes) {
        result.tooLarge = true;
        return result;
    }
    std::string text(static_cast<size_t>(info.st_size), '\0');
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::read(fd.Get(), text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // Shorter than it said: changed while being read.
            result.error = n < 0 ? errno : EIO;
            return result;
        }
        done += static_cast<size_t>(n);
    }
    result.text = std::move(text);
    return result;
}
