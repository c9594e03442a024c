/*
 * Drives the mouse over channel A: Connect reads the information block and key table into the
 * baseline, locates the eleven logical keys, loads the profile, then reads the active profile
 * block and copies its lighting and active DPI stage back into the profile. Page setters change
 * the profile's DPI stages or polling stage, save it and send a block built from the profile. The
 * last read block is cached in m_block under m_blockLock, because notification readers on other
 * threads write its active-stage byte through OnDeviceCode while DescribeProfileBlock copies it.
 * Recoil sequences from four gun files are packed in the macro image form and sent whole or not at
 * all.
 */
#include "devices/models/VarnokMouseDevice.h"

#include "devices/lighting/MouseLightingPreview.h"
#include "devices/memory/DeviceRanges.h"
#include "devices/memory/DeviceSpeed.h"
#include "devices/memory/MacroImage.h"
#include "hid/ReportFrame.h"
#include "profiles/JsonFile.h"

#include <algorithm>
#include <optional>

namespace {

using Triple = std::array<uint8_t, 3>;

// The factory function of each logical key, by which it is found in the key table.
constexpr std::array<Triple, CVarnokMouseDevice::kLogicalKeys> kLogicalKeyTriples = {{
    {0x10, 0x01, 0x00}, {0x10, 0x02, 0x00}, {0x10, 0x04, 0x00}, {0x10, 0x10, 0x00},
    {0x10, 0x08, 0x00}, {0x13, 0x01, 0x00}, {0x13, 0x02, 0x00}, {0xA0, 0x02, 0x00},
    {0xA0, 0x1B, 0x00}, {0x16, 0x90, 0x01}, {0x14, 0x78, 0x02},
}};

// Stage i starts at 14 + 9 * i, so the six stages fill bytes 14 to 67: stage 2, for example,
// starts at byte 32.
constexpr size_t kStageOffset = 14;
// Each stage holds the on flag, the XY flag, X and Y as little-endian words, then red, green and
// blue.
constexpr size_t kStageSize = 9;

// The page shows one value per stage: X and Y both take it.
void SetStageSteps(DpiStage& stage, uint16_t stepIndex)
{
    stage.dpiX = stepIndex;
    stage.dpiY = stepIndex;
}

// Writes the low 16 bits, low byte first: 1920 (0x0780) becomes 0x80 then 0x07.
void PutWord(uint8_t* at, unsigned value)
{
    at[0] = static_cast<uint8_t>(value & 0xFF);
    at[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

}  // namespace

// Every logical key counts as absent until a key table has been read and the keys located.
CVarnokMouseDevice::CVarnokMouseDevice(HidBackend& backend) : CVarnokKeyedDevice(backend, DeviceKind::Mouse)
{
    SetModelFolder("mouse");
    m_logicalMap.fill(kAbsent);
    RebuildPreview();
}

// The preview thread is stopped here, before the members it reads are destroyed.
CVarnokMouseDevice::~CVarnokMouseDevice() { StopPreviewThread(); }

std::unique_ptr<LightingPreview> CVarnokMouseDevice::MakePreview(LedColourList& leds, LightingPreview::Clock clock)
{
    return std::make_unique<MouseLightingPreview>(leds, std::move(clock));
}

const PreviewSchedule* CVarnokMouseDevice::Schedule() const { return &PreviewSchedule::Mouse(); }

// Numbers 0 to 5 index the table; any other number gives {255, 255, 255}.
Rgb CVarnokMouseDevice::FixedColour(uint8_t number)
{
    static constexpr std::array<Rgb, 6> kColours = {{
        {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 0, 138}, {255, 255, 0}, {61, 239, 255},
    }};
    return number < kColours.size() ? kColours[number] : Rgb{255, 255, 255};
}

// The steps run even when a read fails; reading the profile block after LoadProfile makes the
// mouse's lighting and active stage override what was loaded.
void CVarnokMouseDevice::Connect()
{
    ReadInfoAndKeys();
    LoadProfile();
    int profile = 0;
    ReadProfileBlock(profile);
    RefreshPage();
    StartPreviewThread();
}

// False, with no key positions changed, when the link is not ready or a configuration read fails.
bool CVarnokMouseDevice::ReadInfoAndKeys()
{
    CommandSet commands(ChannelA());
    KeyTableBytes table{};
    if (!BeginAndReadKeyTable(commands, table))
        return false;
    SetBaseline(table);
    // BeginAndReadKeyTable leaves the configuration open; it is closed once the baseline is
    // stored.
    commands.CMD_CONFIG_END(1);
    // The factory functions are widened to optionals only to match the span LocateKeys takes.
    std::array<std::optional<Triple>, kLogicalKeys> factory;
    std::copy(kLogicalKeyTriples.begin(), kLogicalKeyTriples.end(), factory.begin());
    const std::vector<int> positions = LocateKeys(factory);
    for (size_t k = 0; k < kLogicalKeys; ++k)
        m_logicalMap[k] = positions[k] < 0 ? kAbsent : static_cast<uint8_t>(positions[k]);
    return true;
}

// The base loads pending keys and lighting first; the stages and system record are then cached
// from the same profile.
void CVarnokMouseDevice::LoadProfileContents()
{
    CVarnokKeyedDevice::LoadProfileContents();
    m_stages = m_profile.ReadDpiStages();
    m_system = m_profile.ReadMouseSystem();
}

// Releases the preview hold and remembers the profile number held before this read, even when the
// link is down.
bool CVarnokMouseDevice::ReadProfileBlock(int& profileNumber)
{
    ChannelA().SetPreviewHold(false);
    m_previousProfile = ActiveProfile();
    if (!LinkReady())
        return false;
    CommandSet commands(ChannelA());
    uint8_t number = 0;
    // A one-byte read at offset 0 gives the active profile number.
    if (commands.CMD_READ_PARAMS(&number, 1, 0) != kResultOk)
        return false;
    std::array<uint8_t, kBlockSize> block{};
    // Each profile's block sits at number * 128: profile 2 is read from offset 256.
    if (commands.CMD_READ_PARAMS(block.data(), block.size(), static_cast<uint16_t>(number * kProfileStride))
        != kResultOk)
        return false;
    // Byte 0 becomes the number read, byte 1 the effect index instead of the mouse's code, and
    // byte 10 is cleared.
    block[0] = number;
    block[1] = LightValues().IndexOf(block[1]);
    block[10] = 0;
    {
        // Guarded because OnDeviceCode writes byte 12 from reader threads.
        std::lock_guard lock(m_blockLock);
        m_block = block;
    }
    SetActiveProfile(number);
    profileNumber = number;

    // Bytes 1 to 9 become the lighting record, except byte 4, which is not taken; the record and
    // active stage are then saved into the profile.
    LightInfoRecord info = GetLightInfoRecord();
    info.selectItem = block[1];
    info.light = block[2];
    info.speed = SpeedFromDevice(block[3]);
    info.multiColor = block[5];
    info.red = block[6];
    info.green = block[7];
    info.blue = block[8];
    info.clColor = block[9];
    SetLightInfoRecord(info);
    m_profile.WriteActiveStage(block[12]);
    m_profile.WriteLightInfo(AsStored(info));
    SaveProfileData();
    return true;
}

// With effect index 2, the red, green and blue of the record are replaced by the fixed colour
// named by clColor; the page is refreshed whether or not the read succeeded.
void CVarnokMouseDevice::RefreshFromDevice()
{
    int profile = 0;
    if (ReadProfileBlock(profile)) {
        LightInfoRecord info = GetLightInfoRecord();
        if (info.selectItem == 2) {
            const Rgb colour = FixedColour(info.clColor);
            info.red = colour.r;
            info.green = colour.g;
            info.blue = colour.b;
            SetLightInfoRecord(info);
        }
    }
    RefreshPage();
}

// Built from the stored profile alone; bytes 10 and 75 to 79 stay zero.
std::array<uint8_t, CVarnokMouseDevice::kBlockSize> CVarnokMouseDevice::BuildProfileBlock(int byte0, int width,
                                                                                         int height)
{
    std::array<uint8_t, kBlockSize> block{};
    const LightInfoRecord info = m_profile.ReadLightInfo();
    // An effect index of 10 or more is sent as 0.
    const unsigned effect = info.selectItem >= 10 ? 0 : info.selectItem;
    // Whatever the profile holds, the mouse gets values of its ranges.
    block[0] = static_cast<uint8_t>(byte0);
    block[1] = LightValues().CodeOf(effect);
    block[2] = DeviceRanges::Light(info.light);
    block[3] = SpeedToDevice(info.speed);
    block[4] = DeviceRanges::Flag(info.fx);
    block[5] = DeviceRanges::Flag(info.multiColor);
    block[6] = info.red;
    block[7] = info.green;
    block[8] = info.blue;
    block[9] = info.clColor;
    // The polling stage goes through DeviceRanges::AtMost with kMaxPollingStage as its limit.
    block[11] = DeviceRanges::AtMost(m_profile.ReadMouseSystem().reportStage, kMaxPollingStage, kMaxPollingStage);
    const std::vector<DpiStage> stages = m_profile.ReadDpiStages();
    const int active = m_profile.GetActiveStage();
    // An active stage outside 0 to 5 is sent as 0.
    block[12] = static_cast<uint8_t>(active >= 0 && static_cast<size_t>(active) < kMaxDpiStages ? active : 0);
    const auto top = static_cast<uint16_t>(Scale().MaxIndex());
    // Stages beyond the sixth are ignored, and missing stages leave their bytes zero; X and Y are
    // capped at the scale's highest step index.
    for (size_t i = 0; i < std::min(stages.size(), kMaxDpiStages); ++i) {
        uint8_t* at = &block[kStageOffset + kStageSize * i];
        const DpiStage& s = stages[i];
        at[0] = DeviceRanges::Flag(s.active);
        at[1] = DeviceRanges::Flag(s.xy);
        PutWord(at + 2, std::min(s.dpiX, top));
        PutWord(at + 4, std::min(s.dpiY, top));
        at[6] = s.red;
        at[7] = s.green;
        at[8] = s.blue;
    }
    // Width and height are clamped to 0..65535 and written little-endian at bytes 69 and 71.
    PutWord(&block[69], static_cast<unsigned>(std::clamp(width, 0, 0xFFFF)));
    PutWord(&block[71], static_cast<unsigned>(std::clamp(height, 0, 0xFFFF)));
    // Only the first selected correction entry is used; with none selected, bytes 73 and 74 stay
    // zero.
    for (const CorrectEntry& entry : m_profile.ReadCorrectInfo()) {
        if (entry.selected != 0) {
            block[73] = entry.minSquare;
            block[74] = entry.pixThresh;
            break;
        }
    }
    return block;
}

// Only the first 75 bytes go out, so bytes 75 to 79 of the built block are never written; 1 when
// WriteInConfiguration reports the sequence ran, with the link also checked before the write.
int CVarnokMouseDevice::WriteProfileBlock(int profile, int byte0, int /*spare*/, int width, int height)
{
    const auto block = BuildProfileBlock(byte0, width, height);
    const bool sent = WriteInConfiguration(
        [&](CommandSet& commands) {
            commands.CMD_WRITE_PARAMS(block.data(), kWrittenBlockSize,
                                      static_cast<uint16_t>(profile * kProfileStride));
        },
        true);
    return sent ? 1 : 0;
}

int CVarnokMouseDevice::WriteRecoil()
{
    // A mouse out of reach takes nothing: that is a failure, not a write.
    if (!ChannelA().IsOpen() || (Wireless() && !LinkReady()))
        return kRecoilNotSent;
    // Like the macro write, the information block first.
    InfoBlock info{};
    // The information block is refreshed and stored before the recoil image is built.
    if (CommandSet(ChannelA()).CMD_READ_INFO(info.data()) != kResultOk)
        return kRecoilNotSent;
    SetInfo(info);
    MacroImage image;
    const CShootFileStore files = ShootFiles();
    // A gun file that is not a JSON object adds an empty entry, so the image still holds one entry
    // per gun in order.
    for (int gun = 0; gun < CShootFileStore::kGunCount; ++gun) {
        const Json::Value file = ReadJsonFile(files.GunFile(gun));
        image.AddEntry(file.isObject() ? file["Events"] : Json::Value());
    }
    // Sequences longer than the recoil memory would be cut by the mouse: none is sent.
    if (image.TotalSize() > kRecoilCapacity)
        return static_cast<int>((image.TotalSize() - kRecoilCapacity + 3) / 4);
    const std::vector<uint8_t> bytes = image.Build();
    int written = kResultOk;
    const bool sent = WriteInConfiguration(
        [&](CommandSet& commands) { written = commands.CMD_WRITE_SHOOT(bytes.data(), bytes.size()); }, true);
    // Success needs both the configuration sequence and the shoot write to succeed.
    return sent && written == kResultOk ? 0 : kRecoilNotSent;
}

// Codes whose kind is 0 are ignored; otherwise the low nibble is the active profile.
void CVarnokMouseDevice::OnDeviceCode(int code)
{
    const int hi = ProfileCodeKind(code);
    if (hi == 0)
        return;
    SetActiveProfile(code & 0x0F);
    // Kind 0x11 also carries the active DPI stage in bits 4 to 7: a code with 3 there and 2 in the
    // low nibble gives profile 2, stage 3.
    if (hi == 0x11) {
        std::lock_guard lock(m_blockLock);
        m_block[12] = static_cast<uint8_t>((code >> 4) & 0x0F);
    }
    ReportDeviceCode(code);
}

// Copies the block under the lock, then formats the copy so the lock is not held while strings are
// built.
std::vector<std::pair<std::string, int>> CVarnokMouseDevice::DescribeProfileBlock() const
{
    std::array<uint8_t, kBlockSize> b{};
    {
        std::lock_guard lock(m_blockLock);
        b = m_block;
    }
    std::vector<std::pair<std::string, int>> out = {
        {"profile", b[0]}, {"effect", b[1]}, {"light", b[2]}, {"speed", SpeedFromDevice(b[3])}, {"fx", b[4]},
        {"multicolor", b[5]}, {"red", b[6]}, {"green", b[7]}, {"blue", b[8]}, {"clcolor", b[9]},
        {"polling", b[11]}, {"dpi-active", b[12]},
    };
    for (size_t i = 0; i < kMaxDpiStages; ++i) {
        const uint8_t* s = &b[kStageOffset + kStageSize * i];
        const std::string name = "dpi" + std::to_string(i);
        out.emplace_back(name + "-enabled", s[0]);
        out.emplace_back(name + "-x", ReportFrame::ReadLe16(s + 2));
        out.emplace_back(name + "-y", ReportFrame::ReadLe16(s + 4));
    }
    return out;
}

// The profile is saved before the block is built from it and sent.
void CVarnokMouseDevice::SendSettings()
{
    SaveProfileData();
    SendProfileBlock();
}

// Out-of-range stages are ignored; a shorter stage list grows with default stages up to the one
// set.
void CVarnokMouseDevice::SetDpiStageValue(int stage, uint16_t stepIndex)
{
    if (stage < 0 || static_cast<size_t>(stage) >= kMaxDpiStages)
        return;
    std::vector<DpiStage> stages = m_profile.ReadDpiStages();
    if (stages.size() <= static_cast<size_t>(stage))
        stages.resize(static_cast<size_t>(stage) + 1);
    SetStageSteps(stages[static_cast<size_t>(stage)], stepIndex);
    m_profile.WriteDpiStages(stages);
    m_stages = stages;
    SendSettings();
}

// The stage is stored as active whether or not it is switched on.
void CVarnokMouseDevice::SetActiveDpiStage(int stage)
{
    if (stage < 0 || static_cast<size_t>(stage) >= kMaxDpiStages)
        return;
    m_profile.WriteActiveStage(stage);
    SendSettings();
}

void CVarnokMouseDevice::SetPollingStage(int stage)
{
    // Stages outside 0 to 4 are ignored.
    if (stage < 0 || stage > kMaxPollingStage)
        return;
    MouseSystemRecord system = m_profile.ReadMouseSystem();
    system.reportStage = static_cast<uint16_t>(stage);
    m_profile.WriteMouseSystem(system);
    m_system = system;
    SendSettings();
}

void CVarnokMouseDevice::FillPageState(PageState& state)
{
    CVarnokKeyedDevice::FillPageState(state);
    const DpiScale scale = Scale();
    state.dpiStep = scale.step;
    state.dpiMinimum = scale.minimum;
    state.sensorCode = scale.sensor;
}

void CVarnokMouseDevice::SetDpiStageEnabled(int stage, bool on)
{
    if (stage < 0 || static_cast<size_t>(stage) >= kMaxDpiStages)
        return;
    std::vector<DpiStage> stages = m_profile.ReadDpiStages();
    if (stages.size() <= static_cast<size_t>(stage))
        stages.resize(static_cast<size_t>(stage) + 1);
    // Switching off is refused for the active stage and for the only stage still on: with stages 0
    // and 3 on and 0 active, only stage 3 can be switched off.
    if (!on) {
        const auto enabled = std::count_if(stages.begin(), stages.end(), [](const DpiStage& s) { return s.active != 0; });
        const bool last = enabled <= 1 && stages[static_cast<size_t>(stage)].active != 0;
        if (last || stage == m_profile.GetActiveStage())
            return;
    }
    stages[static_cast<size_t>(stage)].active = on ? 1 : 0;
    m_profile.WriteDpiStages(stages);
    m_stages = stages;
    SendSettings();
}

void CVarnokMouseDevice::SelectDpiStage(int stage, const std::array<uint16_t, kMaxDpiStages>& sliderValues)
{
    if (stage < 0 || static_cast<size_t>(stage) >= kMaxDpiStages)
        return;
    std::vector<DpiStage> stages = m_profile.ReadDpiStages();
    // The list is grown to six so every slider value has a stage to go to.
    if (stages.size() < kMaxDpiStages)
        stages.resize(kMaxDpiStages);
    const int top = Scale().MaxIndex();
    for (size_t i = 0; i < kMaxDpiStages; ++i)
        SetStageSteps(stages[i], static_cast<uint16_t>(std::min<int>(sliderValues[i], top)));
    // The active stage is on.
    stages[static_cast<size_t>(stage)].active = 1;
    m_profile.WriteDpiStages(stages);
    m_profile.WriteActiveStage(stage);
    m_stages = stages;
    SendSettings();
}

void CVarnokMouseDevice::SetDpiStageColour(int stage, uint8_t red, uint8_t green, uint8_t blue)
{
    if (stage < 0 || static_cast<size_t>(stage) >= kMaxDpiStages)
        return;
    std::vector<DpiStage> stages = m_profile.ReadDpiStages();
    if (stages.size() <= static_cast<size_t>(stage))
        stages.resize(static_cast<size_t>(stage) + 1);
    DpiStage& s = stages[static_cast<size_t>(stage)];
    s.red = red;
    s.green = green;
    s.blue = blue;
    m_profile.WriteDpiStages(stages);
    m_stages = stages;
    SendSettings();
}

void CVarnokMouseDevice::StorePointerSettings(const MouseSystemRecord& pointer)
{
    MouseSystemRecord system = pointer;
    // The stored polling stage is kept, so the page's pointer values cannot change it.
    system.reportStage = m_profile.ReadMouseSystem().reportStage;
    m_profile.WriteMouseSystem(system);
    m_system = system;
    SaveProfileData();
}

// The data folders of this mouse and the default folder, handed to the recoil file store.
CShootFileStore CVarnokMouseDevice::ShootFiles() const
{
    return CShootFileStore(GetDeviceDataFolder(), GetDefaultDataFolder());
}
