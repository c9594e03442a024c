#pragma once

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <string>

// What a read of a whole file came to: its bytes, or why there are none.
struct FileReadResult {
    std::string text;
    int error = 0;          // errno when the file could not be opened or read; EISDIR or EINVAL when not a file
    bool tooLarge = false;  // larger than the limit: not read
    bool Ok() const { return error == 0 && !tooLarge; }
    bool Missing() const { return error == ENOENT; }
    // There, but a folder, a pipe, a device or a socket rather than a file.
    bool NotAFile() const { return error == EISDIR || error == EINVAL; }
};

// The bytes of a regular file (a link to one counts) of at most maxBytes.
// Anything else is not read at all: a pipe would wait for a writer for ever
// and a device such as /dev/zero never ends; a larger file is refused by its
// size, not read.
FileReadResult ReadFileChecked(const std::filesystem::path& path, size_t maxBytes);
