/*
 * Converts between the profile's lighting and system records and the keyboard's block. Build maps
 * the effect index to the model's code and clamps ranged values. ReadBack maps the code back to an
 * index and copies bytes into the records without clamping, apart from the speed.
 */
#include "devices/memory/KeyboardProfileBlock.h"

#include "devices/memory/DeviceRanges.h"
#include "devices/memory/DeviceSpeed.h"

KeyboardProfileBlock::Bytes KeyboardProfileBlock::Build(const LightInfoRecord& light,
                                                        const KeyboardSystemRecord& system,
                                                        const LightValueList& effectCodes)
{
    Bytes b{};
    // An index past the list falls back to the index itself.
    const uint8_t code = effectCodes.CodeOf(light.selectItem);
    // The user's own effects (after the built-in ones) are streamed as well.
    const bool userEffect = !effectCodes.Codes().empty() && light.selectItem >= effectCodes.Codes().size();
    b[1] = (code == 29 || code == 30 || userEffect) ? kHostEffect : code;
    // Whatever the profile holds, the keyboard gets values of its ranges.
    b[2] = DeviceRanges::Light(light.light);
    // Speed 1 is stored as 3; anything above 4 is stored as 0.
    b[3] = SpeedToDevice(light.speed);
    b[4] = DeviceRanges::Flag(light.fx);
    b[5] = DeviceRanges::Flag(light.multiColor);
    b[6] = light.red;
    b[7] = light.green;
    b[8] = light.blue;
    b[18] = light.zzccLedMode;
    b[19] = DeviceRanges::Flag(system.wFlag);
    b[20] = DeviceRanges::Flag(system.key6Flag);
    b[21] = DeviceRanges::Flag(system.winFlag);
    b[22] = PollingRate(system.pollingRate);
    b[25] = light.customGroup;
    return b;
}

void KeyboardProfileBlock::ReadBack(Bytes& block, uint8_t profile, const LightValueList& effectCodes,
                                    LightInfoRecord& light, KeyboardSystemRecord& system)
{
    block[0] = profile;
    // kHostEffect keeps the current selectItem; otherwise a code listed at position 7 becomes 7.
    // The block itself keeps the index afterwards.
    block[1] = block[1] == kHostEffect ? light.selectItem : effectCodes.IndexOf(block[1]);
    // Cleared in the block only; no record receives it.
    block[16] = 0;
    light.selectItem = block[1];
    light.light = block[2];
    // A stored byte above 4 reads as speed 0.
    light.speed = SpeedFromDevice(block[3]);
    light.fx = block[4];
    light.multiColor = block[5];
    light.red = block[6];
    light.green = block[7];
    light.blue = block[8];
    light.zzccLedMode = block[18];
    light.customGroup = block[25];
    system.wFlag = block[19];
    system.key6Flag = block[20];
    system.winFlag = block[21];
}
