/*
 * Converts the music lighting settings between AudioStyleSet and the AudioLightInfo JSON document
 * and picks the set to use. Load tries the user's file, then Reset copies the shipped file over
 * it, and BuiltIn is the last resort. FromJson rejects the whole document on any member of the
 * wrong type, but clamps out-of-range numbers and replaces empty names.
 */
#include "profiles/AudioStyleFile.h"

#include "profiles/JsonFile.h"

#include <algorithm>

namespace {

constexpr char kRoot[] = "AudioLightInfo";
constexpr char kSelected[] = "nAudioStyle";
constexpr char kChannels[] = {'R', 'G', 'B'};

// Names count from 1 and levels from 0: group 2, channel 1 gives "nStyleName3" and "nStyleG2".
std::string NameKey(int group) { return "nStyleName" + std::to_string(group + 1); }
std::string LevelKey(int group, int channel) { return std::string("nStyle") + kChannels[channel] + std::to_string(group); }

// An absent member passes, since Clamped reads it as the low bound.
bool IsNumber(const Json::Value& value) { return value.isNull() || (value.isIntegral() && !value.isBool()); }

// An integer member (absent: 0) brought into [low, high].
int Clamped(const Json::Value& value, int low, int high)
{
    if (value.isNull())
        return low;
    // A level of 12 becomes 9, one of -3 becomes 0.
    if (value.isInt64())
        return static_cast<int>(std::clamp<Json::Int64>(value.asInt64(), low, high));
    return high;  // larger than any signed 64-bit value
}

// At most kMaxNameBytes, not cutting a UTF-8 sequence.
std::string CutName(std::string name)
{
    if (name.size() <= AudioStyleFile::kMaxNameBytes)
        return name;
    size_t end = AudioStyleFile::kMaxNameBytes;
    // Steps back over continuation bytes (10xxxxxx) so the cut falls on a lead byte and drops the
    // whole partial character: a 3-byte character starting at byte 127 leaves 127 bytes.
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    name.resize(end);
    return name;
}

} // namespace

const std::array<std::string, AudioStyleSet::kGroups>& AudioStyleFile::DefaultNames()
{
    // Built once on the first call and shared by every later call.
    static const std::array<std::string, AudioStyleSet::kGroups> names{"第一组", "第二组", "第三组", "第四组"};
    return names;
}

AudioStyleSet AudioStyleFile::BuiltIn()
{
    AudioStyleSet set;
    set.names = DefaultNames();
    return set;
}

std::optional<AudioStyleSet> AudioStyleFile::FromJson(const Json::Value& document)
{
    if (!document.isObject() || !document[kRoot].isObject())
        return std::nullopt;
    const Json::Value& root = document[kRoot];
    if (!IsNumber(root[kSelected]))
        return std::nullopt;
    AudioStyleSet set;
    set.selected = Clamped(root[kSelected], 0, AudioStyleSet::kGroups - 1);
    for (int group = 0; group < AudioStyleSet::kGroups; ++group) {
        const Json::Value& name = root[NameKey(group)];
        if (!name.isNull() && !name.isString())
            return std::nullopt;
        const std::string text = name.isString() ? CutName(name.asString()) : std::string();
        set.names[static_cast<size_t>(group)] = text.empty() ? DefaultNames()[static_cast<size_t>(group)] : text;
        for (int channel = 0; channel < 3; ++channel) {
            const Json::Value& level = root[LevelKey(group, channel)];
            if (!IsNumber(level))
                return std::nullopt;
            set.levels[static_cast<size_t>(group)][static_cast<size_t>(channel)] =
                static_cast<uint8_t>(Clamped(level, 0, AudioStyleSet::kMaxLevel));
        }
    }
    return set;
}

Json::Value AudioStyleFile::ToJson(const AudioStyleSet& set)
{
    Json::Value root(Json::objectValue);
    // selected is clamped here as well as on reading; names and levels are written as they stand,
    // so a name longer than kMaxNameBytes is cut only when read back.
    root[kSelected] = std::clamp(set.selected, 0, AudioStyleSet::kGroups - 1);
    for (int group = 0; group < AudioStyleSet::kGroups; ++group) {
        root[NameKey(group)] = set.names[static_cast<size_t>(group)];
        for (int channel = 0; channel < 3; ++channel)
            root[LevelKey(group, channel)] = set.levels[static_cast<size_t>(group)][static_cast<size_t>(channel)];
    }
    Json::Value document(Json::objectValue);
    document[kRoot] = root;
    return document;
}

std::optional<AudioStyleSet> AudioStyleFile::Read(const std::filesystem::path& file)
{
    const FileReadResult read = ReadFileChecked(file, kMaxFileBytes);
    // A missing, unreadable or oversized file gives no set, which makes Load fall back.
    if (!read.Ok())
        return std::nullopt;
    return FromJson(ParseJsonText(read.text));
}

AudioStyleSet AudioStyleFile::Load(const std::filesystem::path& appDataRoot,
                                   const std::filesystem::path& defaultDataFolder)
{
    if (std::optional<AudioStyleSet> own = Read(appDataRoot / kFileName))
        return *own;
    return Reset(appDataRoot, defaultDataFolder);
}

AudioStyleSet AudioStyleFile::Reset(const std::filesystem::path& appDataRoot,
                                    const std::filesystem::path& defaultDataFolder)
{
    if (std::optional<AudioStyleSet> shipped = Read(defaultDataFolder / kFileName)) {
        // The write's result is not checked: the shipped set is returned even when the user's file
        // could not be written.
        Store(appDataRoot, *shipped);
        return *shipped;
    }
    return BuiltIn();
}

bool AudioStyleFile::Store(const std::filesystem::path& appDataRoot, const AudioStyleSet& set)
{
    return StoreJsonFileChecked(appDataRoot / kFileName, ToJson(set)).Ok();
}
