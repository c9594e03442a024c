/*
 * Runs the "profile KIND ACTION ..." command on one device kind's profile list. The arguments are
 * checked against kActions, and the list is loaded the same way the profile bar loads it. Each
 * action calls one CProfileList operation and passes the ProfileChange it gets to Report. Report
 * prints the profile's name on stdout, or a reason on stderr, and picks the exit code. list reads
 * the list's JSON document directly to find the selection and the UUIDs. The exit codes are 0, 1
 * and 2, the same meanings as in the other commands.
 */
#include "cli/CliContext.h"
#include "cli/ProfileCliSupport.h"

#include "profiles/JsonAccess.h"
#include "profiles/JsonFile.h"
#include "profiles/ProfileList.h"
#include "profiles/TextConvert.h"

#include <cstring>
#include <ostream>

namespace {

const char* const kUsage =
    "  profile KIND list                 \"<index> <mark> <name> <uuid>\" per profile, \"*\" marks the selected one\n"
    "  profile KIND add | copy | delete | reset | export FILE | import FILE | rename NAME | select INDEX\n"
    "                                    change the profiles of a kind (rename prints \"result <0|1|2>\")\n"
    "                                    KIND: mouse, keyboard, mousepad, headset\n";

constexpr CliKindAction kActions[] = {
    {"list", 0}, {"add", 0}, {"copy", 0}, {"delete", 0}, {"reset", 0},
    {"export", 1}, {"import", 1}, {"rename", 1}, {"select", 1},
};

// The profile's name, or why the change was not made.
int Report(const ProfileChange& change, std::ostream& out, std::ostream& err)
{
    using Status = ProfileChange::Status;
    // Taken once because several statuses name the file in their message.
    const std::string file = change.file.string();
    switch (change.status) {
    case Status::Done: out << WideToUtf8(change.name) << '\n'; return 0;
    case Status::ListFull:
        err << "a device kind holds at most " << CProfileList::kMaxProfiles << " profiles\n";
        return 1;
    case Status::WriteFailed:
        err << "could not write " << file << ": " << std::strerror(change.error) << "; nothing was changed\n";
        return 1;
    case Status::ImportUnreadable:
        err << "cannot read " << file << ": " << std::strerror(change.error) << '\n';
        return 1;
    case Status::ImportTooLarge:
        err << file << " is larger than a profile can be (" << CProfileList::kMaxImportBytes << " bytes)\n";
        return 1;
    case Status::ImportNotJson:
    case Status::ImportNotAProfile:
        err << file << " is not a profile file (it needs \"profilename\" and \"profileUUID\")\n";
        return 1;
    // Every other status gets a generic message, and nothing was changed.
    default: err << "nothing was changed\n"; return 1;
    }
}

int RunProfile(CliContext& context, const std::vector<std::string>& args)
{
    std::ostream& err = context.Err();
    std::ostream& out = context.Out();
    const auto command = ParseCliKindCommand("profile", args, kActions, kUsage, err);
    if (!command)
        return 2;
    const std::string& action = args[1];
    if (args.size() != 2 + command->action->arguments) {
        err << "profile " << action << (command->action->arguments ? " takes one argument\n" : " takes no argument\n");
        return 2;
    }

    CProfileList list = LoadCliProfileList(CliDataFolders(context), command->kind);

    if (action == "list") {
        // The selection and the UUIDs come from the JSON document, with entries matched to Items()
        // by position.
        const Json::Value& doc = list.ListDocument();
        const int selected = JsonField<int>(JsonMember(doc, "profileselect"));
        for (size_t i = 0; i < list.Items().size(); ++i) {
            const Json::Value& entry = JsonAt(JsonMember(doc, "profilelist"), static_cast<Json::ArrayIndex>(i));
            out << i << ' ' << (static_cast<int>(i) == selected ? '*' : '-') << ' ' << WideToUtf8(list.Items()[i])
                << ' ' << JsonText(JsonMember(entry, "profileUUID")) << '\n';
        }
        return 0;
    }
    if (action == "add")
        return Report(list.AddProfile(), out, err);
    if (action == "copy")
        return Report(list.CopyProfile(), out, err);
    if (action == "delete") {
        // Refused before calling the list, so a kind always keeps at least one profile.
        if (list.Items().size() < 2) {
            err << "the last profile cannot be deleted\n";
            return 1;
        }
        const ProfileChange change = list.DeleteProfile();
        // A ProfileChange that tests true means success; it prints nothing and exits 0.
        return change ? 0 : Report(change, out, err);
    }
    if (action == "reset") {
        const ProfileChange change = list.ResetProfile();
        return change ? 0 : Report(change, out, err);
    }
    if (action == "rename") {
        const ProfileChange change = list.RenameProfile(Utf8ToWide(args[2]));
        if (change.status == ProfileChange::Status::WriteFailed)
            return Report(change, out, err);
        // A name that is too long gets an explanation, but the rename code is still printed and
        // the exit code is 0.
        if (change.status == ProfileChange::Status::NameTooLong)
            err << "a profile name has at most " << CProfileList::kMaxNameChars << " characters\n";
        out << "result " << CProfileList::RenameCode(change) << '\n';
        return 0;
    }
    if (action == "select") {
        int64_t index = 0;
        // The range is 0 to size - 1, the same check that macro INDEX uses.
        if (!ParseCliNumber(args[2], 0, static_cast<int64_t>(list.Items().size()) - 1, index)) {
            err << "no profile " << args[2] << ": there are " << list.Items().size() << '\n';
            return 2;
        }
        list.SelectProfile(static_cast<int>(index));
        return 0;
    }
    if (action == "import")
        return Report(list.ImportProfile(args[2]), out, err);
    // export
    const ProfileChange change = list.ExportProfile(args[2]);
    // Only WriteFailed carries an errno for Report; other failures get a plain message.
    if (change.Done())
        return 0;
    if (change.status == ProfileChange::Status::WriteFailed)
        return Report(change, out, err);
    err << "could not write " << args[2] << '\n';
    return 1;
}

const CliCommandRegistrar kProfileCommand("profile", kUsage, RunProfile);

} // namespace
