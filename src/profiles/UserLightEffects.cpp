/*
 * Lists the user's own light effects from one row of the light configuration's "LightInfo" array
 * and checks each one against its ".light" file. ReadFile reads the configuration and passes its
 * folder to Read. Read keeps the named entries and builds each file path through EffectFile. It
 * marks a problem when that path is refused, when the file is absent, or when ReadSteps gets no
 * steps from it. ReadSteps turns a file's "LEDEffectList" array into CustomEffectStep records.
 */
#include "profiles/UserLightEffects.h"

#include "platform/PlainFileName.h"
#include "profiles/JsonAccess.h"
#include "profiles/JsonFile.h"

#include <system_error>

namespace UserLightEffects {

// An empty path stands for a refused guid, and both Read and ReadSteps treat an empty path as no
// file.
std::filesystem::path EffectFile(const std::filesystem::path& folder, const std::string& guid)
{
    // A "Guid" with a folder in it (or "..") would read any file of the user's.
    return IsPlainFileName(guid) ? folder / (guid + ".light") : std::filesystem::path();
}

std::optional<std::vector<CustomEffectStep>> ReadSteps(const std::filesystem::path& file)
{
    if (file.empty())
        return std::nullopt;
    // A document that is not an object gives nothing. An object without a "LEDEffectList" gives an
    // empty list, which Read also marks Unreadable.
    const Json::Value document = ReadJsonFile(file);
    if (!document.isObject())
        return std::nullopt;
    std::vector<CustomEffectStep> list;
    const Json::Value& steps = JsonMember(document, "LEDEffectList");
    // Steps keep the order of the array, one step per element.
    for (Json::ArrayIndex i = 0; i < JsonSize(steps); ++i) {
        const Json::Value& e = steps[i];
        CustomEffectStep s;
        s.mode = JsonMemberField<uint8_t>(e, "LEDREGMode");
        s.brightness = JsonMemberField<uint8_t>(e, "LEDBrightness");
        s.speed = JsonMemberField<uint8_t>(e, "LEDSpeed");
        s.direction = JsonMemberField<uint8_t>(e, "LEDDirection");
        s.multiColor = JsonMemberField<uint8_t>(e, "LEDMultiColor");
        s.red = JsonMemberField<uint8_t>(e, "red");
        s.green = JsonMemberField<uint8_t>(e, "green");
        s.blue = JsonMemberField<uint8_t>(e, "blue");
        s.time = JsonMemberField<int32_t>(e, "Time");
        s.cycles = JsonMemberField<int32_t>(e, "Cyle");
        list.push_back(s);
    }
    return list;
}

std::vector<UserLightEffect> Read(const Json::Value& config, const std::filesystem::path& folder,
                                  Json::ArrayIndex row)
{
    std::vector<UserLightEffect> effects;
    const Json::Value& entries = JsonAt(JsonMember(config, "LightInfo"), row);
    // Only kept entries count toward kMaxEntries. For example, with 70 entries of which 10 have no
    // name, the loop stops once 64 named entries are collected.
    for (Json::ArrayIndex i = 0; i < JsonSize(entries) && effects.size() < kMaxEntries; ++i) {
        const Json::Value& name = JsonMember(entries[i], "LightName");
        if (!name.isString() || name.asString().empty())
            continue;
        UserLightEffect effect{name.asString(), JsonText(JsonMember(entries[i], "Guid"))};
        const std::filesystem::path file = EffectFile(folder, effect.guid);
        std::error_code error;
        // The checks run from cheapest to dearest. The error_code form of exists returns false on
        // failure, so a file that cannot be inspected counts as Missing.
        if (file.empty()) {
            effect.problem = UserLightEffect::Problem::NotAFileName;
        } else if (!std::filesystem::exists(file, error)) {
            effect.problem = UserLightEffect::Problem::Missing;
        } else {
            const std::optional<std::vector<CustomEffectStep>> steps = ReadSteps(file);
            if (!steps || steps->empty())
                effect.problem = UserLightEffect::Problem::Unreadable;
        }
        // Entries with a problem are kept as well, each carrying its reason.
        effects.push_back(std::move(effect));
    }
    return effects;
}

std::vector<UserLightEffect> ReadFile(const std::filesystem::path& configFile, Json::ArrayIndex row)
{
    if (configFile.empty())
        return {};
    // Effect files are looked up in the same folder as the configuration file.
    return Read(ReadJsonFile(configFile), configFile.parent_path(), row);
}

} // namespace UserLightEffects
