#pragma once

#include "devices/lighting/LedRegionSteps.h"
#include "devices/memory/PadProfileBlock.h"
#include "devices/models/VarnokUSBDevice.h"

// What the mouse pad and the headset share: lighting only, kept in a stored
// profile block that is read from the product and written back whole.
class CVarnokPadStyleDevice : public CVarnokUSBDevice {
public:
    CVarnokPadStyleDevice(HidBackend& backend, DeviceKind kind, const char* modelFolder);

    // Also refreshes the stored block from the profile's LightInfo.
    int LoadLighting() override;
    void Connect() override;
    // Reads the block and reports the active profile number (the last one
    // known when the read fails).
    void RefreshFromDevice() override;
    void QueryPower() override;
    // The stored block with the profile's lighting. The echoed bytes come from
    // the product: a connection that has not read the block yet reads it first
    // (kResultMemoryNotRead, nothing sent, when that read fails).
    int WriteProfileBlock(int profile, int byte0, int spare, int width, int height) override;

    std::vector<std::pair<std::string, int>> DescribeProfileBlock() const override;

    // Reads the stored block; the profile number, or -1 when a read fails.
    int ReadProfileBlock();
    const PadProfileBlock& Block() const { return m_block; }

protected:
    // Also refreshes the stored block from the record.
    void ShowLightInfo(const LightInfoRecord& record) override;
    PreviewLightState PreviewStateOf(const LightInfoRecord& record) const override;
    // The per-LED region steps, under the first lighting lock.
    bool AfterPreviewPass() override;
    // A new connection: the block read in the previous one is not echoed.
    void BeginConnection() { m_block.Forget(); }
    void ReadInfoBlock();

private:
    PadProfileBlock m_block;
    LedRegionSteps m_regions;
};
