/*
 * Saves and loads the emulated products' memories as a JSON object: a version number plus memories
 * keyed by product family name and then region name, each region stored as hexadecimal text.
 * Loading checks every family, region, text and size first and stages the bytes. It writes into
 * the memories only after the whole file has passed, so a refused file changes nothing.
 * LoadOrSetAside renames a refused file to a free ".damaged-N" name. Save writes every non-empty
 * region through ReplaceFileContents.
 */
#include "sim/SimStateFile.h"

#include "platform/AtomicFile.h"
#include "platform/HexText.h"
#include "platform/ReadFileChecked.h"

#include <json/json.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace {

// The error pointer may be null; false is returned for use in return statements.
bool Fail(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

std::optional<SimMemoryFamily> FamilyFromName(const std::string& name)
{
    for (SimMemoryFamily family : kAllSimMemoryFamilies) {
        if (SimFamilyName(family) == name)
            return family;
    }
    return std::nullopt;
}

// Holds decoded bytes until the whole file has been checked.
struct StagedRegion {
    SimMemory* memory;
    SimRegion region;
    std::vector<uint8_t> bytes;
};

// Separates a file that could not be read (NotOpened) from one whose contents were rejected
// (Refused); only a Refused file is moved aside.
enum class Outcome { Loaded, NotOpened, Refused };

Outcome Refuse(std::string* error, const std::string& text)
{
    Fail(error, text);
    return Outcome::Refused;
}

std::string Where(const std::string& file) { return "The emulator state file \"" + file + "\""; }

Outcome LoadText(const std::string& file, const std::string& text, const SimStateFile::Memories& memories,
                 std::string* error);

// Folders, pipes, devices and files above kMaxFileSize count as Refused, but other read failures,
// such as a missing file, count as NotOpened.
Outcome LoadFile(const std::string& file, const SimStateFile::Memories& memories, std::string* error)
{
    const FileReadResult read = ReadFileChecked(file, SimStateFile::kMaxFileSize);
    if (read.NotAFile())
        return Refuse(error, Where(file) + " is a folder, a pipe or a device, not a state file; it was not loaded.");
    if (read.tooLarge)
        return Refuse(error, Where(file) + " is larger than any state the emulator writes; it was not loaded.");
    if (!read.Ok()) {
        Fail(error, Where(file) + " cannot be opened: " + std::strerror(read.error) + ".");
        return Outcome::NotOpened;
    }
    return LoadText(file, read.text, memories, error);
}

Outcome LoadText(const std::string& file, const std::string& text, const SimStateFile::Memories& memories,
                 std::string* error)
{
    const std::string where = Where(file);

    // Duplicate keys and any text after the root value make parsing fail.
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    builder["allowSpecialFloats"] = false;
    builder["rejectDupKeys"] = true;
    builder["failIfExtra"] = true;
    Json::Value root;
    std::string parseErrors;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    bool parsed = false;
    // A parse that throws is reported with the exception's message.
    try {
        parsed = reader->parse(text.data(), text.data() + text.size(), &root, &parseErrors);
    } catch (const std::exception& e) {
        parseErrors = e.what();
    }
    if (!parsed)
        return Refuse(error, where + " is not valid JSON: " + parseErrors);
    if (!root.isObject())
        return Refuse(error, where + " does not hold an emulator state object.");
    const Json::Value& version = root["version"];
    constexpr int kVersion = SimStateFile::kVersion;
    if (!version.isInt() || version.asInt() != kVersion)
        return Refuse(error, where + " has no \"version\" " + std::to_string(kVersion) + "; it was not written by this emulator.");
    const Json::Value& all = root["memories"];
    if (!all.isObject())
        return Refuse(error, where + " has no \"memories\" object.");

    std::vector<StagedRegion> staged;
    for (const std::string& familyName : all.getMemberNames()) {
        const auto family = FamilyFromName(familyName);
        if (!family)
            return Refuse(error, where + " names an unknown product \"" + familyName + "\".");
        // The memories are indexed by the family's enum value; a null entry means that family
        // cannot be loaded here, and the file is refused.
        SimMemory* memory = memories[static_cast<size_t>(*family)];
        const Json::Value& regions = all[familyName];
        if (!memory || !regions.isObject())
            return Refuse(error, where + ": the memory of \"" + familyName + "\" is not an object.");
        for (const std::string& regionName : regions.getMemberNames()) {
            const auto region = SimRegionFromName(regionName);
            const std::string what = "\"" + familyName + "\" area \"" + regionName + "\"";
            if (!region || memory->Size(*region) == 0)
                return Refuse(error, where + " names " + what + ", which that product does not have.");
            const Json::Value& value = regions[regionName];
            if (!value.isString())
                return Refuse(error, where + ": " + what + " is not a hexadecimal text.");
            auto bytes = ParseHexText(value.asString());
            if (!bytes)
                return Refuse(error, where + ": " + what + " is not a hexadecimal text.");
            // The length must match exactly: if the text decodes to 2 bytes for a 4-byte region,
            // the file is refused.
            if (bytes->size() != memory->Size(*region)) {
                return Refuse(error, where + ": " + what + " holds " + std::to_string(bytes->size()) + " bytes, not "
                                       + std::to_string(memory->Size(*region)) + ".");
            }
            staged.push_back({memory, *region, std::move(*bytes)});
        }
    }
    for (const StagedRegion& s : staged)
        s.memory->SetBytes(s.region, s.bytes);
    return Outcome::Loaded;
}

} // namespace

