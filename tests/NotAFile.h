#pragma once

// What a user's file may be instead of a file: a pipe, a link to /dev/zero,
// a file far too large (sparse: it costs no disk), a folder, or nothing. Each
// made at a path, and a description of what is there to show afterwards that
// it was left as it was.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

enum class NotAFile { Pipe, ZeroLink, TooLarge, Folder, Missing };

struct NotAFileCase {
    const char* what;
    NotAFile kind;
};

inline constexpr NotAFileCase kNotAFileCases[] = {
    {"a pipe", NotAFile::Pipe},          {"a link to /dev/zero", NotAFile::ZeroLink},
    {"too large", NotAFile::TooLarge},   {"a folder", NotAFile::Folder},
    {"missing", NotAFile::Missing},
};

// Makes kind at path; tooLarge is the size of the large file.
inline void MakeNotAFile(const std::filesystem::path& path, NotAFile kind, uintmax_t tooLarge)
{
    switch (kind) {
    case NotAFile::Pipe: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
    case NotAFile::ZeroLink: std::filesystem::create_symlink("/dev/zero", path); break;
    case NotAFile::TooLarge: {
        std::ofstream(path) << "{";
        std::filesystem::resize_file(path, tooLarge);
        break;
    }
    case NotAFile::Folder:
        std::filesystem::create_directory(path);
        std::ofstream(path / "inside") << "kept";
        break;
    case NotAFile::Missing: break;
    }
}

// "pipe", "link to /dev/zero", "file of N bytes", "folder of N entries" or "nothing".
inline std::string WhatIsAt(const std::filesystem::path& path)
{
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, ec);
    switch (status.type()) {
    case std::filesystem::file_type::fifo: return "pipe";
    case std::filesystem::file_type::symlink: return "link to " + std::filesystem::read_symlink(path, ec).string();
    case std::filesystem::file_type::regular:
        return "file of " + std::to_string(std::filesystem::file_size(path, ec)) + " bytes";
    case std::filesystem::file_type::directory:
        return "folder of "
            + std::to_string(std::distance(std::filesystem::directory_iterator(path, ec), {})) + " entries";
    case std::filesystem::file_type::not_found: return "nothing";
    default: return "something else";
    }
}
