#pragma once

#include <QString>

#include <filesystem>

// "main.ini" in the application data folder: the background chosen last,
// section "SKINIMAGE" with "FLAGS" ("1" a built-in image, "0" after a reset)
// and "IMAGE". Written only; a failed write is ignored.
class SkinSettingsFile {
public:
    // appDataRoot empty: the user's application data folder.
    explicit SkinSettingsFile(std::filesystem::path appDataRoot = {});

    void Write(int flags, const QString& image) const;
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};
