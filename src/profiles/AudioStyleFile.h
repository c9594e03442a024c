#pragma once

#include <json/value.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// The music lighting's settings: four groups, each a name and a red, green
// and blue level (0 to 9), and the group chosen.
struct AudioStyleSet {
    static constexpr int kGroups = 4;
    static constexpr uint8_t kMaxLevel = 9;

    int selected = 0;
    std::array<std::string, kGroups> names;
    std::array<std::array<uint8_t, 3>, kGroups> levels{};

    bool operator==(const AudioStyleSet&) const = default;
};

// "AudioFile.json" in the application data root:
//   {"AudioLightInfo": {"nAudioStyle": 0, "nStyleName1": "...", ... "nStyleName4": "...",
//                       "nStyleR0": 9, "nStyleG0": 0, "nStyleB0": 0, ... "nStyleB3": 9}}
// A file that is missing, larger than kMaxFileBytes, not JSON, or whose
// members have the wrong types is not used: the copy in the default data
// folder takes its place. Numbers out of range are brought into it; a
// missing or empty name is the group's default name.
class AudioStyleFile {
public:
    static constexpr char kFileName[] = "AudioFile.json";
    static constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;
    // Longer names are cut (at a character boundary).
    static constexpr size_t kMaxNameBytes = 128;

    // "第一组" ... "第四组": the names of the factory file and of an emptied name field.
    static const std::array<std::string, AudioStyleSet::kGroups>& DefaultNames();
    // Group 0, the default names, every level 0.
    static AudioStyleSet BuiltIn();

    static std::optional<AudioStyleSet> FromJson(const Json::Value& document);
    static Json::Value ToJson(const AudioStyleSet& set);
    static std::optional<AudioStyleSet> Read(const std::filesystem::path& file);

    // The user's settings; when that file cannot be used, the default data
    // folder's copy, written over it; when neither can, BuiltIn (nothing written).
    static AudioStyleSet Load(const std::filesystem::path& appDataRoot,
                              const std::filesystem::path& defaultDataFolder);
    // The default data folder's copy replaces the user's file, which is read again.
    static AudioStyleSet Reset(const std::filesystem::path& appDataRoot,
                               const std::filesystem::path& defaultDataFolder);
    // Replaces the user's file; false when it could not be written.
    static bool Store(const std::filesystem::path& appDataRoot, const AudioStyleSet& set);
};
