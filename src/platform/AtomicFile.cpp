/*
 * Writes a file's new content through a uniquely named temporary file beside it. CreateTempBeside
 * makes that file with O_EXCL and the old file's mode; WriteAll and fsync put the bytes on disk;
 * rename swaps it in; SyncFolder flushes the folder so the rename persists. ReplaceFileContents
 * runs these steps in that order and returns the first errno, which both bool wrappers test for 0.
 */
#include "platform/AtomicFile.h"

#include "platform/UniqueFd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <system_error>

namespace {

bool WriteAll(int fd, std::string_view bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A zero-byte write would loop forever, so it is reported as EIO and the caller always
            // finds a nonzero errno.
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// 0, or the errno of a flush of the folder that failed. Some file systems
// cannot flush a folder at all (EINVAL); the rename is then as safe as it gets.
int SyncFolder(const std::filesystem::path& folder)
{
    // An empty folder means the current one; a folder that cannot be opened is not counted as a
    // failure.
    UniqueFd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir)
        return 0;
    if (::fsync(dir.Get()) != 0 && errno != EINVAL && errno != EROFS)
        return errno;
    return 0;
}

// A new file in the target's folder, the user's alone (0600, less the umask),
// or with the old file's permissions when it exists.
UniqueFd CreateTempBeside(const std::filesystem::path& path, std::string& temp)
{
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, ".%d.%u.%08x", static_cast<int>(::getpid()), counter++, random());
        temp = (path.parent_path() / ("." + path.filename().string() + suffix)).string();
        // O_EXCL never opens an existing file. A name clash tries a new name, up to 16 times, and
        // any other error ends with errno set.
        UniqueFd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR));
        if (!fd) {
            if (errno == EEXIST)
                continue;
            return {};
        }
        struct stat old {};
        // Only a regular old file lends its mode, and a failed fchmod keeps the new file's own
        // mode.
        if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
            ::fchmod(fd.Get(), old.st_mode & 07777);
        return fd;
    }
    return {};
}

} // namespace

int ReplaceFileContents(const std::filesystem::path& path, std::string_view data)
{
    // A path ending in a separator names no file.
    if (path.filename().empty())
        return EISDIR;
    std::string temp;
    UniqueFd fd = CreateTempBeside(path, temp);
    if (!fd)
        return errno != 0 ? errno : EIO;
    int error = 0;
    if (!WriteAll(fd.Get(), data) || ::fsync(fd.Get()) != 0)
        error = errno;
    // Release hands the descriptor to close so UniqueFd does not close it again; a close error
    // counts only when nothing failed before it.
    if (::close(fd.Release()) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        return error;
    }
    // After a successful rename, a failed folder flush still returns its errno, even though the
    // new content is already in place.
    return SyncFolder(path.parent_path());
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view data)
{
    return ReplaceFileContents(path, data) == 0;
}

bool WriteFileAtomicallyCreatingFolder(const std::filesystem::path& path, std::string_view data)
{
    std::error_code ec;
    if (!path.parent_path().empty())
        std::filesystem::create_directories(path.parent_path(), ec);
    return WriteFileAtomically(path, data);
}
