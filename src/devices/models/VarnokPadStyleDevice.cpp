/*
 * Serves lighting-only devices: Connect reads the information block, loads the profile and starts
 * the preview, and a PadProfileBlock holds the lighting block read from or written to the product.
 * Effect and speed for the preview come from that block, so each lighting change refreshes it
 * before the base class updates the preview. Region animation state is reset on each change and
 * stepped after every preview pass under the light-info lock.
 */
#include "devices/models/VarnokPadStyleDevice.h"

#include "profiles/BasicProfiledata.h"

CVarnokPadStyleDevice::CVarnokPadStyleDevice(HidBackend& backend, DeviceKind kind, const char* modelFolder)
    : CVarnokUSBDevice(backend, kind), m_regions(SteadyMs)
{
    SetModelFolder(modelFolder);
}

void CVarnokPadStyleDevice::ReadInfoBlock()
{
    // Nothing is read while the channel is closed; otherwise the configuration end is sent whether
    // or not the read succeeded, and the information block is kept only on success.
    if (!ChannelA().IsOpen())
        return;
    CommandSet commands(ChannelA());
    commands.CMD_CONFIG_BEGIN();
    InfoBlock info{};
    if (commands.CMD_READ_INFO(info.data()) == kResultOk)
        SetInfo(info);
    commands.CMD_CONFIG_END(1);
}

void CVarnokPadStyleDevice::Connect()
{
    BeginConnection();
    ReadInfoBlock();
    LoadProfile();
    RefreshPage();
    StartPreviewThread();
}

int CVarnokPadStyleDevice::ReadProfileBlock()
{
    // Returns the profile number read, or a negative value when the read fails.
    const int profile = m_block.Read(ChannelA(), LightValues());
    PushLightInfoToPreview();
    return profile;
}

void CVarnokPadStyleDevice::RefreshFromDevice()
{
    const int read = ReadProfileBlock();
    // When the read fails, the page gets the profile number stored in byte 0 of the block.
    const int profile = read >= 0 ? read : m_block.Stored()[0];
    if (auto* observer = PageObserver())
        observer->ProfileNumber(profile);
}

void CVarnokPadStyleDevice::QueryPower()
{
    if (ChannelA().IsOpen())
        ReadPowerRecord();
}

int CVarnokPadStyleDevice::LoadLighting()
{
    CBasicProfiledata* profile = ProfileData();
    // Returns 0 when there is no profile; the region state is reset under the same lock the
    // preview pass holds.
    if (!profile)
        return 0;
    // First the block: the preview takes effect and speed from it.
    m_block.Refresh(profile->ReadLightInfo());
    CVarnokUSBDevice::LoadLighting();
    std::lock_guard lock(LightInfoLock());
    m_regions.Reset();
    return 1;
}

void CVarnokPadStyleDevice::ShowLightInfo(const LightInfoRecord& record)
{
    // First the block: the preview takes effect and speed from it.
    m_block.Refresh(record);
    CVarnokUSBDevice::ShowLightInfo(record);
    std::lock_guard lock(LightInfoLock());
    m_regions.Reset();
}

int CVarnokPadStyleDevice::WriteProfileBlock(int profile, int, int, int, int)
{
    // The first write on an open channel reads the product's block first; if that read fails
    // nothing is written.
    if (ChannelA().IsOpen() && !m_block.ReadFromProduct()) {
        if (ReadProfileBlock() < 0)
            return kResultMemoryNotRead;
        // The read took the product's lighting; the profile's goes out.
        if (CBasicProfiledata* data = ProfileData())
            m_block.Refresh(data->ReadLightInfo());
        PushLightInfoToPreview();
    }
    return m_block.Write(ChannelA(), LightValues(), profile);
}

PreviewLightState CVarnokPadStyleDevice::PreviewStateOf(const LightInfoRecord& record) const
{
    PreviewLightState state = CVarnokUSBDevice::PreviewStateOf(record);
    // Effect and speed are replaced by the block's values so the preview matches what the product
    // is sent.
    state.selectItem = m_block.EffectIndex();
    state.speed = m_block.Speed();
    return state;
}

std::vector<std::pair<std::string, int>> CVarnokPadStyleDevice::DescribeProfileBlock() const
{
    const PadProfileBlock::Bytes b = m_block.Stored();
    std::vector<std::pair<std::string, int>> out = {
        {"profile", b[0]}, {"effect", b[1]}, {"light", b[2]}, {"speed", b[3]},
        {"multicolor", b[5]}, {"red", b[6]}, {"green", b[7]}, {"blue", b[8]},
    };
    return out;
}

bool CVarnokPadStyleDevice::AfterPreviewPass()
{
    // Steps the regions under the light-info lock so they do not race with a lighting reset.
    std::lock_guard lock(LightInfoLock());
    return m_regions.Step(LedRecordsLocked(), LedColours());
}
