#pragma once

#include "profiles/MacroFileCheck.h"

#include <json/value.h>

#include <filesystem>
#include <string>
#include <vector>

struct MacroItem {
    std::wstring name;
    std::string guid;
};

// One row of the macro editor's action list: its delay field and the event
// it keeps as JSON text (empty: none).
struct MacroRow {
    std::string delayText;
    std::string eventText;
};

// The macros of one device kind: the list file ("MacroInfo": {"MacroName",
// "Guid"}) and one "<Guid>.mac" event file per macro. The working list is what
// the macro editor shows; every change is written through at once.
//
// A macro whose "Guid" is not a plain file name keeps its place in the list
// (key functions refer to macros by position) but no file is ever read,
// written or deleted for it.
class CMacroStore {
public:
    static constexpr size_t kMaxMacros = 50;
    static constexpr int kFileVersion = 64;

    enum class RenameResult { Unchanged = -1, NameInUse = 0, Renamed = 1, NotSaved = 2 };
    // A name a user gives a macro: not blank, at most kMaxNameLength
    // characters, and usable as a file name (no separator, no control character).
    static constexpr size_t kMaxNameLength = 32;
    enum class NameProblem { None, Empty, TooLong, NotPlain };
    static NameProblem CheckName(const std::wstring& name);

    void SetFolder(std::filesystem::path folder, std::string listFileName = "macro.config");
    const std::filesystem::path& Folder() const { return m_folder; }
    std::filesystem::path ListFile() const { return m_folder / m_listFileName; }

    // False when the list file cannot be read (the list is then empty).
    bool LoadMacroList();
    const std::vector<MacroItem>& Items() const { return m_items; }
    int GetSelectedMacro() const { return m_selected; }
    // An index outside the list clears the selection.
    void SelectMacro(int index);

    // A change whose list file or event file cannot be written is not made
    // (the working list stays as it was); the failure goes to FileNotices,
    // which tells the user.
    //
    // The new macro's name, selected; empty when the list is full or the list
    // file could not be written.
    std::wstring AddMacro();
    // Deletes the selected macro's file and entry and selects macro 0; its
    // index, or -1 with nothing selected or the list file not written.
    int DeleteMacro();
    RenameResult RenameMacro(const std::wstring& name);
    // Writes the selected macro's event file from the rows; an empty delay
    // becomes "0", and each row gets its event back with the stored "Delay".
    // False when there is no selected macro or the file was not written.
    bool SaveMacro(std::vector<MacroRow>& rows);
    struct Imported {
        std::wstring name;  // the new macro's name, selected; empty when none was made
        MacroFileCheck::Problem problem = MacroFileCheck::Problem::None;
        bool listFull = false;
        int readError = 0;  // errno when the file could not be read
    };
    // A new macro with the events of a macro file from elsewhere, after
    // MacroFileCheck (a larger file than it allows is not read), saved in the
    // program's form. It keeps the file's "MacroName" when that is a usable
    // name ("name (2)" when it is in use), else it is named as AddMacro names.
    Imported ImportMacro(const std::filesystem::path& source);
    // A new macro holding the events (an array MacroFileCheck passed), saved
    // in the program's form; empty when the list is full or a file could not
    // be written. An empty name: named as AddMacro names.
    std::wstring AddMacroWithEvents(const Json::Value& events, const std::wstring& name = {});
    // Copies the selected macro's event file (an unsaved macro gives an empty
    // file); false when it could not be written (the caller tells the user).
    bool ExportMacro(const std::filesystem::path& target) const;
    // The chosen export file with ".mac" added when it has no extension.
    static std::filesystem::path WithMacroExtension(const std::filesystem::path& chosen);

    // "<Guid>.mac" of macro i; empty when there is no such macro or its Guid is not usable.
    std::filesystem::path GetMacroFile(int index) const;
    // The "Events" of macro i (null when it has none).
    Json::Value ReadMacroEvents(int index) const;

private:
    bool NameTaken(const std::wstring& name) const;
    // A new macro of that name (it must be free), selected; empty when the
    // list is full or the list file could not be written.
    std::wstring AddNamed(const std::wstring& name);
    // The name an imported macro gets from the file's name text.
    std::wstring ImportName(const std::string& fileName) const;

    std::filesystem::path m_folder;
    std::string m_listFileName = "macro.config";
    std::vector<MacroItem> m_items;
    int m_selected = -1;
};
