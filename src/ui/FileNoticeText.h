#pragma once

#include <QString>

#include <filesystem>

// The words the GUI uses for a file that could not be written or read.
namespace FileNoticeText {

// Why, from the errno of the step that failed (or FileNotice::kDamagedFile),
// in the active language: "the folder is read-only", "the disk is full", ...
// An errno without words of its own gives the system's text.
QString Reason(int error);

// The file's path as the user reads it.
QString PathText(const std::filesystem::path& file);

} // namespace FileNoticeText
