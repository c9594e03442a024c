#pragma once

#include "profiles/LightRecords.h"

#include <json/value.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// One of the user's own light effects: an entry of the light configuration
// ("mirva_light.config", "LightInfo" row) with its "LightName" and the
// ".light" file its "Guid" names beside the configuration.
struct UserLightEffect {
    // Why an entry cannot be played.
    enum class Problem : uint8_t {
        None,
        NotAFileName,  // the "Guid" is empty or leads out of the folder
        Missing,       // no such ".light" file
        Unreadable,    // not an effect file, or one without steps
    };
    std::string name;
    std::string guid;
    Problem problem = Problem::None;
    bool operator==(const UserLightEffect&) const = default;
};

// Reads the user's light effects. The program never writes these files: a
// missing, empty or malformed configuration is the normal state and gives no
// entries.
namespace UserLightEffects {

// At most this many entries of a row are offered (an effect is a byte after the built-in ones).
inline constexpr Json::ArrayIndex kMaxEntries = 64;

// The entries of the row of the configuration document (entries without a
// "LightName" text are left out; at most kMaxEntries), each checked against
// its ".light" file in folder.
std::vector<UserLightEffect> Read(const Json::Value& config, const std::filesystem::path& folder,
                                  Json::ArrayIndex row);
// The same from the configuration file (its folder holds the effect files).
std::vector<UserLightEffect> ReadFile(const std::filesystem::path& configFile, Json::ArrayIndex row);

// The ".light" file of a "Guid" in folder; empty when the "Guid" is no plain file name.
std::filesystem::path EffectFile(const std::filesystem::path& folder, const std::string& guid);
// The steps of an effect file's "LEDEffectList"; nothing when the file is
// missing or not an object.
std::optional<std::vector<CustomEffectStep>> ReadSteps(const std::filesystem::path& file);

} // namespace UserLightEffects
