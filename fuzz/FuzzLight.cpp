// The lighting files: a kind's light configuration with the custom effect
// file it names (played as the preview plays it), the effect table
// "default_light.json" and the colour picker's "color_option_info.config".
// Input: the configuration, a NUL byte, the effect file
// "2024_01_01_00_00_00_000.light", a NUL byte, the effect table, a NUL byte,
// the colour options.
#include "FuzzSupport.h"

#include "devices/lighting/LightListPlayer.h"
#include "devices/memory/LightValueList.h"
#include "platform/JsonText.h"
#include "profiles/BasicProfiledata.h"
#include "profiles/ColourOptionsFile.h"

#include <initializer_list>

namespace {

void PlayEffect(const std::vector<CustomEffectStep>& steps)
{
    LightListPlayer player;
    player.Load(steps);
    LedColourList leds(16);
    uint64_t now = 0;
    for (int pass = 0; pass < 200; ++pass) {
        player.Step(leds, static_cast<uint8_t>(pass % 5), now);
        fuzz::Require(steps.empty() || player.Index() < steps.size());
        now += 1 + static_cast<uint64_t>(pass) * 37;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto parts = fuzz::Parts(data, size, 4);
    fuzz::ScratchFolder::Clear();
    const std::filesystem::path folder = fuzz::ScratchFolder::Path();
    fuzz::WriteFile(folder / "LightConfig.config", parts[0]);
    fuzz::WriteFile(folder / "2024_01_01_00_00_00_000.light", parts[1]);
    fuzz::WriteFile(folder / "default_light.json", parts[2]);

    CBasicProfiledata profile;
    profile.LoadLightConfig(folder / "LightConfig.config");
    for (int32_t slot : {0, 1, 3}) {
        profile.SetDeviceIndex(slot);
        for (const uint8_t item : std::initializer_list<uint8_t>{0, 1, 2, 7, 255}) {
            LightInfoRecord info;
            info.selectItem = item;
            profile.WriteLightInfo(info);
            (void)profile.ReadLightInfo();
            PlayEffect(profile.ReadCustomEffect());
        }
    }

    for (int model : {-1, 0, 1, 2, 3, 9}) {
        LightValueList values;
        values.Load(folder / "default_light.json", model);
        fuzz::Require(values.Names().empty() || values.Names().size() == values.Codes().size());
        for (unsigned index : {0u, 1u, 5u, 255u, 256u})
            (void)values.IndexOf(values.CodeOf(index));
    }

    const Json::Value document = ParseJsonText(parts[3]);
    if (const std::optional<ColourOptions> options = ColourOptionsFile::FromJson(document)) {
        // What is stored reads back the same.
        const std::optional<ColourOptions> again = ColourOptionsFile::FromJson(ColourOptionsFile::ToJson(*options));
        fuzz::Require(again && *again == *options);
    }
    return 0;
}
