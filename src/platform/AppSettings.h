#pragma once

#include <json/value.h>

#include <cstddef>
#include <filesystem>
#include <string>

// The program's own settings file, a JSON object under
// $XDG_CONFIG_HOME/Gaming device/ (default ~/.config). Keys the program does
// not know are kept when the file is written again.
class AppSettings {
public:
    static constexpr const char* kUpdateServer = "UpdateServer";
    static constexpr const char* kUpdateCaFile = "UpdateCaFile";
    static constexpr const char* kLanguage = "LANGUAGE";
    // Far above any settings the program writes.
    static constexpr size_t kMaxFileBytes = 1024 * 1024;

    // "<config home>/Gaming device/settings.json".
    static std::filesystem::path DefaultPath();

    explicit AppSettings(std::filesystem::path path = DefaultPath());

    // Reads the file; a missing file reads as no settings. Anything else that
    // is not a JSON object of at most kMaxFileBytes (unreadable, a folder, a
    // pipe or a device, too large) also reads as no settings but gives false,
    // so that it is not replaced.
    bool Load();
    // Writes every key atomically; false when the file could not be written.
    // The outcome goes to FileNotices, which tells the user of a failure.
    bool Save() const;
    // Tells the user (through FileNotices) that a save was left undone
    // because the file there does not read as settings (Load gave false).
    void ReportDamaged() const;

    const std::filesystem::path& Path() const { return m_path; }

    // The text of a key; empty when absent or not a text.
    std::string Text(const char* key) const;
    void SetText(const char* key, const std::string& value);
    void Remove(const char* key);
    // Any value of a key (null when absent), for keys that are not texts.
    const Json::Value& Value(const char* key) const;
    void SetValue(const char* key, Json::Value value);

    std::string UpdateServer() const { return Text(kUpdateServer); }
    std::string UpdateCaFile() const { return Text(kUpdateCaFile); }

private:
    std::filesystem::path m_path;
    Json::Value m_root{Json::objectValue};
};
