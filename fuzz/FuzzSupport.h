#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// Pieces the fuzz targets share.
namespace fuzz {

// The input as text.
inline std::string_view Text(const uint8_t* data, size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// The input split at its first (parts - 1) NUL bytes: one input can stand for
// several files (a list and the file it names). Missing parts are empty.
inline std::vector<std::string_view> Parts(const uint8_t* data, size_t size, size_t parts)
{
    std::vector<std::string_view> out;
    std::string_view rest = Text(data, size);
    while (out.size() + 1 < parts) {
        const size_t nul = rest.find('\0');
        if (nul == std::string_view::npos)
            break;
        out.push_back(rest.substr(0, nul));
        rest.remove_prefix(nul + 1);
    }
    out.push_back(rest);
    out.resize(parts);
    return out;
}

// A folder of the process for the targets that read files: on the memory file
// system when there is one, removed at exit.
class ScratchFolder {
public:
    static const std::filesystem::path& Path()
    {
        static ScratchFolder folder;
        return folder.m_path;
    }

    // Empties the folder (a run may have left files behind).
    static void Clear()
    {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(Path(), ec))
            std::filesystem::remove_all(entry.path(), ec);
    }

private:
    ScratchFolder()
    {
        std::error_code ec;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path(ec);
        m_path = base / ("gd-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_path, ec);
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }

    std::filesystem::path m_path;
};

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A condition the code under test promises; its failure is a finding.
// (The place of the call comes from clang's builtins: its std::source_location
// needs a newer clang with this libstdc++.)
inline void Require(bool condition, const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    if (condition)
        return;
    std::fprintf(stderr, "%s:%d: a promise of the code under test does not hold\n", file, line);
    std::abort();
}

} // namespace fuzz
