#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The program's entry in the desktop's autostart folder: a desktop entry file
// that starts the program at login (it then starts hidden, as at every start).
class AutostartEntry {
public:
    // The entry file; default: <AutostartFolder>/<desktop id>.desktop.
    explicit AutostartEntry(std::filesystem::path file = DefaultFile());

    static std::filesystem::path DefaultFile();

    const std::filesystem::path& File() const { return m_file; }
    bool Enabled() const;
    // Writes the entry that starts `program` (an absolute path); false when the
    // path cannot stand in an entry (see EntryText) or the file could not be written.
    bool Enable(const std::filesystem::path& program) const;
    // Removes the entry; false when it is still there afterwards.
    bool Disable() const;

    // The text of the entry for `program`; nullopt for a path that is not
    // UTF-8 or holds a control character (a line break, a tab, an escape...).
    static std::optional<std::string> EntryText(const std::filesystem::path& program);

private:
    std::filesystem::path m_file;
};
