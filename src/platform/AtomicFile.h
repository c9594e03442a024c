#pragma once

#include <filesystem>
#include <string_view>

// Replaces the file at `path` with `data`: the bytes go to a temporary file in
// the same folder, are flushed to disk, and the temporary file is renamed over
// the old one (keeping the old file's permissions; a new file is the user's
// alone, 0600), so a crash or a full disk
// mid-write leaves either the old or the new content. False when any step
// failed; the old file is then untouched and no temporary file is left.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view data);

// WriteFileAtomically with the reason: 0 when the file was replaced, else the
// errno of the step that failed (creating the temporary file, writing it,
// flushing or closing it, renaming it over the old file, flushing the folder).
int ReplaceFileContents(const std::filesystem::path& path, std::string_view data);

// WriteFileAtomically after creating the folder when it is missing.
bool WriteFileAtomicallyCreatingFolder(const std::filesystem::path& path, std::string_view data);
