#pragma once

#include "hid/DeviceKind.h"
#include "profiles/JsonFile.h"

#include <json/value.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

// What a change of the profile list came to. A change that fails to store a
// file is undone: the working list and the files stay as they were.
struct ProfileChange {
    enum class Status {
        Done,
        Unchanged,    // nothing to do: no selection, the last profile, no usable file
        ListFull,     // 50 profiles already
        BlankName,    // rename
        NameTaken,    // rename
        NameTooLong,  // rename: error holds the name's length
        WriteFailed,  // file could not be written (error); nothing was changed
        // An import refused; file is the chosen file.
        ImportUnreadable,  // error
        ImportTooLarge,
        ImportNotJson,
        ImportNotAProfile,  // no "profilename" or "profileUUID"
    };

    Status status = Status::Unchanged;
    std::filesystem::path file;
    int error = 0;      // errno
    std::wstring name;  // Done: the profile's name (the new one, the renamed one)

    bool Done() const { return status == Status::Done; }
    explicit operator bool() const { return Done(); }
};

// What loading the list found.
struct ProfileListLoad {
    // The list file was damaged (set aside to keptAs, empty when it could not
    // be moved), or missing while profile files were there; the list was made
    // again from the profile files found (recovered of them).
    bool rebuilt = false;
    std::filesystem::path keptAs;
    int recovered = 0;
    // "profile1" was made (first start, or nothing to rebuild from).
    bool created = false;
};

// The profiles of one device kind: "ProfileList.ini" in the kind's folder and
// one "<profileUUID>.Json" per profile. The working list (one item per
// "profilelist" entry, with a selection) is what the profile bar shows; the
// list file is re-read before every change and stored after it. A list file
// that cannot be read as a list leaves the last list read as the base.
//
// A list entry whose "profileUUID" is not a plain file name is never used to
// read, write or delete a file; the rest of each operation goes on.
class CProfileList {
public:
    static constexpr size_t kMaxProfiles = 50;
    // Larger files are refused by an import; the largest factory profile is
    // about a quarter of it.
    static constexpr size_t kMaxImportBytes = 4 * 1024 * 1024;
    static constexpr const char* kListFileName = "ProfileList.ini";
    // Longer names are refused by a rename.
    static constexpr size_t kMaxNameChars = 32;

    void SetKind(DeviceKind kind) { m_kind = kind; }
    void SetFolders(std::filesystem::path folder, std::filesystem::path defaultFile);

    // Reads the list and selects "profileselect". A damaged list file is set
    // aside and the list made again from the profile files in the folder; with
    // none there, "profile1" is made from the factory file. A damaged or
    // rebuilt list is also told through FileNotices.
    ProfileListLoad LoadProfileList();
    // An index outside the list selects item 0. A failed store of the
    // selection goes to FileNotices.
    void SelectProfile(int index);
    int GetSelectedIndex() const { return m_selected; }
    const std::vector<std::wstring>& Items() const { return m_items; }
    // The name field of the profile bar: the selected name, or the new name after a rename.
    const std::wstring& GetNameText() const { return m_nameText; }
    void SetNameText(std::wstring text) { m_nameText = std::move(text); }

    // Re-reads the list file; the number of its entries.
    int GetProfileCount();
    // The profile file of entry i of the list last read by GetProfileCount;
    // empty when the entry has no usable identifier.
    std::filesystem::path GetProfileFileAt(int index) const;
    // The selected profile's identifier; empty when it is not a plain file name.
    const std::wstring& GetCurrentUuid() const { return m_currentUuid; }

    // ListFull (and nothing changed) when the list already holds 50 profiles.
    // The new profile is the selected one, in the list file and here.
    ProfileChange AddProfile();
    // Unchanged with no selection or a single profile.
    ProfileChange DeleteProfile();
    ProfileChange CopyProfile();
    // A JSON file of at most kMaxImportBytes whose "profilename" and
    // "profileUUID" are not null becomes a new profile named after the file.
    ProfileChange ImportProfile(const std::filesystem::path& source);
    ProfileChange ExportProfile(const std::filesystem::path& target);
    ProfileChange ResetProfile();
    // BlankName, NameTooLong, NameTaken (or Unchanged with no selection), Done or WriteFailed.
    ProfileChange RenameProfile(const std::wstring& name);
    // 2: blank name; 0: not renamed; 1: renamed.
    static int RenameCode(const ProfileChange& change);

    static bool IsImportable(const Json::Value& profile);
    // The name the list in the same folder gives a profile file; empty when
    // the file is not a listed profile.
    static std::wstring NameOfProfileFile(const std::filesystem::path& profileFile);
    // The chosen export file with ".json" added when its name has no extension,
    // so that the import's filter finds it.
    static std::filesystem::path WithProfileExtension(const std::filesystem::path& chosen);
    // The list document as last read or written.
    const Json::Value& ListDocument() const { return m_list; }
    std::filesystem::path ListFile() const { return m_folder / kListFileName; }

private:
    void ReadList();
    void StoreList();
    FileWriteResult StoreListChecked();
    bool NameTaken(const std::wstring& name, int except = -1) const;
    // name, or name(1), name(1)(2), ... when taken.
    std::wstring Unique(std::wstring name) const;
    std::string NewUuid() const;
    // Writes the profile file and its list entry, then appends the item.
    ProfileChange AppendProfile(const std::wstring& name, Json::Value profile, bool select);
    std::filesystem::path FileOf(const Json::Value& list, int index) const;
    // The list document made from the profile files of the folder.
    Json::Value ListFromProfileFiles();
    void CreateFirstProfile();

    DeviceKind m_kind = DeviceKind::None;
    std::filesystem::path m_folder;
    std::filesystem::path m_defaultFile;
    std::vector<std::wstring> m_items;
    int m_selected = -1;
    std::wstring m_nameText;
    std::wstring m_currentUuid;
    Json::Value m_list;
    Json::Value m_countList;
};
