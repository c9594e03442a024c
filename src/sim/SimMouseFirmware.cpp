/*
 * Builds the mouse's factory memory image. It sets region sizes, an info header with sensor code,
 * DPI step and minimum DPI, and eight 128-byte profiles that each carry six DPI stages. It also
 * fills the key table from kFactoryKeys and sets the power bytes. ResetToFactory copies a fresh
 * image into the existing memory, which the receiver firmware shares. HasCommand adds the key,
 * macro and recoil commands to the base set.
 */
#include "sim/SimMouseFirmware.h"

#include <array>

namespace {

constexpr size_t kProfileCount = 8;
constexpr size_t kProfileSize = 128;

// Factory function triples in hardware order.
constexpr std::array<std::array<uint8_t, 3>, SimMouseFirmware::kKeyCount> kFactoryKeys = {{
    {0x10, 0x01, 0x00}, {0x10, 0x02, 0x00}, {0x10, 0x04, 0x00}, {0x10, 0x08, 0x00}, {0x10, 0x10, 0x00},
    {0x13, 0x01, 0x00}, {0x13, 0x02, 0x00}, {0xA0, 0x02, 0x00}, {0xA0, 0x1B, 0x00}, {0x16, 0x90, 0x01},
    {0x14, 0x78, 0x02},
}};

constexpr std::array<std::array<uint8_t, 3>, 6> kStageColors = {{
    {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}, {255, 0, 255},
}};

SimMemoryLayout MouseLayout()
{
    SimMemoryLayout layout{};
    layout[static_cast<size_t>(SimRegion::Info)] = 34;
    // 8 profiles of 128 bytes give 1024 bytes of parameters; the macro region is 32 * 128 = 4096.
    layout[static_cast<size_t>(SimRegion::Params)] = kProfileCount * kProfileSize;
    layout[static_cast<size_t>(SimRegion::Keymap)] = 512;
    layout[static_cast<size_t>(SimRegion::Macros)] = SimMouseFirmware::kMacroUnits * 128;
    // kShootBytes works out to 16 + 24 + 2880 = 2920.
    layout[static_cast<size_t>(SimRegion::Shoot)] = SimMouseFirmware::kShootBytes;
    layout[static_cast<size_t>(SimRegion::Power)] = 6;
    return layout;
}

} // namespace

SimMouseFirmware::SimMouseFirmware(std::shared_ptr<SimMemory> memory, bool receiver)
    : SimFirmware(memory ? std::move(memory) : NewMemory(), receiver)
{
}

std::shared_ptr<SimMemory> SimMouseFirmware::NewMemory()
{
    auto memory = std::make_shared<SimMemory>(MouseLayout());

    std::vector<uint8_t> info(34, 0);
    info[5] = kKeyCount;
    info[6] = kMacroUnits;
    // Put16 writes two bytes at 9-10 and at 14-15, in the byte order SimFrameFormat uses.
    SimFrameFormat::Put16(&info[9], kSensorCode);
    info[11] = kDpiStep;
    SimFrameFormat::Put16(&info[14], kMinimumDpi);
    memory->SetBytes(SimRegion::Info, info);

    std::vector<uint8_t> params(kProfileCount * kProfileSize, 0);
    for (size_t p = 0; p < kProfileCount; ++p) {
        uint8_t* block = &params[p * kProfileSize];
        block[0] = static_cast<uint8_t>(p);  // offset 0 doubles as the active profile: 0
        block[1] = 0;                        // effect code
        block[2] = 4;                        // brightness
        block[3] = 2;                        // 4 - speed
        block[4] = 1;                        // direction
        block[5] = 1;                        // multi-colour
        block[6] = 255;
        block[9] = 0;   // fixed colour number
        block[11] = 3;  // polling-rate stage
        block[12] = 1;  // active DPI stage
        // Stage i starts at 14 + 9 * i, so the six stages end at byte 68 of the 128-byte profile.
        for (size_t i = 0; i < kStageColors.size(); ++i) {
            uint8_t* stage = block + 14 + 9 * i;
            // Stage 0 gets 8 and stage 5 gets 48, each written into both 16-bit fields.
            const auto step = static_cast<uint16_t>(8 * (i + 1));
            stage[0] = 1;
            SimFrameFormat::Put16(stage + 2, step);
            SimFrameFormat::Put16(stage + 4, step);
            stage[6] = kStageColors[i][0];
            stage[7] = kStageColors[i][1];
            stage[8] = kStageColors[i][2];
        }
    }
    memory->SetBytes(SimRegion::Params, params);

    std::vector<uint8_t> keys(512, 0);
    // The 11 keys take 33 bytes; the rest of the 512-byte table stays zero.
    for (size_t k = 0; k < kFactoryKeys.size(); ++k) {
        for (size_t b = 0; b < 3; ++b)
            keys[3 * k + b] = kFactoryKeys[k][b];
    }
    memory->SetBytes(SimRegion::Keymap, keys);

    // The level as the power indicator reads it (byte 0) and as the battery
    // report to the main window carries it (byte 4).
    std::vector<uint8_t> power(6, 0);
    power[0] = kBatteryLevel;
    power[4] = kBatteryLevel;
    memory->SetBytes(SimRegion::Power, power);
    return memory;
}

// Copies into the shared object, so the receiver sees the reset.
void SimMouseFirmware::ResetToFactory() { Memory().Assign(*NewMemory()); }

bool SimMouseFirmware::HasCommand(uint8_t code) const
{
    switch (static_cast<SimCommand>(code)) {
    case SimCommand::ReadKeymap:
    case SimCommand::WriteKeymap:
    case SimCommand::WriteMacros:
    case SimCommand::WriteShoot: return true;
    default: return SimFirmware::HasCommand(code);
    }
}
