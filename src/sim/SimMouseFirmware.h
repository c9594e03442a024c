#pragma once

#include "sim/SimFirmware.h"

// The gaming mouse, by cable or through its receiver. Key table in the mouse's
// own order (the back and forward buttons sit before each other in hardware
// order), 8 on-board profiles of 128 bytes, 4 KiB macro memory, 2920 bytes
// of recoil memory.
class SimMouseFirmware : public SimFirmware {
public:
    static constexpr uint8_t kKeyCount = 11;
    static constexpr uint8_t kMacroUnits = 32;  // x 128 bytes
    static constexpr uint16_t kSensorCode = 0x3325;
    static constexpr uint8_t kDpiStep = 50;
    static constexpr uint16_t kMinimumDpi = 100;
    static constexpr uint8_t kBatteryLevel = 85;
    // The recoil memory: four sequences of 30 bullets, six 4-byte events
    // each, in the macro image form (16-byte header, 6 bytes per entry).
    static constexpr size_t kShootBytes = 16 + 4 * 6 + 4 * 4 * 30 * 6;

    SimMouseFirmware(std::shared_ptr<SimMemory> memory, bool receiver);

    static std::shared_ptr<SimMemory> NewMemory();
    void ResetToFactory() override;
    bool HasCommand(uint8_t code) const override;
};
