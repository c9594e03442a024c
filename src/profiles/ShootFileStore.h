#pragma once

#include <json/value.h>

#include <filesystem>
#include <string>
#include <string_view>

// What a recoil (".Shoot") file holds, as this program reads it: a JSON object
// whose "Events" array the mouse receives, whole bullets of six events as the
// editor writes them (a left click down and up, a horizontal and a vertical
// move, the two moves back to 0), each "Action" "down" or "up", each "Button"
// within a byte and each "Delay" within 16 bits (an integer, or decimal digits
// as text). Bad files are recognised here, before they replace a gun's file.
enum class ShootFileError {
    None,
    Unreadable,     // missing, empty, not a regular file
    TooLarge,       // more than kMaxFileBytes
    NotJson,        // not JSON, or JSON that is not an object
    NoEvents,       // no "Events" array
    TooManyEvents,  // more events than 30 bullets of six
    BadBullet,      // a bullet that is not one (badBullet says which)
};

struct ShootFileCheck {
    ShootFileError error = ShootFileError::None;
    Json::Value document;  // the file's object when error is None
    std::string text;      // the file's bytes when error is None
    int bullets = 0;       // whole bullets of the file when error is None
    int badBullet = -1;    // the first bullet that is not one (BadBullet), from 0
};

// A recoil file's text as a document; a plain function for the fuzzers.
ShootFileCheck ParseShootText(std::string_view text);

// The four recoil files of the mouse: "ShootData_" + gun + ".Shoot" in the
// mouse's data folder, each made from the factory copy of the same name in the
// default data folder when missing or not JSON. Files are replaced whole
// (a temporary file renamed over them); a failed copy leaves the old file.
class CShootFileStore {
public:
    static constexpr int kGunCount = 4;
    static constexpr int kBullets = 30;
    static constexpr int kEventsPerBullet = 6;
    static constexpr int kMaxEvents = kBullets * kEventsPerBullet;
    // Far beyond any recoil file: a larger one is not one.
    static constexpr size_t kMaxFileBytes = 1024 * 1024;

    CShootFileStore(std::filesystem::path dataFolder, std::filesystem::path defaultFolder);

    static std::string FileName(int gun);
    std::filesystem::path GunFile(int gun) const;
    std::filesystem::path FactoryFile(int gun) const;

    // Each gun whose file does not read as JSON gets its factory file.
    void Prepare();
    // The gun's file as a document: the object it holds, else an empty object.
    Json::Value Read(int gun) const;
    // Replaces the gun's file by the document; false when it could not be written.
    bool Write(int gun, const Json::Value& document);
    // The factory file over the gun's file; a missing factory file leaves an
    // empty document ({}) there. False when the file could not be written.
    bool Reset(int gun);
    // A file chosen for import, read (at most kMaxFileBytes) and checked.
    static ShootFileCheck CheckFile(const std::filesystem::path& source);
    // The checked file's bytes, unchanged, over the gun's file; false when
    // they could not be written.
    bool Store(int gun, const ShootFileCheck& check);
    // CheckFile, then Store when the file is a recoil file; otherwise nothing
    // changes and the check says why.
    ShootFileCheck Import(int gun, const std::filesystem::path& source);
    // The gun's file, unchanged, to the chosen path.
    bool Export(int gun, const std::filesystem::path& target) const;

private:
    static bool ValidGun(int gun) { return gun >= 0 && gun < kGunCount; }

    std::filesystem::path m_data;
    std::filesystem::path m_default;
};
