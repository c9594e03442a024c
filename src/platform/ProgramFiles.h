#pragma once

#include <filesystem>
#include <string_view>

// The files the program ships ("DefaultData", "skin", "Font", "SDK"). Each is
// looked for beside the running executable first (a build folder keeps
// working), then in the installed layout relative to it:
// <bin>/../share/gaming-device/ for data, <bin>/../lib/gaming-device/ for
// libraries. No absolute install prefix is assumed.
namespace ProgramFiles {

// The folder of the running executable (the working folder when unknown).
std::filesystem::path ExecutableFolder();

// A data folder such as "DefaultData", "skin" or "Font".
std::filesystem::path DataFolder(std::string_view name);

// A library folder such as "SDK".
std::filesystem::path LibraryFolder(std::string_view name);

// <executableFolder>/<name> when it exists, else
// <executableFolder>/<installedFromBin>/<name> when that exists, else the first.
std::filesystem::path Locate(const std::filesystem::path& executableFolder, std::string_view name,
    const std::filesystem::path& installedFromBin);

} // namespace ProgramFiles
