/*
 * Finds the program's shipped folders from the executable's own location, preferring a folder
 * beside the executable over the installed layout.
 */
#include "platform/ProgramFiles.h"

#include <system_error>

namespace ProgramFiles {

std::filesystem::path ExecutableFolder()
{
    std::error_code ec;
    // The /proc/self/exe link names the running binary. Without it, the working folder is used,
    // and "." if even that fails.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec)
        return self.parent_path();
    auto working = std::filesystem::current_path(ec);
    return ec ? std::filesystem::path(".") : working;
}

std::filesystem::path Locate(const std::filesystem::path& executableFolder, std::string_view name,
    const std::filesystem::path& installedFromBin)
{
    const auto beside = executableFolder / name;
    std::error_code ec;
    if (std::filesystem::is_directory(beside, ec))
        return beside;
    auto installed = (executableFolder / installedFromBin / name).lexically_normal();
    if (std::filesystem::is_directory(installed, ec))
        return installed;
    // When neither folder exists, the path beside the executable is still returned, so callers
    // have a concrete path to report.
    return beside;
}

std::filesystem::path DataFolder(std::string_view name)
{
    return Locate(ExecutableFolder(), name, GD_DATA_FROM_BIN);
}

std::filesystem::path LibraryFolder(std::string_view name)
{
    return Locate(ExecutableFolder(), name, GD_LIBRARY_FROM_BIN);
}

} // namespace ProgramFiles
