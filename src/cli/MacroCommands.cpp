/*
 * Runs the "macro KIND ACTION ..." command over one device kind's macro list. The shared helper
 * resolves the kind and the action, and the exact argument count comes from kActions. The macro
 * list is loaded from the kind's data folder. list, add and import need no index. rename, delete,
 * export and pack first parse INDEX and select that macro in the store, and the store then works
 * on the selection. delete also loads the profile list and the selected profile's key list, so
 * that keys can be renumbered alongside the deletion. Exit codes are 0 for success, 1 for a failed
 * operation and 2 for bad usage.
 */
#include "cli/CliContext.h"
#include "cli/ProfileCliSupport.h"

#include "profiles/BasicProfiledata.h"
#include "profiles/MacroDeletion.h"
#include "profiles/MacroEvent.h"
#include "profiles/MacroStore.h"
#include "profiles/ProfileList.h"
#include "profiles/TextConvert.h"

#include <cstdio>
#include <cstring>
#include <ostream>

namespace {

const char* const kUsage =
    "  macro KIND list                   \"<index> <name> <guid>\" per macro\n"
    "  macro KIND add | import FILE      prints the new macro's name\n"
    "  macro KIND rename INDEX NAME      prints \"result <0|1>\" (0: name in use)\n"
    "  macro KIND delete INDEX --yes     deletes the macro and renumbers the macro keys of every profile\n"
    "  macro KIND export INDEX FILE\n"
    "  macro KIND pack INDEX             the device bytes of each event, e.g. \"70 11 01 01\"\n";

// Argument counts after the action; the second argument of delete is the literal --yes, checked in
// RunMacro.
constexpr CliKindAction kActions[] = {
    {"list", 0}, {"add", 0}, {"import", 1}, {"rename", 2}, {"delete", 2}, {"export", 2}, {"pack", 1},
};

std::string Hex(const std::array<uint8_t, 4>& bytes)
{
    char text[16];
    // Four bytes as spaced upper-case hex, e.g. {0x70, 0x11, 0x01, 0x01} gives "70 11 01 01"; 16
    // chars fit the 11 characters and the terminator.
    std::snprintf(text, sizeof text, "%02X %02X %02X %02X", bytes[0], bytes[1], bytes[2], bytes[3]);
    return text;
}

const char* FullMessage() { return "a device kind holds at most 50 macros\n"; }

// Problem::None gives nullptr, so the import branch prints no reason for it.
const char* ImportProblem(MacroFileCheck::Problem problem)
{
    switch (problem) {
    case MacroFileCheck::Problem::TooLarge: return "larger than a macro file can be (1 MiB)";
    case MacroFileCheck::Problem::NotJson:
    case MacroFileCheck::Problem::NotMacro: return "not a macro file (a JSON object with an \"Events\" array)";
    case MacroFileCheck::Problem::TooManyEvents: return "more than 4000 events";
    case MacroFileCheck::Problem::BadEvent: return "an event this program does not know";
    case MacroFileCheck::Problem::None: break;
    }
    return nullptr;
}

// The kind's profile list as the profile bar loads it, and the selected
// profile's key list standing for the device's in-memory list.
int DeleteMacro(CliContext& context, DeviceKind kind, CMacroStore& store)
{
    // Needs a selected macro in the store, which RunMacro sets before calling.
    const CDataFolders folders = CliDataFolders(context);
    const std::string_view folderName = NamesOf(kind).folderName;
    CProfileList profiles = LoadCliProfileList(folders, kind);

    CBasicProfiledata data;
    data.SetDefaultFile(folders.GetDefaultFile(folderName));
    const std::wstring uuid = profiles.GetCurrentUuid();
    // With no current profile uuid, no profile file is loaded, and the changed key list is not
    // saved afterwards.
    if (!uuid.empty()) {
        data.SetProfileFile(folders.GetDeviceDataFolder(folderName) / (WideToUtf8(uuid) + ".Json"));
        data.LoadDeviceEntry(data.GetProfileFile());
    }
    std::vector<KeyEntry> keys = data.ReadKeyList();
    // The name is taken before Run, which removes the item from the store.
    const std::wstring name = store.Items()[static_cast<size_t>(store.GetSelectedMacro())].name;
    // The callback answers true to every text it is given, since the user already confirmed with
    // --yes.
    const auto result = CMacroDeletion::Run(store, profiles, data, keys, [](std::string_view) { return true; });
    // The list could not be stored (said on stderr): nothing was deleted.
    if (result.deleted < 0)
        return 1;
    // Only the current profile's keys are written here, and only when Run reports that they
    // changed.
    if (result.currentKeysChanged && !uuid.empty()) {
        data.WriteKeyList(keys);
        data.Save();
    }
    context.Out() << "deleted " << WideToUtf8(name) << '\n';
    return 0;
}

int RunMacro(CliContext& context, const std::vector<std::string>& args)
{
    std::ostream& out = context.Out();
    std::ostream& err = context.Err();
    const auto command = ParseCliKindCommand("macro", args, kActions, kUsage, err);
    if (!command)
        return 2;
    // The count must match exactly, e.g. "macro mouse rename 3 Name" has 4 arguments = 2 + 2.
    if (args.size() != 2 + command->action->arguments) {
        err << "usage:\n" << kUsage;
        return 2;
    }
    const DeviceKind kind = command->kind;
    const std::string& action = args[1];

    const CDataFolders folders = CliDataFolders(context);
    CMacroStore store;
    store.SetFolder(folders.GetDeviceDataFolder(NamesOf(kind).folderName), std::string(NamesOf(kind).macroListFile));
    store.LoadMacroList();

    if (action == "list") {
        for (size_t i = 0; i < store.Items().size(); ++i)
            out << i << ' ' << WideToUtf8(store.Items()[i].name) << ' ' << store.Items()[i].guid << '\n';
        return 0;
    }
    if (action == "add") {
        const std::wstring name = store.AddMacro();
        if (name.empty()) {
            // An empty name with room left in the list prints nothing here, but still exits 1.
            if (store.Items().size() >= CMacroStore::kMaxMacros)
                err << FullMessage();
            return 1;
        }
        out << WideToUtf8(name) << '\n';
        return 0;
    }
    if (action == "import") {
        const CMacroStore::Imported imported = store.ImportMacro(args[2]);
        // The reasons are checked in a fixed order: full list first, then read error, then file
        // problem.
        if (imported.name.empty()) {
            if (imported.listFull)
                err << FullMessage();
            else if (imported.readError != 0)
                err << "cannot read " << args[2] << ": " << std::strerror(imported.readError) << '\n';
            else if (const char* problem = ImportProblem(imported.problem))
                err << args[2] << ": " << problem << "; the macro list is unchanged\n";
            return 1;
        }
        out << WideToUtf8(imported.name) << '\n';
        return 0;
    }

    int64_t index = 0;
    // The range is 0 to size - 1; with an empty list the maximum is -1, so every INDEX is refused.
    if (!ParseCliNumber(args[2], 0, static_cast<int64_t>(store.Items().size()) - 1, index)) {
        err << "no macro " << args[2] << ": there are " << store.Items().size() << '\n';
        return 2;
    }
    store.SelectMacro(static_cast<int>(index));

    if (action == "rename") {
        const auto result = store.RenameMacro(Utf8ToWide(args[3]));
        // A blank name is reported but is not an error, so the exit code stays 0.
        if (result == CMacroStore::RenameResult::Unchanged) {
            err << "a blank name changes nothing\n";
            return 0;
        }
        if (result == CMacroStore::RenameResult::NotSaved)
            return 1;
        // The enum's integer value is printed; the usage text gives 0 for a name already in use.
        out << "result " << static_cast<int>(result) << '\n';
        return 0;
    }
    if (action == "delete") {
        if (args[3] != "--yes") {
            err << "deleting a macro changes the keys that use it; confirm with --yes\n";
            return 2;
        }
        return DeleteMacro(context, kind, store);
    }
    if (action == "export") {
        if (!store.ExportMacro(args[3])) {
            err << "could not write " << args[3] << '\n';
            return 1;
        }
        return 0;
    }
    // pack
    const Json::Value events = store.ReadMacroEvents(static_cast<int>(index));
    if (events.isArray()) {
        for (const auto& event : events)
            out << Hex(PackMacroEvent(event)) << '\n';
    }
    return 0;
}

const CliCommandRegistrar kMacroCommand("macro", kUsage, RunMacro);

} // namespace