bool SimStateFile::Load(const std::string& file, const Memories& memories, std::string* error)
{
    return LoadFile(file, memories, error) == Outcome::Loaded;
}

// Returns true when the file loaded, and also when a refused file was moved aside; in that case
// error still carries the reason. A file that cannot be opened returns false, with the reason.
bool SimStateFile::LoadOrSetAside(const std::string& file, const Memories& memories, std::string* keptAs,
                                  std::string* error)
{
    std::string why;
    const Outcome outcome = LoadFile(file, memories, &why);
    if (outcome != Outcome::Refused) {
        if (outcome == Outcome::NotOpened)
            Fail(error, why);
        return outcome == Outcome::Loaded;
    }
    std::error_code ec;
    std::string aside;
    // Takes the first of ".damaged-1" to ".damaged-999" that does not yet exist.
    for (int n = 1; n < 1000; ++n) {
        aside = file + ".damaged-" + std::to_string(n);
        // A link there counts even when it leads nowhere.
        if (!std::filesystem::exists(std::filesystem::symlink_status(aside, ec)))
            break;
    }
    std::filesystem::rename(file, aside, ec);
    if (ec)
        return Fail(error, why + " It cannot be moved aside: " + ec.message() + ".");
    if (keptAs)
        *keptAs = aside;
    if (error)
        *error = why;
    return true;
}

// Families with a null memory are left out, and so are regions of size zero, which Load would
// refuse.
bool SimStateFile::Save(const std::string& file, const Memories& memories, std::string* error)
{
    Json::Value root(Json::objectValue);
    root["version"] = kVersion;
    Json::Value& all = root["memories"];
    all = Json::Value(Json::objectValue);
    for (SimMemoryFamily family : kAllSimMemoryFamilies) {
        const SimMemory* memory = memories[static_cast<size_t>(family)];
        if (!memory)
            continue;
        Json::Value regions(Json::objectValue);
        for (size_t r = 0; r < kSimRegionCount; ++r) {
            const auto region = static_cast<SimRegion>(r);
            if (memory->Size(region) > 0)
                regions[std::string(SimRegionName(region))] = HexText(memory->Bytes(region));
        }
        all[std::string(SimFamilyName(family))] = regions;
    }
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "   ";
    const std::string text = Json::writeString(builder, root) + "\n";

    // ReplaceFileContents returns an errno value, where 0 means the file was written.
    if (const int failed = ReplaceFileContents(file, text); failed != 0)
        return Fail(error, Where(file) + " cannot be written: " + std::strerror(failed) + ".");
    return true;
}
