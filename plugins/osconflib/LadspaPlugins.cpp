/*
 * Find walks a colon-separated folder list, which is either the search path given or the built-in
 * system folders. It returns the first absolute folder that holds a regular file with that name.
 * FromEnvironment only decides which list is used.
 */
#include "LadspaPlugins.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace {

constexpr std::string_view kSystemFolders = "/usr/lib/ladspa:/usr/local/lib/ladspa:/usr/lib64/ladspa";

} // namespace

// Only nullopt falls back to the system folders. A given empty string, like an empty LADSPA_PATH,
// searches nothing and finds nothing.
LadspaPlugins::LadspaPlugins(std::optional<std::string> searchPath) : m_searchPath(std::move(searchPath)) {}

LadspaPlugins LadspaPlugins::FromEnvironment()
{
    const char* path = std::getenv("LADSPA_PATH");
    return LadspaPlugins(path ? std::optional<std::string>(path) : std::nullopt);
}

std::optional<std::filesystem::path> LadspaPlugins::Find(const std::string& name) const
{
    // A name is a file name, never a path.
    if (name.empty() || name.find('/') != std::string::npos)
        return std::nullopt;
    const std::string_view folders = m_searchPath ? std::string_view(*m_searchPath) : kSystemFolders;
    size_t start = 0;
    // The `<=` is needed so the part after the last colon is read. For "/a:/b" the loop takes
    // "/a", then, with no colon left, "/b" (end 5), and stops at start 6.
    while (start <= folders.size()) {
        const size_t end = std::min(folders.find(':', start), folders.size());
        const std::string_view folder = folders.substr(start, end - start);
        start = end + 1;
        // Only absolute folders: a relative one would depend on the program's working folder.
        if (folder.empty() || folder.front() != '/')
            continue;
        const std::filesystem::path file = std::filesystem::path(folder) / name;
        std::error_code error;
        // With the error_code, an unreadable folder counts as not found instead of throwing, and
        // the search goes on.
        if (std::filesystem::is_regular_file(file, error))
            return file;
    }
    return std::nullopt;
}
