/*
 * Drives the keyboard over channel A. At connect it reads the information block, the key table and
 * the LED index table, then the active profile's block, and maps logical keys to LED numbers so
 * per-key colours can become light frames and colour tables. Profile data (system flags, audio
 * settings, custom colour groups) lives in m_profile. The device block and the one before it are
 * kept under m_blockLock, because OnDeviceCode may change them from any thread. Lighting methods
 * update the shared LED colour list, then either stream frames through m_frames for host-driven
 * effects or send a whole colour table for the custom effect.
 */
#include "devices/models/VarnokKeyboardDevice.h"

#include "devices/lighting/KeyboardLightingPreview.h"
#include "devices/memory/DeviceSpeed.h"
#include "devices/memory/KeyColourImage.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

// m_regions gets SteadyMs as its clock. The preview is built in the constructor, so lighting calls
// have a preview before any connect.
CVarnokKeyboardDevice::CVarnokKeyboardDevice(HidBackend& backend)
    : CVarnokKeyedDevice(backend, DeviceKind::Keyboard), m_regions(SteadyMs)
{
    SetModelFolder("keyboard");
    RebuildPreview();
}

// The preview thread is stopped first, so it no longer runs while this object's members are
// destroyed.
CVarnokKeyboardDevice::~CVarnokKeyboardDevice() { StopPreviewThread(); }

std::unique_ptr<LightingPreview> CVarnokKeyboardDevice::MakePreview(LedColourList& leds, LightingPreview::Clock clock)
{
    return std::make_unique<KeyboardLightingPreview>(leds, std::move(clock));
}

const PreviewSchedule* CVarnokKeyboardDevice::Schedule() const { return &PreviewSchedule::Keyboard(); }

KeyboardLightingPreview* CVarnokKeyboardDevice::KeyboardPreview()
{
    // The static_cast relies on MakePreview having built a KeyboardLightingPreview. Callers must
    // handle a null result when no preview exists.
    return static_cast<KeyboardLightingPreview*>(Preview());
}

void CVarnokKeyboardDevice::RunKeyboardStep(unsigned effect)
{
    if (KeyboardLightingPreview* preview = KeyboardPreview()) {
        // The step runs under the preview's own mutex, so it cannot run at the same time as other
        // holders of that mutex.
        std::lock_guard lock(preview->Mutex());
        preview->StepEffect(effect);
    }
}

void CVarnokKeyboardDevice::StepBreathing() { RunKeyboardStep(5); }

void CVarnokKeyboardDevice::StepStatic() { RunKeyboardStep(6); }

void CVarnokKeyboardDevice::SetPause(std::function<void(int ms)> pause) { m_pause = std::move(pause); }

