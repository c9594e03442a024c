/*
 * Finds the folder that holds downloaded installers and builds installer paths inside it, creating
 * that folder for the current user alone. InstallerFolder creates the cache folder, then has
 * MakePrivate create and check UpdateData inside it. LocalInstallerPath appends a file name only
 * after both the name check and the folder check pass.
 */
#include "update/UpdatePaths.h"

#include "platform/PlainFileName.h"
#include "platform/UserFolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace {

// The folder exists as a real folder of this user that no one else may enter.
bool MakePrivate(const std::filesystem::path& folder)
{
    if (::mkdir(folder.c_str(), S_IRWXU) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    // lstat does not follow links, so a symbolic link named UpdateData fails the folder test even
    // when it points at a folder.
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    return (info.st_mode & (S_IRWXG | S_IRWXO)) == 0 || ::chmod(folder.c_str(), S_IRWXU) == 0;
}

} // namespace

std::filesystem::path UpdatePaths::DefaultDataFolder() { return UserFolders::AppDataRoot(); }

std::filesystem::path UpdatePaths::InstallerFolder()
{
    const std::filesystem::path cache = UserFolders::CacheFolder();
    std::error_code ec;
    std::filesystem::create_directories(cache, ec);
    const auto folder = cache / "UpdateData";
    return MakePrivate(folder) ? folder : std::filesystem::path();
}

std::filesystem::path UpdatePaths::LocalInstallerPath(std::string_view name)
{
    if (!IsPlainFileName(name))
        return {};
    const std::filesystem::path folder = InstallerFolder();
    if (folder.empty())
        return {};
    return folder / (std::string(name) + ".exe");
}
