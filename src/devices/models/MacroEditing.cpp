/*
 * Carries out the macro page's edits on the device's data folder, building a fresh CMacroStore and
 * reloading the list from disk for every call. Operations on an existing macro go through Select,
 * which requires the index and the identifier to still name the same macro, so an edit aimed at a
 * list that changed since it was shown does nothing. Deleting also passes the profile and its keys
 * to CMacroDeletion. When the device accepts the renumbering, the profile is saved and its keys
 * are sent.
 */
#include "devices/models/MacroEditing.h"

#include "devices/models/VarnokKeyedDevice.h"
#include "profiles/MacroDeletion.h"

CMacroEditing::CMacroEditing(CVarnokKeyedDevice& device) : m_device(device) {}

bool CMacroEditing::Select(CMacroStore& store, int index, const std::string& id)
{
    store.SetFolder(m_device.GetDeviceDataFolder());
    store.LoadMacroList();
    const auto& items = store.Items();
    // Both the index range and the guid must match, so a stale index whose macro was removed or
    // moved fails.
    if (index < 0 || static_cast<size_t>(index) >= items.size() || items[static_cast<size_t>(index)].guid != id)
        return false;
    store.SelectMacro(index);
    return true;
}

int CMacroEditing::Add()
{
    CMacroStore store;
    store.SetFolder(m_device.GetDeviceDataFolder());
    store.LoadMacroList();
    // An empty name from AddMacro means nothing was added and gives -1; otherwise the store's
    // selected macro index is returned.
    return store.AddMacro().empty() ? -1 : store.GetSelectedMacro();
}

CMacroEditing::Deleted CMacroEditing::Delete(int index, const std::string& id, bool keysConfirmed)
{
    Deleted deleted;
    CMacroStore store;
    CBasicProfiledata* profile = m_device.ProfileData();
    if (!profile || !Select(store, index, id))
        return deleted;
    // The keys on view, pending functions with them, decide whether the user is asked.
    std::vector<KeyEntry> keys = m_device.Keys();
    // Only the question keyed message_text_2 depends on keysConfirmed; any other question is
    // answered yes.
    const auto result = CMacroDeletion::Run(store, m_device.Profiles(), *profile, keys,
                                            [keysConfirmed](std::string_view question) {
                                                return question != "message_text_2" || keysConfirmed;
                                            });
    deleted.index = result.deleted;
    // keysChanged is reported only when a macro was actually deleted.
    deleted.keysChanged = result.currentKeysChanged && result.deleted >= 0;
    // The profile's keys are saved and sent; what is pending stays pending, renumbered.
    if (result.deleted >= 0 && m_device.MacroDeleted(result.deleted)) {
        m_device.SaveProfileData();
        m_device.WriteProfileKeys();
    }
    return deleted;
}

CMacroStore::RenameResult CMacroEditing::Rename(int index, const std::string& id, const std::wstring& name)
{
    CMacroStore store;
    // A name that CheckName rejects gives Unchanged without the store being loaded.
    if (CMacroStore::CheckName(name) != CMacroStore::NameProblem::None || !Select(store, index, id))
        return CMacroStore::RenameResult::Unchanged;
    return store.RenameMacro(name);
}

bool CMacroEditing::Save(int index, const std::string& id, std::vector<MacroRow> rows)
{
    CMacroStore store;
    if (!Select(store, index, id))
        return false;
    return store.SaveMacro(rows);
}

Json::Value CMacroEditing::Events(int index, const std::string& id)
{
    CMacroStore store;
    // A failed Select returns a null Json value.
    return Select(store, index, id) ? store.ReadMacroEvents(index) : Json::Value();
}

CMacroEditing::Imported CMacroEditing::Import(const std::filesystem::path& source)
{
    CMacroStore store;
    store.SetFolder(m_device.GetDeviceDataFolder());
    store.LoadMacroList();
    const CMacroStore::Imported result = store.ImportMacro(source);
    Imported imported;
    imported.problem = result.problem;
    imported.listFull = result.listFull;
    imported.readError = result.readError;
    // The index is set only when the import produced a name. Otherwise the problem, list-full and
    // read-error fields carry the outcome.
    if (!result.name.empty())
        imported.index = store.GetSelectedMacro();
    return imported;
}

bool CMacroEditing::Export(int index, const std::string& id, const std::filesystem::path& target)
{
    CMacroStore store;
    // Select runs first, so exporting from a stale index writes nothing and returns false.
    return Select(store, index, id) && store.ExportMacro(target);
}
