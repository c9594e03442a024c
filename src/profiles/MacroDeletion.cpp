/*
 * Deletes the selected macro and keeps every stored key reference in step with it. Once the user
 * confirms, the store removes the macro. Each other profile's key list is then loaded into the
 * profile data's scratch entry, renumbered by AdjustKeys and saved only when something changed.
 * Last, the selected profile's in-memory keys are renumbered.
 */
#include "profiles/MacroDeletion.h"

#include "profiles/BasicProfiledata.h"
#include "profiles/MacroStore.h"
#include "profiles/ProfileList.h"

#include <algorithm>

bool CMacroDeletion::UsesMacro(const std::vector<KeyEntry>& keys, int macroIndex)
{
    // A key refers to a macro through element 3; only keys that IsMacroKey accepts count.
    return std::any_of(keys.begin(), keys.end(), [&](const KeyEntry& k) { return IsMacroKey(k) && k[3] == macroIndex; });
}

bool CMacroDeletion::AdjustKeys(std::vector<KeyEntry>& keys, int deletedIndex)
{
    bool changed = false;
    for (KeyEntry& k : keys) {
        if (!IsMacroKey(k))
            continue;
        // Example with macro 2 deleted: a key on 2 gets its elements from 6 onward moved to the
        // front, a key on 3 becomes 2, and a key on 1 stays as it is.
        if (k[3] == deletedIndex) {
            std::copy(k.begin() + 6, k.end(), k.begin());
            changed = true;
        } else if (k[3] > deletedIndex) {
            --k[3];
            changed = true;
        }
    }
    return changed;
}

CMacroDeletion::Result CMacroDeletion::Run(CMacroStore& store, CProfileList& profiles,
    CBasicProfiledata& profileData, std::vector<KeyEntry>& currentKeys, const Confirm& confirm)
{
    Result result;
    if (!confirm("message_text_4"))
        return result;
    const int d = store.GetSelectedMacro();
    if (d < 0)
        return result;
    if (UsesMacro(currentKeys, d) && !confirm("message_text_2"))
        return result;

    // The list first: when it cannot be stored, no profile is renumbered.
    result.deleted = store.DeleteMacro();
    if (result.deleted < 0)
        return result;
    // GetProfileCount rereads the list file and must run before GetProfileFileAt, which looks up
    // entries in that snapshot.
    const int count = profiles.GetProfileCount();
    for (int j = 0; j < count; ++j) {
        // The selected profile is skipped here because its keys are currentKeys, which are
        // adjusted in memory at the end.
        if (j == profiles.GetSelectedIndex())
            continue;
        const auto file = profiles.GetProfileFileAt(j);
        if (file.empty())
            continue;
        profileData.LoadScratchEntry(file);
        std::vector<KeyEntry> keys = profileData.ReadScratchKeyList();
        if (AdjustKeys(keys, d)) {
            profileData.WriteScratchKeyList(keys);
            profileData.SaveScratchTo(file);
        }
    }
    result.currentKeysChanged = AdjustKeys(currentKeys, d);
    return result;
}
