#pragma once

#include <json/value.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The colours the colour picker offers: its 20 presets and the colours the
// user collected, each list with the position chosen last (-1: none).
// Colours are 32-bit ARGB values.
struct ColourOptions {
    static constexpr size_t kPresetCount = 20;

    struct Collected {
        uint32_t colour = 0xFFFFFFFF;
        bool used = false; // the slot holds a colour the user kept ("UserData" "1")
        bool operator==(const Collected&) const = default;
    };

    std::array<uint32_t, kPresetCount> presets{};
    int presetSelected = -1;
    std::vector<Collected> collected;
    int collectedSelected = -1;

    bool operator==(const ColourOptions&) const = default;
};

// "color_option_info.config" in the application data root:
//   {"coloroptioninfo": {
//       "palletDialogcoloroption": [20 x {"color": "FFFF0000"}],
//       "palletDialogcoloroption_selectitem": 0,
//       "palletDialogcollectcoloroption": [{"color": "FFFFFFFF", "UserData": "0"}, ...],
//       "palletDialogcollectcoloroption_selectitem": -1}}
// A "color" is the ARGB value in hexadecimal digits. A file that is missing,
// larger than kMaxFileBytes, not JSON or not of this shape is not used: the
// copy in the default data folder takes its place.
class ColourOptionsFile {
public:
    static constexpr char kFileName[] = "color_option_info.config";
    static constexpr std::uintmax_t kMaxFileBytes = 256 * 1024;
    static constexpr size_t kMaxCollected = 64;

    // Nothing when the value is not of the file's shape. A position outside
    // its list reads as -1.
    static std::optional<ColourOptions> FromJson(const Json::Value& document);
    static Json::Value ToJson(const ColourOptions& options);

    // The options of a file; nothing when it cannot be used.
    static std::optional<ColourOptions> Read(const std::filesystem::path& file);
    // The user's options from appDataRoot. When that file cannot be used, the
    // default data folder's copy is read and written over it; when neither can,
    // the built-in colours (and nothing is written).
    static ColourOptions Load(const std::filesystem::path& appDataRoot,
                              const std::filesystem::path& defaultDataFolder);
    // Replaces the user's file; false when it could not be written.
    static bool Store(const std::filesystem::path& appDataRoot, const ColourOptions& options);

    // Twenty presets around the colour wheel and in grey, ten empty collected slots.
    static ColourOptions BuiltIn();

    // 1 to 8 hexadecimal digits; nothing for anything else.
    static std::optional<uint32_t> ParseColour(std::string_view text);
    // Eight upper-case hexadecimal digits.
    static std::string ColourText(uint32_t argb);
};