// Tests replace the sleep through SetPause. Otherwise the calling thread blocks, for example 200
// ms after a rejected send.
void CVarnokKeyboardDevice::Pause(int ms)
{
    if (m_pause)
        m_pause(ms);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Connect and its reads.

void CVarnokKeyboardDevice::Connect()
{
    // Order matters: m_frames forgets earlier frames, the tables and profile are read, and the
    // preview thread starts only after all reads. The results of the reads are not checked, so a
    // failed read leaves earlier state in place.
    m_frames.Forget();
    ReadInfoKeysAndLeds();
    LoadProfile();
    ReadProfileBlock();
    RefreshPage();
    StartPreviewThread();
}

bool CVarnokKeyboardDevice::ReadInfoKeysAndLeds()
{
    CommandSet commands(ChannelA());
    KeyTableBytes keys{};
    // This opens configuration mode, refreshes the information block and reads the key table. It
    // clears the baseline-read flag before trying.
    if (!BeginAndReadKeyTable(commands, keys))
        return false;
    std::array<uint8_t, kMaxTable> leds{};
    // Every slot starts as kAbsent, so any slot the LED map read does not fill counts as having no
    // LED.
    std::fill(leds.begin(), leds.end(), KeyboardKeyMap::kAbsent);
    if (commands.CMD_READ_LED_MAP(leds.data()) != kResultOk)
        return false;
    // Configuration mode ends only after both reads succeed. Baseline, LED table and key map are
    // replaced only then.
    commands.CMD_CONFIG_END(1);
    SetBaseline(keys);
    m_ledTable = leds;
    // Each logical key gets its factory function, or stays empty when the factory gives it none,
    // for LocateKeys to match against the read table.
    std::array<std::optional<Triple>, KeyboardLayout::kLogicalKeys> factory;
    for (size_t j = 0; j < factory.size(); ++j)
        if (const KeyboardLayout::Triple triple = KeyboardLayout::FactoryKey(j); !KeyboardLayout::IsNoKey(triple))
            factory[j] = triple;
    m_keyMap.Assign(LocateKeys(factory), m_ledTable);
    return true;
}

bool CVarnokKeyboardDevice::ReadProfileBlock()
{
    ChannelA().SetPreviewHold(false);
    {
        // The current block is copied before any read, so if a read below fails, PreviousBlock
        // equals StoredBlock.
        std::lock_guard lock(m_blockLock);
        m_previousBlock = m_block;
    }
    if (!ChannelA().IsOpen())
        return false;
    CommandSet commands(ChannelA());
    uint8_t number = 0;
    // A one-byte read at offset 0 yields the active profile number.
    if (commands.CMD_READ_PARAMS(&number, 1, 0) != kResultOk)
        return false;
    KeyboardProfileBlock::Bytes block{};
    // Each profile's block starts at number × kStride; for example, profile 2 reads from offset 2
    // × kStride.
    const size_t base = static_cast<size_t>(number) * KeyboardProfileBlock::kStride;
    if (commands.CMD_READ_PARAMS(block.data(), block.size(), static_cast<uint16_t>(base)) != kResultOk)
        return false;

    LightInfoRecord info = GetLightInfoRecord();
    const uint8_t effectBefore = info.selectItem;
    // ReadBack fills the light info and m_system from the block that was read.
    KeyboardProfileBlock::ReadBack(block, number, LightValues(), info, m_system);
    {
        std::lock_guard lock(m_blockLock);
        m_block = block;
    }
    SetActiveProfile(number);
    SetLightInfoRecord(info);
    // Custom colours are reloaded when the effect changed, or when it is the custom effect (the
    // block may name another group).
    if (info.selectItem != effectBefore || info.selectItem == kCustomEffect)
        LoadCustomColours();
    // The device's values are written into the profile and saved, so the stored profile follows
    // the keyboard.
    m_profile.WriteKeyboardSystem(m_system);
    m_profile.WriteLightInfo(AsStored(info));
    SaveProfileData();
    return true;
}

void CVarnokKeyboardDevice::RefreshFromDevice()
{
    // When the last reader code is kRefreshCode, the listed profile is selected and loaded before
    // the block is read.
    if (m_lastReaderCode.load() == kRefreshCode) {
        // The profile list may select another profile now.
        SelectListedProfile();
        LoadProfile();
    }
    ReadProfileBlock();
    RefreshPage();
}

// Profile.

void CVarnokKeyboardDevice::LoadProfileContents()
{
    // m_system is set before the base load, which goes on to LoadLighting. m_audio is guarded
    // because FeedAudioSpectrum reads it.
    m_system = m_profile.ReadKeyboardSystem();
    {
        std::lock_guard lock(m_audioLock);
        m_audio = m_profile.ReadAudioLighting();
    }
    CVarnokKeyedDevice::LoadProfileContents();
}

int CVarnokKeyboardDevice::LoadLighting()
{
    // The effect is captured before the base class reloads the lighting, so a change can be
    // detected afterwards.
    const uint8_t effectBefore = GetLightInfoRecord().selectItem;
    CVarnokUSBDevice::LoadLighting();
    {
        std::lock_guard lock(m_regionLock);
        // Region records and steps are replaced under m_regionLock because AfterPreviewPass reads
        // them.
        m_regionRecords = LedRecords();
        m_regions.Reset();
    }
    const uint8_t effect = GetLightInfoRecord().selectItem;
    if (effect != effectBefore || effect == kCustomEffect)
        LoadCustomColours();
    return 1;
}

void CVarnokKeyboardDevice::ShowLightInfo(const LightInfoRecord& record)
{
    // Same rule as LoadLighting: region steps restart, and custom colours load on an effect change
    // or the custom effect.
    const uint8_t effectBefore = GetLightInfoRecord().selectItem;
    CVarnokUSBDevice::ShowLightInfo(record);
    {
        std::lock_guard lock(m_regionLock);
        m_regions.Reset();
    }
    if (record.selectItem != effectBefore || record.selectItem == kCustomEffect)
        LoadCustomColours();
}

KeyboardSystemRecord CVarnokKeyboardDevice::System() const { return m_system; }

KeyboardProfileBlock::Bytes CVarnokKeyboardDevice::StoredBlock() const
{
    std::lock_guard lock(m_blockLock);
    return m_block;
}

KeyboardProfileBlock::Bytes CVarnokKeyboardDevice::PreviousBlock() const
{
    std::lock_guard lock(m_blockLock);
    return m_previousBlock;
}

// Writes.

KeyboardProfileBlock::Bytes CVarnokKeyboardDevice::BuildProfileBlock() const
{
    auto& profile = const_cast<CKeyboardProfiledata&>(m_profile);
    // The block comes from the profile's stored values, not from m_system. StoreSystem therefore
    // writes m_system into the profile before a block is sent.
    return KeyboardProfileBlock::Build(profile.ReadLightInfo(), profile.ReadKeyboardSystem(), LightValues());
}

int CVarnokKeyboardDevice::WriteProfileBlock(int profile, int byte0, int /*spare*/, int /*width*/, int /*height*/)
{
    KeyboardProfileBlock::Bytes block = BuildProfileBlock();
    // byte0 overrides the first byte, which DescribeProfileBlock reports as the profile.
    block[0] = static_cast<uint8_t>(byte0);
    if (!ChannelA().IsOpen() || profile < 0)
        return 0;
    // The offset is profile × kStride, cut to 16 bits.
    const auto offset = static_cast<uint16_t>(static_cast<size_t>(profile) * KeyboardProfileBlock::kStride);
    const bool sent = WriteInConfiguration(
        [&](CommandSet& commands) { commands.CMD_WRITE_PARAMS(block.data(), block.size(), offset); });
    // sent reports whether WriteInConfiguration passed its link checks and ended configuration.
    return sent ? 1 : 0;
}

std::vector<std::pair<std::string, int>> CVarnokKeyboardDevice::DescribeProfileBlock() const
{
    const KeyboardProfileBlock::Bytes b = StoredBlock();
    // The speed byte goes through SpeedFromDevice; every other byte is shown raw.
    return {
        {"profile", b[0]},    {"effect", b[1]},        {"light", b[2]},         {"speed", SpeedFromDevice(b[3])},
        {"fx", b[4]},         {"multicolor", b[5]},    {"red", b[6]},           {"green", b[7]},
        {"blue", b[8]},       {"byte17", b[17]},       {"zzcc-led-mode", b[18]}, {"wflag", b[19]},
        {"key6flag", b[20]},  {"winflag", b[21]},      {"polling", b[22]},      {"custom-group", b[25]},
    };
}

void CVarnokKeyboardDevice::ShowFunctionPage(int page)
{
    CVarnokUSBDevice::ShowFunctionPage(page);
    // Pages other than 1 and 2 leave the kLightingOnlyKey button as the base class set it.
    if (page != 1 && page != 2)
        return;
    if (auto* observer = PageObserver())
        observer->EnableKeyButton(kLightingOnlyKey, page == 1);
}

// Lighting.

std::array<uint8_t, CVarnokKeyboardDevice::kMaxTable> CVarnokKeyboardDevice::LightFrame() const
{
    // The true argument builds the level-scaled frame. PaintCustomKeys and ShowKeyColours pass
    // false instead.
    return KeyColourImage::Build(LedColours(), m_keyMap.Leds(), true);
}

void CVarnokKeyboardDevice::PaintLights()
{
    // With lighting control off, the remembered frames are dropped, so streaming later starts from
    // an empty memory.
    if (LightControl() == 0) {
        m_frames.Forget();
        return;
    }
    CVarnokUSBDevice::PaintLights();
    if (!LightsFeedDevice()) {
        m_frames.Forget();
        return;
    }
    const auto frame = LightFrame();
    // Only Info()[5] × 3 bytes are streamed. For example, Info()[5] = 104 sends 312 of the 512
    // frame bytes, and the length never exceeds the frame.
    const size_t length = std::min<size_t>(static_cast<size_t>(Info()[5]) * 3, frame.size());
    CommandSet commands(ChannelA());
    bool failed = false;
    // m_frames calls the lambda for each piece it sends. A piece counts as taken only when the
    // command succeeded and the channel was not busy.
    m_frames.Paint(std::span(frame.data(), length), ClockMs(), [&](const uint8_t* bytes, size_t n, size_t at) {
        // A piece dropped while another exchange runs was not taken either.
        const bool busy = ChannelA().IsBusy();
        const bool ok = commands.CMD_LIGHT_FRAME(bytes, n, at) == kResultOk;
        failed = failed || !ok;
        return ok && !busy;
    });
    // At most one pause per paint, however many pieces failed.
    if (failed)
        Pause(kFailedSendPauseMs);
}

bool CVarnokKeyboardDevice::LightsFeedDevice() const
{
    // A wireless keyboard or lighting control off never gets frames.
    if (LightControl() == 0 || Wireless())
        return false;
    const uint8_t effect = GetLightInfoRecord().selectItem;
    // For example, with FirstUserEffect() = 30, effect 31 feeds the device. With FirstUserEffect()
    // = 0, only the audio and stream effects do.
    return effect == KeyboardLightingPreview::kAudioEffect || effect == KeyboardLightingPreview::kStreamEffect
           || (FirstUserEffect() > 0 && effect >= FirstUserEffect());
}

void CVarnokKeyboardDevice::LoadCustomColours()
{
    const LightInfoRecord info = GetLightInfoRecord();
    const std::vector<KeyColor> colours =
        m_profile.ReadCustomLightColors(info.customGroup, static_cast<int32_t>(LedColours().Size()));
    // Only as many keys as both lists hold are set. A short group leaves the remaining LEDs
    // unchanged.
    for (size_t k = 0; k < colours.size() && k < LedColours().Size(); ++k)
        LedColours().Set(k, {colours[k].red, colours[k].green, colours[k].blue}, PreviewTables::Level(info.light));
}

int CVarnokKeyboardDevice::SendColourTable(const std::array<uint8_t, kMaxTable>& table)
{
    // A wireless or closed channel returns 0 without sending.
    if (!Wired() || !ChannelA().IsOpen())
        return 0;
    // Without the LED index table of this connection every key would be written black.
    if (!BaselineRead()) {
        ReportUnreadMemory(kResultMemoryNotRead);
        return kResultMemoryNotRead;
    }
    // The table goes out with the current custom group and the fixed size kMaxTable.
    const unsigned group = GetLightInfoRecord().customGroup;
    if (CommandSet(ChannelA()).CMD_WRITE_KEY_COLORS(table.data(), table.size(), group, kMaxTable) == kResultOk)
        return 1;
    Pause(kFailedSendPauseMs);
    return 0;
}

int CVarnokKeyboardDevice::ClickCustomKey(int key, bool groupSelected) { return PaintCustomKeys({key}, groupSelected); }

int CVarnokKeyboardDevice::PaintCustomKeys(const std::vector<int>& keys, bool groupSelected)
{
    const LightInfoRecord info = GetLightInfoRecord();
    // Only the custom effect accepts key painting.
    if (info.selectItem != kCustomEffect)
        return 0;
    bool painted = false;
    for (const int key : keys)
        if (key >= 0 && static_cast<size_t>(key) < LedColours().Size()) {
            LedColours().Set(static_cast<size_t>(key), {info.red, info.green, info.blue},
                             PreviewTables::Level(info.light));
            painted = true;
        }
    if (!painted)
        return 0;
    if (groupSelected) {
        // The whole LED list is stored into the group, each colour with 255 as its fourth byte.
        std::vector<KeyColor> colours(LedColours().Size());
        for (size_t k = 0; k < colours.size(); ++k) {
            const LedColour c = LedColours().Get(k);
            colours[k] = {c.r, c.g, c.b, 255};
        }
        m_profile.WriteCustomLightColors(colours, info.customGroup);
        SaveProfileData();
    }
    // The table is unscaled (false), unlike the one SendCustomColours builds.
    return SendColourTable(KeyColourImage::Build(LedColours(), m_keyMap.Leds(), false));
}

int CVarnokKeyboardDevice::ShowKeyColours(const std::vector<std::pair<size_t, Rgb>>& colours)
{
    if (GetLightInfoRecord().selectItem != kCustomEffect)
        return 0;
    for (const auto& [key, colour] : colours)
        LedColours().Set(key, colour, 255);
    return SendColourTable(KeyColourImage::Build(LedColours(), m_keyMap.Leds(), false));
}

int CVarnokKeyboardDevice::SelectCustomGroup(uint8_t group)
{
    // The edit is applied first because LoadCustomColours reads the group from the current light
    // info.
    LightInfoRecord record = UserLightInfo();
    record.customGroup = group;
    ApplyLightingEdit(record);
    LoadCustomColours();
    return SendCustomColours();
}

int CVarnokKeyboardDevice::FillCustomGroup(bool fill)
{
    const LightInfoRecord info = GetLightInfoRecord();
    if (info.selectItem != kCustomEffect)
        return 0;
    // When not filling, LEDs go black at level 0, and the group stores black.
    const Rgb colour = fill ? Rgb{info.red, info.green, info.blue} : Rgb{};
    LedColours().SetAll(colour, fill ? PreviewTables::Level(info.light) : 0);
    std::vector<KeyColor> colours(LedColours().Size(), KeyColor{colour.r, colour.g, colour.b, 255});
    m_profile.WriteCustomLightColors(colours, info.customGroup);
    SaveProfileData();
    return SendCustomColours();
}

void CVarnokKeyboardDevice::StoreAudioLighting(const AudioLightRecord& record)
{
    SetAudioLightRecord(record);
    SaveProfileData();
    // LoadLighting runs after the save, so the preview takes the new audio settings.
    LoadLighting();
}

int CVarnokKeyboardDevice::SendCustomColours()
{
    return SendColourTable(KeyColourImage::Build(LedColours(), m_keyMap.Leds(), true));
}

void CVarnokKeyboardDevice::SetAudioLightRecord(const AudioLightRecord& record)
{
    {
        std::lock_guard lock(m_audioLock);
        m_audio = record;
    }
    // The profile write happens outside m_audioLock; only the member copy needs it.
    m_profile.WriteAudioLighting(record);
}

AudioLightRecord CVarnokKeyboardDevice::AudioLight() const
{
    std::lock_guard lock(m_audioLock);
    return m_audio;
}

void CVarnokKeyboardDevice::FeedAudioSpectrum(const uint8_t* spectrum100, int count)
{
    if (spectrum100 == nullptr)
        return;
    const LightInfoRecord info = GetLightInfoRecord();
    KeyboardLightingPreview* preview = KeyboardPreview();
    // Only when the selected effect maps to kAudioEffectCode and a preview exists.
    if (LightValues().CodeOf(info.selectItem) != kAudioEffectCode || !preview)
        return;
    std::array<int32_t, KeyboardAudioMeter::kBands> bands{};
    // The copy is always kBands 32-bit values, whatever count says, so the caller's buffer must
    // hold that many.
    std::memcpy(bands.data(), spectrum100, sizeof(bands));
    const AudioLightRecord audio = AudioLight();
    KeyboardLightingPreview::MusicLook look;
    look.mode = audio.audioMode;
    look.foreground = {audio.fgRed, audio.fgGreen, audio.fgBlue};
    look.background = {audio.bkRed, audio.bkGreen, audio.bkBlue};
    look.colourCycle = audio.sevenColorFlag != 0;
    {
        std::lock_guard lock(m_audioLock);
        // The mix is read under m_audioLock because SetMusicMix writes it from another caller.
        look.mix = m_musicMix;
    }
    preview->SetMusic(look, bands);
    // The centre fires only in colour mode, when the meter reports a hit for this input.
    if (audio.audioMode == kAudioColourMode && m_audioMeter.Feed(bands, count))
        preview->FireCentre();
}

void CVarnokKeyboardDevice::SetMusicMix(const std::array<uint8_t, 3>& levels)
{
    std::lock_guard lock(m_audioLock);
    m_musicMix = levels;
}

void CVarnokKeyboardDevice::FeedAudioLevels(const uint32_t* levels6, int count)
{
    if (levels6 == nullptr)
        return;
    // count is clamped to 0..6; for example, 9 copies 6 and -1 copies none. Slots past count keep
    // their old values.
    const size_t n = static_cast<size_t>(std::clamp(count, 0, static_cast<int>(m_audioLevels.size())));
    std::copy_n(levels6, n, m_audioLevels.begin());
}

bool CVarnokKeyboardDevice::AfterPreviewPass()
{
    std::lock_guard lock(m_regionLock);
    // Runs under m_regionLock against the records that LoadLighting last installed.
    return m_regions.Step(m_regionRecords, LedColours());
}

// System settings.

void CVarnokKeyboardDevice::StoreSystem(bool sendBlock)
{
    // The profile is always written and saved; the block is sent only on request.
    m_profile.WriteKeyboardSystem(m_system);
    SaveProfileData();
    if (sendBlock)
        SendProfileBlock();
}

void CVarnokKeyboardDevice::SetPollingRate(int index)
{
    m_system.pollingRate = KeyboardProfileBlock::PollingRate(index);
    StoreSystem(true);
}

void CVarnokKeyboardDevice::SetWinFlag(int flag)
{
    // Any nonzero flag is stored as 1.
    m_system.winFlag = static_cast<uint16_t>(flag != 0);
    StoreSystem(true);
}

void CVarnokKeyboardDevice::SetWFlag(int flag)
{
    m_system.wFlag = static_cast<uint16_t>(flag != 0);
    StoreSystem(true);
}

void CVarnokKeyboardDevice::SetKey6Flag(int flag)
{
    m_system.key6Flag = static_cast<uint16_t>(flag != 0);
    StoreSystem(true);
}

void CVarnokKeyboardDevice::SetRepeat(int rate)
{
    // The rate is clamped to 0..0xFFFF; for example, 70000 is stored as 65535. It is not sent with
    // the block.
    m_system.repeat = static_cast<uint16_t>(std::clamp(rate, 0, 0xFFFF));
    StoreSystem(false);
}

void CVarnokKeyboardDevice::SetRepeatDelay(int index)
{
    // The index is clamped to 0..3, so RepeatDelayMs gives 250 to 1000 ms.
    m_system.repeatDelay = static_cast<uint16_t>(std::clamp(index, 0, 3));
    StoreSystem(false);
}

// Power, link and device codes.

void CVarnokKeyboardDevice::QueryPower()
{
    // A tray flag of 1 skips the power query.
    if (TrayFlag() != 1)
        CVarnokKeyedDevice::QueryPower();
}

void CVarnokKeyboardDevice::OnDeviceCode(int code)
{
    // Codes whose kind is 0 are ignored entirely.
    const int hi = ProfileCodeKind(code);
    if (hi == 0)
        return;
    // The low nibble is the profile. For example, code 0x25 of kind 0x11 gives profile 5 and byte
    // 17 = 2.
    SetActiveProfile(code & 0x0F);
    {
        std::lock_guard lock(m_blockLock);
        m_block[0] = static_cast<uint8_t>(code & 0x0F);
        if (hi == 0x11)
            m_block[17] = static_cast<uint8_t>((code >> 4) & 0x0F);
    }
    ReportDeviceCode(code);
}
