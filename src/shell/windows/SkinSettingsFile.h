#pragma once

#include <QString>

#include <filesystem>
#include <optional>

// "main.ini" in the application data folder: the background chosen last,
// section "SKINIMAGE" with "FLAGS" ("1" a built-in image, "0" after a reset)
// and "IMAGE". A failed write goes to FileNotices, which tells the user.
class SkinSettingsFile {
public:
    struct Choice {
        int flags = 0;
        QString image;
    };

    // appDataRoot empty: the user's application data folder.
    explicit SkinSettingsFile(std::filesystem::path appDataRoot = {});

    // False when the file could not be written.
    bool Write(int flags, const QString& image) const;
    // The choice written last; nothing when the file is not a regular file (of
    // at most 64 kB) or holds no image. Such a file is not written over either.
    std::optional<Choice> Read() const;
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};
