#pragma once

#include "profiles/MacroFileCheck.h"
#include "profiles/MacroStore.h"

#include <json/value.h>

#include <filesystem>
#include <string>
#include <vector>

class CVarnokKeyedDevice;

// The macro editor's operations on the macro store of a mouse or keyboard,
// run on the product's worker like every other model operation (the key and
// macro writes read the same files there). A macro is named by its position
// and its identifier: an operation on a macro the list no longer holds at
// that position does nothing.
class CMacroEditing {
public:
    explicit CMacroEditing(CVarnokKeyedDevice& device);

    // The new macro's position; -1 when the list is full.
    int Add();

    struct Deleted {
        int index = -1;          // -1: nothing was deleted
        bool keysChanged = false; // the profile's macro keys were renumbered or reset (and written)
    };
    // Deletes the macro. The macro keys of every profile of the kind are
    // renumbered or get their factory function back; when the current
    // profile's keys change, its key table and macros go to the product. A
    // macro a key of the current profile plays is deleted only when
    // keysConfirmed (the user agreed to that).
    Deleted Delete(int index, const std::string& id, bool keysConfirmed);

    // Names that CMacroStore::CheckName refuses are left as they are (Unchanged).
    CMacroStore::RenameResult Rename(int index, const std::string& id, const std::wstring& name);

    // Writes the rows as the macro's event file; false when the macro is gone or the file was not written.
    bool Save(int index, const std::string& id, std::vector<MacroRow> rows);
    // The macro's events (null when it has none or is gone).
    Json::Value Events(int index, const std::string& id);

    struct Imported {
        int index = -1;
        MacroFileCheck::Problem problem = MacroFileCheck::Problem::None;
        bool listFull = false;
        int readError = 0;  // errno when the file could not be read
    };
    // A new macro with the events of the file (CMacroStore::ImportMacro).
    Imported Import(const std::filesystem::path& source);
    bool Export(int index, const std::string& id, const std::filesystem::path& target);

private:
    // The store with macro `index` selected; false when it is not the macro `id`.
    bool Select(CMacroStore& store, int index, const std::string& id);

    CVarnokKeyedDevice& m_device;
};
