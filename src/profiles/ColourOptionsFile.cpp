/*
 * Converts the colour picker's presets and collected colours between ColourOptions and the
 * coloroptioninfo JSON document, keeping each colour as hexadecimal text. FromJson accepts a
 * document only when every element has the expected shape and otherwise gives nothing; Load then
 * falls back from the user's file to the shipped copy, written over the user's, and finally to
 * BuiltIn.
 */
#include "profiles/ColourOptionsFile.h"

#include "profiles/JsonFile.h"

#include <cstdio>

namespace {

constexpr char kRoot[] = "coloroptioninfo";
constexpr char kPresets[] = "palletDialogcoloroption";
constexpr char kPresetSelected[] = "palletDialogcoloroption_selectitem";
constexpr char kCollected[] = "palletDialogcollectcoloroption";
constexpr char kCollectedSelected[] = "palletDialogcollectcoloroption_selectitem";
constexpr char kColour[] = "color";
constexpr char kUserData[] = "UserData";
// Number of empty collected slots BuiltIn starts with.
constexpr size_t kBuiltInCollected = 10;

// clang-format off
constexpr std::array<uint32_t, ColourOptions::kPresetCount> kBuiltInPresets{
    0xFFFF0000, 0xFFFF8000, 0xFFFFFF00, 0xFF80FF00, 0xFF00FF00, 0xFF00FF80, 0xFF00FFFF, 0xFF0080FF,
    0xFF0000FF, 0xFF8000FF, 0xFFFF00FF, 0xFFFF0080, 0xFFFFFFFF, 0xFFC0C0C0, 0xFF808080, 0xFF404040,
    0xFFFF8080, 0xFF80FF80, 0xFF8080FF, 0xFFFFFF80,
};
// clang-format on

std::optional<uint32_t> ColourMember(const Json::Value& element)
{
    // An element must be an object whose color member is hexadecimal text; anything else rejects
    // the document.
    if (!element.isObject() || !element[kColour].isString())
        return std::nullopt;
    return ColourOptionsFile::ParseColour(element[kColour].asString());
}

// An absent position is none; one of another type makes the file unusable.
std::optional<int> Position(const Json::Value& object, const char* key, size_t count)
{
    const Json::Value& value = object[key];
    if (value.isNull())
        return -1;
    if (!value.isInt() || value.isBool())
        return std::nullopt;
    const int position = value.asInt();
    // An absent position and, with count 20, a position of 25 or -2 all give -1, no selection,
    // rather than an error; a string "3" rejects the file.
    return position >= 0 && static_cast<size_t>(position) < count ? position : -1;
}

} // namespace

std::optional<uint32_t> ColourOptionsFile::ParseColour(std::string_view text)
{
    // At most 8 digits, so the value fits 32 bits without overflow.
    if (text.empty() || text.size() > 8)
        return std::nullopt;
    uint32_t value = 0;
    for (const char c : text) {
        uint32_t digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<uint32_t>(c - 'A' + 10);
        else
            return std::nullopt;
        // Each digit shifts in from the right, so shorter text gives the low digits: "FF" is
        // 0x000000FF; signs, prefixes and spaces are rejected.
        value = value << 4 | digit;
    }
    return value;
}

std::string ColourOptionsFile::ColourText(uint32_t argb)
{
    char text[9];
    // Eight uppercase zero-padded digits plus the terminating NUL fill the 9 bytes: 0x12AB gives
    // "000012AB", which ParseColour reads back unchanged.
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(argb));
    return text;
}

