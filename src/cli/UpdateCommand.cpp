// The "update-check" command: asks the update server about the program and
// the products present, and prints the update list.
#include "cli/CliContext.h"

#include "hid/HidBackend.h"
#include "platform/AppSettings.h"
#include "platform/ReadFileChecked.h"
#include "update/ProgramVersion.h"
#include "update/UpdateItemBuilder.h"
#include "update/UpdatePaths.h"
#include "update/UpdateThread.h"

#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

int RunUpdateCheck(CliContext& context, const std::vector<std::string>& args)
{
    // A settings file that fails to load is only warned about. The command goes on, and the
    // options below can still supply the values it lacked.
    AppSettings settings;
    if (!settings.Load())
        context.Err() << "the settings file " << settings.Path().string()
                      << " is not a JSON object of at most 1 MB and was ignored\n";
    std::string server = settings.UpdateServer();
    std::string caFile = settings.UpdateCaFile();
    // Every option takes a value. Any other word, or an option at the end without its value, stops
    // the command with a usage error. Values given here replace those read from the settings.
    for (size_t i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--update-server" && hasValue) {
            server = args[++i];
        } else if (args[i] == "--ca-file" && hasValue) {
            caFile = args[++i];
        } else {
            context.Err() << "update-check: unknown or incomplete option " << args[i] << "\n";
            return kExitUsage;
        }
    }
    if (!caFile.empty()) {
        // The certificate file is read here only to fail early with a readable reason. The size
        // named in the message is fixed text, kept separately from kMaxCaFileBytes.
        const FileReadResult read = ReadFileChecked(caFile, HttpClientSettings::kMaxCaFileBytes);
        if (!read.Ok()) {
            context.Err() << "the certificate file " << caFile << " cannot be read: "
                          << (read.tooLarge ? "it is larger than 4 MB"
                              : read.NotAFile() ? "it is a folder, a pipe or a device, not a file"
                                                : std::strerror(read.error))
                          << "\n";
            return kExitUsage;
        }
    }
    // A missing server is only a warning. The check still runs, and its result decides the exit
    // code.
    if (server.empty())
        context.Err() << "no update server is set: give --update-server URL or set \"" << AppSettings::kUpdateServer
                      << "\" in " << settings.Path().string() << "\n";

    std::vector<PresentProduct> present;
    // The products come from the context's backend, so with --simulate they are the emulated ones.
    for (const HidNode& node : context.Backend().ListNodes())
        present.push_back({node.vendorId, node.productId, node.version});
    const std::vector<UpdateItem> items = ItemsToQuery(BuildUpdateItems(present, ProgramVersion()));

    UpdateCheckConfig config;
    config.baseUrl = server;
    config.http.extraCaFile = caFile;
    const std::string& dataRoot = context.Options().dataRoot;
    config.dataFolder = dataRoot.empty() ? UpdatePaths::DefaultDataFolder() : std::filesystem::path(dataRoot);

    // Start runs the check on the update thread and Wait blocks until it ends, so Snapshot and
    // Errors read finished results.
    UpdateThread thread(config);
    thread.Start(items);
    thread.Wait();
    const UpdateListModel model = thread.Snapshot();
    // States are printed as the numeric values of their enums, so reordering those enums changes
    // this output.
    for (const UpdateRow& row : model.Rows())
        context.Out() << row.name << " " << row.currentVersionText << " " << row.serverVersionText << " "
                      << static_cast<uint32_t>(row.state) << "\n";
    context.Out() << "state " << static_cast<uint32_t>(model.State()) << "\n";
    for (const std::string& error : thread.Errors())
        context.Err() << "update server not reached for " << error << "\n";
    // Only an overall NoInfo state fails the command. Servers that could not be reached are listed
    // on stderr but do not change the exit code by themselves.
    return model.State() == UpdateState::NoInfo ? kExitFailed : kExitOk;
}

const CliCommandRegistrar kUpdateCheck("update-check",
    "  update-check [--update-server URL] [--ca-file FILE]\n"
    "              asks the update server about the program and the products present and prints one line\n"
    "              per row \"<name> <current version> <server version> <state>\" and \"state <overall state>\";\n"
    "              FILE is one more certificate (PEM) to trust for an HTTPS server\n",
    RunUpdateCheck);

} // namespace
