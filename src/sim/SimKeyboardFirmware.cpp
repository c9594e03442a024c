/*
 * Builds the keyboard's factory memory image: region sizes, an info header, eight overlapping
 * parameter blocks, a key table and LED map from KeyboardFactoryKeys, and power bytes. NewMemory
 * always makes a fresh image. ResetToFactory copies it into the existing memory, so a receiver
 * sharing that memory sees the reset too. HasCommand adds the keyboard's commands to those of the
 * base firmware.
 */
#include "sim/SimKeyboardFirmware.h"

#include "hid/KeyboardFactoryKeys.h"

#include <utility>

namespace {

// Block p starts at 25 * p, so block 7 starts at 175 and its 26 bytes end at 201, within the
// 256-byte region.
constexpr size_t kBlockStride = 25;
constexpr size_t kBlockSize = 26;
constexpr size_t kProfileCount = 8;

SimMemoryLayout KeyboardLayout()
{
    SimMemoryLayout layout{};
    layout[static_cast<size_t>(SimRegion::Info)] = 34;
    layout[static_cast<size_t>(SimRegion::Params)] = 256;
    layout[static_cast<size_t>(SimRegion::Keymap)] = 512;
    layout[static_cast<size_t>(SimRegion::LedMap)] = 512;
    // The macro region is 64 * 128 = 8192 bytes, and the key colours take 8 * 512 = 4096.
    layout[static_cast<size_t>(SimRegion::Macros)] = SimKeyboardFirmware::kMacroUnits * 128;
    layout[static_cast<size_t>(SimRegion::Power)] = 6;
    layout[static_cast<size_t>(SimRegion::KeyColors)] = SimKeyboardFirmware::kColorGroups * 512;
    layout[static_cast<size_t>(SimRegion::LightFrame)] = 512;
    return layout;
}

} // namespace

SimKeyboardFirmware::SimKeyboardFirmware(std::shared_ptr<SimMemory> memory, bool receiver)
    : SimFirmware(memory ? std::move(memory) : NewMemory(), receiver)
{
}

std::array<uint8_t, 3> SimKeyboardFirmware::FactoryKey(size_t j) { return KeyboardFactoryKeys::Of(j); }

std::shared_ptr<SimMemory> SimKeyboardFirmware::NewMemory()
{
    auto memory = std::make_shared<SimMemory>(KeyboardLayout());

    // info[5] is the 170-key count and info[6] the 64 macro units.
    std::vector<uint8_t> info(34, 0);
    info[5] = kKeyCount;
    info[6] = kMacroUnits;
    memory->SetBytes(SimRegion::Info, info);

    // Blocks overlap by one byte (stride 25, size 26): byte 0 of a block is
    // the last byte of the one before, so only bytes 1..24 are filled.
    std::vector<uint8_t> params(memory->Size(SimRegion::Params), 0);
    for (size_t p = 0; p < kProfileCount; ++p) {
        // Taking the address at p * kBlockStride makes block[0] fall on byte 25 of the block
        // before, which is left unwritten.
        uint8_t* block = &params[p * kBlockStride];
        block[1] = 1;    // effect code
        block[2] = 4;    // brightness
        block[3] = 2;    // 4 - speed
        block[5] = 1;    // multi-colour
        block[7] = 255;  // green
        block[22] = 3;   // polling rate
    }
    static_assert((kProfileCount - 1) * kBlockStride + kBlockSize <= 256);
    memory->SetBytes(SimRegion::Params, params);

    // Each key takes three bytes, so 170 keys fill 510 of the 512 key-table bytes.
    std::vector<uint8_t> keys(512, 0);
    std::vector<uint8_t> leds(512, kNoLed);
    // Every LED starts at kNoLed; key j gets LED number j unless its factory triple is the no-key
    // value.
    for (size_t j = 0; j < kKeyCount; ++j) {
        const auto triple = FactoryKey(j);
        for (size_t b = 0; b < 3; ++b)
            keys[3 * j + b] = triple[b];
        if (!KeyboardFactoryKeys::IsNoKey(triple))
            leds[j] = static_cast<uint8_t>(j);
    }
    memory->SetBytes(SimRegion::Keymap, keys);
    memory->SetBytes(SimRegion::LedMap, leds);

    // The level as the power indicator reads it (byte 0) and as the battery
    // report to the main window carries it (byte 4).
    std::vector<uint8_t> power(6, 0);
    power[0] = kBatteryLevel;
    power[4] = kBatteryLevel;
    memory->SetBytes(SimRegion::Power, power);
    return memory;
}

// Assigning into the existing object keeps every shared_ptr holder, including the receiver
// firmware, on the same memory.
void SimKeyboardFirmware::ResetToFactory() { Memory().Assign(*NewMemory()); }

bool SimKeyboardFirmware::HasCommand(uint8_t code) const
{
    switch (static_cast<SimCommand>(code)) {
    case SimCommand::ReadKeymap:
    case SimCommand::WriteKeymap:
    case SimCommand::WriteKeyColors:
    case SimCommand::LightFrame:
    case SimCommand::WriteMacros:
    case SimCommand::ReadLedMap:
    case SimCommand::LightControl: return true;
    default: return SimFirmware::HasCommand(code);
    }
}