std::optional<ColourOptions> ColourOptionsFile::FromJson(const Json::Value& document)
{
    if (!document.isObject() || !document[kRoot].isObject())
        return std::nullopt;
    const Json::Value& root = document[kRoot];
    const Json::Value& presets = root[kPresets];
    const Json::Value& collected = root[kCollected];
    // The preset list must have exactly kPresetCount elements; the collected list may be absent,
    // which the loop below treats as zero elements.
    if (!presets.isArray() || presets.size() != ColourOptions::kPresetCount)
        return std::nullopt;
    if (!collected.isNull() && (!collected.isArray() || collected.size() > kMaxCollected))
        return std::nullopt;

    ColourOptions options;
    for (Json::ArrayIndex i = 0; i < presets.size(); ++i) {
        const std::optional<uint32_t> colour = ColourMember(presets[i]);
        if (!colour)
            return std::nullopt;
        options.presets[i] = *colour;
    }
    for (Json::ArrayIndex i = 0; i < collected.size(); ++i) {
        const Json::Value& element = collected[i];
        const std::optional<uint32_t> colour = ColourMember(element);
        if (!colour)
            return std::nullopt;
        const Json::Value& userData = element[kUserData];
        if (!userData.isNull() && !userData.isString())
            return std::nullopt;
        // Only the text "1" marks a slot as used; "0", any other text or an absent UserData does
        // not.
        options.collected.push_back({*colour, userData.isString() && userData.asString() == "1"});
    }
    // Positions are checked after both lists are read, so each range is its list's real length.
    const std::optional<int> presetSelected = Position(root, kPresetSelected, options.presets.size());
    const std::optional<int> collectedSelected = Position(root, kCollectedSelected, options.collected.size());
    if (!presetSelected || !collectedSelected)
        return std::nullopt;
    options.presetSelected = *presetSelected;
    options.collectedSelected = *collectedSelected;
    return options;
}

Json::Value ColourOptionsFile::ToJson(const ColourOptions& options)
{
    Json::Value root(Json::objectValue);
    Json::Value& presets = root[kPresets] = Json::Value(Json::arrayValue);
    for (const uint32_t colour : options.presets) {
        Json::Value element(Json::objectValue);
        element[kColour] = ColourText(colour);
        presets.append(element);
    }
    // Positions are written as stored, with no range check; FromJson turns an out-of-range one
    // into -1.
    root[kPresetSelected] = options.presetSelected;
    Json::Value& collected = root[kCollected] = Json::Value(Json::arrayValue);
    for (const ColourOptions::Collected& slot : options.collected) {
        Json::Value element(Json::objectValue);
        element[kColour] = ColourText(slot.colour);
        // Written as text to match FromJson, which accepts only strings for UserData.
        element[kUserData] = slot.used ? "1" : "0";
        collected.append(element);
    }
    root[kCollectedSelected] = options.collectedSelected;
    Json::Value document(Json::objectValue);
    document[kRoot] = root;
    return document;
}

std::optional<ColourOptions> ColourOptionsFile::Read(const std::filesystem::path& file)
{
    const FileReadResult read = ReadFileChecked(file, kMaxFileBytes);
    if (!read.Ok())
        return std::nullopt;
    return FromJson(ParseJsonText(read.text));
}

ColourOptions ColourOptionsFile::Load(const std::filesystem::path& appDataRoot,
                                      const std::filesystem::path& defaultDataFolder)
{
    if (std::optional<ColourOptions> own = Read(appDataRoot / kFileName))
        return *own;
    if (std::optional<ColourOptions> shipped = Read(defaultDataFolder / kFileName)) {
        // The write's result is not checked; the shipped options are returned either way.
        Store(appDataRoot, *shipped);
        return *shipped;
    }
    return BuiltIn();
}

bool ColourOptionsFile::Store(const std::filesystem::path& appDataRoot, const ColourOptions& options)
{
    return StoreJsonFileChecked(appDataRoot / kFileName, ToJson(options)).Ok();
}

ColourOptions ColourOptionsFile::BuiltIn()
{
    ColourOptions options;
    // The built-in table fills every preset, and the first is selected.
    options.presets = kBuiltInPresets;
    options.presetSelected = 0;
    options.collected.assign(kBuiltInCollected, ColourOptions::Collected{});
    return options;
}
