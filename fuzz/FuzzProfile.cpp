// A profile file read by every kind, with the factory profile that fills a
// missing device entry, and what the devices are sent from it. Input: the
// profile, a NUL byte, the factory profile.
#include "FuzzSupport.h"

#include "devices/memory/KeyTableImage.h"
#include "devices/memory/KeyboardProfileBlock.h"
#include "platform/JsonText.h"
#include "profiles/Hs6533Profiledata.h"
#include "profiles/JsonFile.h"
#include "profiles/KeyboardProfiledata.h"
#include "profiles/MouseProfiledata.h"

#include <numeric>

namespace {

// The key table a product reports: 3 bytes per position, each logical key at
// the position of its index.
struct KeyTable {
    static constexpr size_t kKeys = 170;
    std::vector<uint8_t> baseline = std::vector<uint8_t>(kKeys * 3, 0x20);
    std::vector<uint8_t> positions = [] {
        std::vector<uint8_t> p(kKeys);
        std::iota(p.begin(), p.end(), 0);
        p[7] = 0xFF;  // one key the product does not have
        return p;
    }();
};

void ReadEveryKind(CMouseProfiledata& mouse)
{
    std::vector<KeyEntry> keys = mouse.ReadKeyList();
    const LightInfoRecord light = mouse.ReadLightInfo();
    (void)mouse.ReadLightList();
    (void)mouse.ReadDpiStages();
    (void)mouse.ReadMouseSystem();
    (void)mouse.ReadCorrectInfo();

    static const KeyTable table;
    const KeyTableImage image(table.positions, 0xFF);
    for (size_t macros : {size_t{0}, size_t{3}, size_t{50}}) {
        std::vector<KeyEntry> copy = keys;
        const std::vector<int> used = image.UsedMacros(copy, macros);
        fuzz::Require(used.size() <= macros);
        const std::vector<uint8_t> built = image.Build(table.baseline, copy, macros);
        fuzz::Require(built.size() == table.baseline.size());
    }
    (void)KeyTableImage::RestoreMissingMacros(keys, 2);

    CKeyboardProfiledata keyboard;
    keyboard.AdoptForReading(mouse);
    const KeyboardSystemRecord system = keyboard.ReadKeyboardSystem();
    (void)keyboard.ReadAudioLighting();
    const int32_t group = keyboard.ReadCustomLightGroup();
    (void)keyboard.ReadCustomLightColors(group, 170);
    (void)keyboard.ReadCustomLightColors(0, 3);
    LightValueList codes;
    codes.Set({0, 1, 2, 3, 29, 30});
    KeyboardProfileBlock::Bytes block = KeyboardProfileBlock::Build(light, system, codes);
    LightInfoRecord readLight = light;
    KeyboardSystemRecord readSystem = system;
    KeyboardProfileBlock::ReadBack(block, 1, codes, readLight, readSystem);

    CHs6533Profiledata headset;
    headset.AdoptForReading(mouse);
    const HeadsetSystemRecord headsetSystem = headset.ReadHeadsetSystem();
    (void)headset.ReadEqBands(headsetSystem.eqType);
    (void)headset.ReadEqBands(CHs6533Profiledata::kCustomEqType);
    const std::vector<std::wstring> names = headset.ReadCustomEqNames();
    for (size_t i = 0; i < names.size() && i < 8; ++i)
        (void)headset.ReadCustomEqBands(static_cast<int32_t>(i));
    (void)headset.ReadCustomEqBands(headsetSystem.customEqSelectIndex);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto parts = fuzz::Parts(data, size, 2);
    const std::filesystem::path folder = fuzz::ScratchFolder::Path();
    const std::filesystem::path profile = folder / "profile.Json";
    const std::filesystem::path factory = folder / "factory.Json";
    fuzz::WriteFile(profile, parts[0]);
    fuzz::WriteFile(factory, parts[1]);

    for (int32_t slot : {0, 1}) {
        CMouseProfiledata mouse;
        mouse.SetDefaultFile(factory);
        mouse.SetProfileFile(profile);
        mouse.SetDeviceIndex(slot);
        mouse.LoadDeviceEntry(profile);
        mouse.LoadScratchEntry(profile);
        ReadEveryKind(mouse);
        (void)mouse.ReadScratchKeyList();

        // What is stored reads back as a whole document with the same entry.
        mouse.WriteKeyList(mouse.ReadKeyList());
        mouse.WriteLightInfo(mouse.ReadLightInfo());
        mouse.WriteDpiStages(mouse.ReadDpiStages());
        mouse.WriteMouseSystem(mouse.ReadMouseSystem());
        mouse.Save();
        const Json::Value stored = ReadJsonFile(profile);
        fuzz::Require(stored.isObject());
        CMouseProfiledata again;
        again.SetDeviceIndex(slot);
        again.LoadDeviceEntry(profile);
        // As text: a number stored unsigned reads back as a signed one of the same value.
        fuzz::Require(StyledJsonText(again.DeviceEntry()) == StyledJsonText(mouse.DeviceEntry()));
    }
    return 0;
}
