/*
 * Drives the USB headset's lights and audio settings. For the lights, the LED colour list is
 * turned into twelve output reports, one per LED register, laid out by a fixed register table, and
 * each one is sent only when the report memory says it is due. For the audio, Connect loads the
 * profile, starts the audio configuration library once and picks its endpoints. It then reads the
 * microphone values back and pushes the profile's equaliser, voice changer and surround into the
 * library. Each setter clamps its input, writes to the library when there is one, records whether
 * the effect plays, and stores the headset record in the profile.
 */
#include "devices/models/VarnokHS6533Device.h"

#include "devices/lighting/CommonEffect.h"
#include "devices/lighting/PadLightingPreview.h"
#include "devices/models/EqualiserPresets.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

namespace {

// One output report: the bank and register bytes, which colour component it carries, and which run
// of the LED colour list fills its payload.
struct LightRegister {
    uint8_t bank;
    uint8_t reg;
    int channel;  // 0 red, 1 green, 2 blue
    int firstLed;
    int leds;
};

// Sending order is red, then green, then blue. Within each colour come both banks, and each bank
// has two registers covering LEDs 0–6 and 7–12. Both banks therefore get the same thirteen LEDs.
constexpr std::array<LightRegister, CVarnokHS6533Device::kLightReports> kLightOrder = {{
    {0x22, 0xAA, 0, 0, 7}, {0x22, 0xAD, 0, 7, 6}, {0x44, 0xAA, 0, 0, 7}, {0x44, 0xAD, 0, 7, 6},
    {0x22, 0xAB, 1, 0, 7}, {0x22, 0xAE, 1, 7, 6}, {0x44, 0xAB, 1, 0, 7}, {0x44, 0xAE, 1, 7, 6},
    {0x22, 0xAC, 2, 0, 7}, {0x22, 0xAF, 2, 7, 6}, {0x44, 0xAC, 2, 0, 7}, {0x44, 0xAF, 2, 7, 6},
}};

constexpr int kCustomEq = CHs6533Profiledata::kCustomEqType;

// The channel buffer of the surround switch ("XearSurrHP_Enable").
constexpr std::array<int32_t, 3> kSurroundChannel{4, -1, 0};

// Scales a component by the LED's level and caps the result at kChannelLimit. For example, 255 at
// level 255 gives 65025/256 = 254, which is capped to 247. And 128 at level 128 gives 16384/256 =
// 64. The product is computed in unsigned, so it cannot wrap.
uint8_t ChannelValue(uint8_t component, uint8_t level)
{
    const unsigned value = static_cast<unsigned>(component) * level / 256;
    return static_cast<uint8_t>(std::min<unsigned>(value, CVarnokHS6533Device::kChannelLimit));
}

// Turns a library scalar into a whole percentage: 0.456 becomes 46, and 1.3 is clamped to 1 and
// becomes 100.
int Percent(float scalar) { return static_cast<int>(std::lround(std::clamp(scalar, 0.0f, 1.0f) * 100.0f)); }

}  // namespace

CVarnokHS6533Device::CVarnokHS6533Device(HidBackend& backend)
    : CVarnokPadStyleDevice(backend, DeviceKind::Headset, "HD"), m_audioFolder(AudioConfigLibrary::DefaultFolder())
{
    RebuildPreview();
}

// Stops the preview thread in this destructor, so it stops while this class's members still exist.
CVarnokHS6533Device::~CVarnokHS6533Device() { StopPreviewThread(); }

std::unique_ptr<LightingPreview> CVarnokHS6533Device::MakePreview(LedColourList& leds, LightingPreview::Clock clock)
{
    return std::make_unique<HeadsetLightingPreview>(leds, std::move(clock));
}

// The profile is loaded before the audio so that RestoreAudio has the stored record and bands. The
// light memory is forgotten so every register is sent afresh on the new connection.
void CVarnokHS6533Device::Connect()
{
    BeginConnection();
    m_lightsWritten.Forget();
    LoadProfile();
    // The audio start belongs to the worker too: the sound server may take its time to answer.
    StartAudio();
    // StartAudio returns early after its first run, so on later connects this is what re-reads the
    // microphone and monitor values from the mixer over the profile's.
    ReadAudioValues();
    RestoreAudio();
    RefreshPage();
    StartPreviewThread();
}

// Each report has 0xFF in byte 0, then the bank and register, and byte 3 left zero. The payload is
// one byte per LED from byte 4 on; the remaining bytes stay zero. For example, {0x22, 0xAD, 0, 7,
// 6} puts the red values of LEDs 7–12 into bytes 4–9.
std::vector<std::array<uint8_t, CVarnokHS6533Device::kLightReportSize>> CVarnokHS6533Device::BuildLightReports() const
{
    std::vector<std::array<uint8_t, kLightReportSize>> reports;
    reports.reserve(kLightReports);
    for (const LightRegister& r : kLightOrder) {
        std::array<uint8_t, kLightReportSize> report{};
        report[0] = 0xFF;
        report[1] = r.bank;
        report[2] = r.reg;
        for (int i = 0; i < r.leds; ++i) {
            const LedColour c = LedColours().Get(static_cast<size_t>(r.firstLed + i));
            const uint8_t component = r.channel == 0 ? c.r : r.channel == 1 ? c.g : c.b;
            report[static_cast<size_t>(4 + i)] = ChannelValue(component, c.level);
        }
        reports.push_back(report);
    }
    return reports;
}

// Returns 1 only when lighting control is on, the headset has a static effect, a preview exists
// and that effect is the selected one. Otherwise it returns 0 and nothing is shown. On success the
// colours are painted at once rather than on the next timer tick.
int CVarnokHS6533Device::ShowHostColours(const std::vector<std::pair<size_t, Rgb>>& colours)
{
    const auto statics = CommonEffects::EffectFor(DeviceKind::Headset, CommonEffect::Static);
    LightingPreview* preview = Preview();
    if (LightControl() == 0 || !statics || !preview || GetLightInfoRecord().selectItem != *statics)
        return 0;
    preview->ShowHostColours(colours);
    PaintLights();
    return 1;
}

// After the base class paints the colour list, the reports go out. A closed channel makes the
// memory forget everything, so reopening resends every register. Each report is sent only when
// due, and the send's result is handed back to the memory.
void CVarnokHS6533Device::PaintLights()
{
    if (LightControl() == 0)
        return;
    CVarnokUSBDevice::PaintLights();
    if (!ChannelA().IsOpen()) {
        m_lightsWritten.Forget();
        return;
    }
    if (!m_lightsWritten.BeginPaint(ClockMs()))
        return;
    const auto reports = BuildLightReports();
    for (size_t i = 0; i < reports.size(); ++i)
        if (m_lightsWritten.Due(i, reports[i]))
            m_lightsWritten.Written(i, reports[i],
                                    ChannelA().Cable().SetOutputReport(reports[i].data(), reports[i].size()));
}

void CVarnokHS6533Device::LoadProfileContents()
{
    // The base class loads the lighting part of the profile first.
    CVarnokPadStyleDevice::LoadProfileContents();
    m_audio = m_profile.ReadHeadsetSystem();
    m_customNames = m_profile.ReadCustomEqNames();
    // Cleared first because CustomModeBands falls back to m_bands. Without the clear, a profile
    // with no custom curve would inherit the previous profile's bands.
    m_bands.clear();
    // The names and the record must already be read here, since CustomModeBands uses
    // customEqSelectIndex and m_customNames.
    m_bands = m_audio.eqType == kCustomEq ? CustomModeBands() : m_profile.ReadEqBands(m_audio.eqType);
}

void CVarnokHS6533Device::StartAudio()
{
    if (m_audioStarted)
        return;
    // Set before anything can fail, so a library that will not load or initialise is not retried
    // on later connects.
    m_audioStarted = true;
    m_library = std::make_unique<AudioConfigLibrary>(m_audioFolder);
    if (!m_library->Loaded())
        return;
    // A failed Init is only reported; device listing still goes ahead.
    if (m_library->Init() != 0)
        ShowMessage("ConfLibInit called failed!");
    m_library->CreateDeviceList();
    const auto playback = m_library->Endpoints(AudioFlow::Playback);
    // Without a playback endpoint no recording endpoint is chosen either, so AudioReady stays
    // false.
    if (playback.empty())
        return;
    m_playback = ChoosePlaybackEndpoint(playback);
    const auto recording = m_library->Endpoints(AudioFlow::Recording);
    m_recording = ChooseRecordingEndpoint(recording);
    bool featuresOk = true;
    // Each chosen endpoint's feature text is parsed into its feature set. Any failure leaves that
    // set as it was and produces a single message after the loop.
    for (auto [endpoint, features] : {std::pair{&m_playback, &m_playbackFeatures},
                                      std::pair{&m_recording, &m_recordingFeatures}}) {
        if (!endpoint->has_value())
            continue;
        const auto text = m_library->GetText(**endpoint, "GetSupportFeature");
        const auto parsed = text ? ParseSupportFeature(*text) : std::nullopt;
        if (parsed)
            *features = *parsed;
        else
            featuresOk = false;
    }
    if (!featuresOk)
        ShowMessage("UpdateAPOAvailable failed!");
    ProbeProperties();
    ReadAudioValues();
}

// Reads each property the page uses. A plain property whose read fails is written as 0; volumes
// are only read.
void CVarnokHS6533Device::ProbeProperties()
{
    AudioConfigLibrary& lib = *m_library;
    auto probe = [&](const std::optional<OsConfEndpoint>& endpoint, const std::string& name, ChannelWords channel) {
        if (endpoint && !lib.Get(*endpoint, name, channel))
            lib.SetInt(*endpoint, name, 0, channel);
    };
    // A volume whose read fails is left alone: setting it to 0 would silence the microphone or the monitor.
    auto probeVolume = [&](const std::optional<OsConfEndpoint>& endpoint, const std::string& name, ChannelWords channel) {
        if (endpoint)
            lib.Get(*endpoint, name, channel);
    };
    // The surround switch is read as text, with its channel buffer.
    if (m_playback && !lib.GetText(*m_playback, "VirtualSurroundEffectControl", kSurroundChannel))
        lib.SetInt(*m_playback, "VirtualSurroundEffectControl", 0, kSurroundChannel);
    probe(m_recording, "Enable_ENC_LFX", {});
    probeVolume(m_recording, "VolumeControl", kAllChannels);
    probe(m_playback, "Enable_EQ_GFX", {});
    for (int band = 1; band <= CHs6533Profiledata::kBandCount; ++band)
        probe(m_playback, "EQ_Slider" + std::to_string(band), {});
    for (const char* name : {"Enable_RFX_GFX", "RFX_ENVIRONMENT", "RFX_ROOMSIZE"})
        probe(m_playback, name, {});
    probe(m_recording, "MuteControl", {});
    probeVolume(m_recording, "VolumeScalarControl", kAllChannels);
    probeVolume(m_recording, "AAVolumeControl", kFirstChannel);
    probe(m_recording, "AAMuteControl", {});
    probeVolume(m_recording, "AAVolumeScalarControl", kFirstChannel);
    // Taken before the probe below writes 0 to an unanswered switch. This way it reflects whether
    // the library answered on its own.
    m_voiceChangerKnown = m_recording && lib.Get(*m_recording, "Enable_MAGICVOICE", {}).has_value();
    probe(m_recording, "Enable_MAGICVOICE", {});
    probe(m_recording, "MagicVoice_Selection", {});
}

// Forwards a value that was read to the page observer, if there is one, and returns it either way.
std::optional<double> CVarnokHS6533Device::Decimal(const OsConfEndpoint& endpoint, const char* name,
                                                   ChannelWords channel)
{
    const auto value = m_library->GetDecimal(endpoint, name, channel);
    if (value)
        if (auto* observer = PageObserver())
            observer->AudioValue(name, *value);
    return value;
}

void CVarnokHS6533Device::ReadAudioValues()
{
    if (!m_library || !m_recording)
        return;
    AudioConfigLibrary& lib = *m_library;
    const OsConfEndpoint& rec = *m_recording;
    Decimal(rec, "GetMaxVol");
    Decimal(rec, "GetMinVol");
    Decimal(rec, "GetVolStep");
    Decimal(rec, "VolumeControl", kAllChannels);
    // The mixer reports mute; the record keeps "enabled", so mute 0 becomes micInSelect 1.
    if (const auto muted = lib.GetInt(rec, "MuteControl"))
        m_audio.micInSelect = *muted == 0 ? 1 : 0;
    if (const auto scalar = lib.GetFloat(rec, "VolumeScalarControl", kAllChannels))
        m_audio.micInValue = Percent(*scalar);
    // The monitor values are read only when the library answers the monitor's maximum volume.
    if (Decimal(rec, "GetAAMaxVol")) {
        Decimal(rec, "GetAAMinVol");
        Decimal(rec, "GetAAVolStep");
        Decimal(rec, "AAVolumeControl", kFirstChannel);
        if (const auto muted = lib.GetInt(rec, "AAMuteControl"))
            m_audio.micMonitorSelect = *muted == 0 ? 1 : 0;
        if (const auto scalar = lib.GetFloat(rec, "AAVolumeScalarControl", kFirstChannel))
            m_audio.micMonitorValue = Percent(*scalar);
    }
    // The voice changer's switch is not read back: the library keeps no state
    // between runs, so the profile's switch is what RestoreAudio gives it.
}

void CVarnokHS6533Device::StoreAudio()
{
    m_profile.WriteHeadsetSystem(m_audio);
    SaveProfileData();
}

bool CVarnokHS6533Device::SwitchMixer(const char* mute, bool on)
{
    // Without the headset's mixer the switch is kept in the profile only, as the levels are.
    if (!m_library || !m_recording)
        return true;
    // Unmuting writes 0 and muting writes 1.
    if (m_library->SetInt(*m_recording, mute, on ? 0 : 1))
        return true;
    ShowMessage("mic_switch_failed_text");
    return false;
}

void CVarnokHS6533Device::SetMicrophoneEnabled(bool enabled)
{
    // A refused switch leaves the record as it was, so the page shows the old state.
    if (!SwitchMixer("MuteControl", enabled))
        return;
    m_audio.micInSelect = enabled ? 1 : 0;
    StoreAudio();
}

void CVarnokHS6533Device::SetMicrophoneVolume(int volume)
{
    // For example, 150 becomes 100, which is sent as 1.0f. The record keeps the value even when
    // the library write fails.
    volume = std::clamp(volume, 0, 100);
    if (m_library && m_recording
        && m_library->SetFloat(*m_recording, "VolumeScalarControl", static_cast<float>(volume) / 100.0f,
                               kAllChannels))
        Decimal(*m_recording, "VolumeControl", kAllChannels);
    m_audio.micInValue = volume;
    StoreAudio();
}

void CVarnokHS6533Device::SetMonitorEnabled(bool enabled)
{
    if (!SwitchMixer("AAMuteControl", enabled))
        return;
    m_audio.micMonitorSelect = enabled ? 1 : 0;
    StoreAudio();
}

void CVarnokHS6533Device::SetMonitorVolume(int volume)
{
    volume = std::clamp(volume, 0, 100);
    if (m_library && m_recording
        && m_library->SetFloat(*m_recording, "AAVolumeScalarControl", static_cast<float>(volume) / 100.0f,
                               kFirstChannel))
        Decimal(*m_recording, "AAVolumeControl", kFirstChannel);
    m_audio.micMonitorValue = volume;
    StoreAudio();
}

void CVarnokHS6533Device::SetVoiceChangerEnabled(bool enabled)
{
    // Reset first: without a library or recording endpoint the voice changer is reported as not
    // playing.
    m_voiceChangerPlays = false;
    if (m_library && m_recording) {
        m_voiceChangerPlays = m_library->SetInt(*m_recording, "Enable_MAGICVOICE", enabled ? 1 : 0);
        if (enabled)
            m_library->SetInt(*m_recording, "Enable_MICECHO", 0);
    }
    m_audio.magicEnable = enabled ? 1 : 0;
    StoreAudio();
}

void CVarnokHS6533Device::SetVoiceChangerType(int type)
{
    // Types are counted from 1 and the library's selection from 0, so type 3 is sent as 2. A type
    // below 1 changes nothing.
    if (type < 1)
        return;
    m_voiceChangerPlays = m_library && m_recording && m_library->SetInt(*m_recording, "MagicVoice_Selection", type - 1);
    m_audio.magicType = type;
    StoreAudio();
}

void CVarnokHS6533Device::ApplyBands(const std::vector<int32_t>& bands)
{
    m_bands = bands;
    // Short lists are padded with 0 and long ones are cut to the band count, then every value is
    // clamped to the preset range.
    m_bands.resize(CHs6533Profiledata::kBandCount, 0);
    for (int32_t& band : m_bands)
        band = std::clamp(band, EqualiserPresets::kMinBand, EqualiserPresets::kMaxBand);
    m_equaliserPlays = false;
    if (!m_library || !m_playback)
        return;
    bool plays = m_library->SetInt(*m_playback, "Enable_EQ_GFX", 1);
    for (int band = 0; band < CHs6533Profiledata::kBandCount; ++band)
        plays = m_library->SetInt(*m_playback, "EQ_Slider" + std::to_string(band + 1), m_bands[static_cast<size_t>(band)])
                && plays;
    m_equaliserPlays = plays;
}

// Bands are counted from 0 here but the sliders are named from 1, so band 0 is "EQ_Slider1".
void CVarnokHS6533Device::SetEqualiserBand(int band, int value)
{
    if (band < 0 || band >= CHs6533Profiledata::kBandCount)
        return;
    value = std::clamp(value, EqualiserPresets::kMinBand, EqualiserPresets::kMaxBand);
    if (m_audio.eqType != kCustomEq) {
        // A preset left by hand: the custom mode, with no curve of the list selected.
        m_audio.eqType = kCustomEq;
        m_audio.customEqSelectIndex = -1;
    }
    m_bands.resize(CHs6533Profiledata::kBandCount, 0);
    m_bands[static_cast<size_t>(band)] = value;
    m_profile.WriteCustomModeBands(m_bands);
    // The band counts as playing only when its slider write succeeds and the library reports the
    // equaliser as switched on.
    if (m_library && m_playback)
        m_equaliserPlays = m_library->SetInt(*m_playback, "EQ_Slider" + std::to_string(band + 1), value)
                           && m_library->GetInt(*m_playback, "Enable_EQ_GFX").value_or(0) == 1;
    StoreAudio();
}

void CVarnokHS6533Device::SetEqualiserOption(int option)
{
    if (option == kCustomEq) {
        // Back to the user's curve as it was left, not the preset shown last.
        m_audio.eqType = kCustomEq;
        ApplyBands(CustomModeBands());
        m_profile.WriteCustomModeBands(m_bands);
        StoreAudio();
        return;
    }
    const auto preset = EqualiserPresets::Preset(option);
    // An option with no preset leaves the settings as they are.
    if (!preset)
        return;
    m_audio.eqType = option;
    const std::vector<int32_t> bands(preset->begin(), preset->end());
    ApplyBands(bands);
    // The preset's bands are stored under the option's own slot.
    m_profile.WriteEqBands(option, bands);
    StoreAudio();
}

void CVarnokHS6533Device::SelectCustomEqualiser(int index)
{
    // An index outside the name list is ignored.
    if (index < 0 || static_cast<size_t>(index) >= m_customNames.size())
        return;
    m_audio.eqType = kCustomEq;
    m_audio.customEqSelectIndex = index;
    ApplyBands(m_profile.ReadCustomEqBands(index));
    m_profile.WriteCustomModeBands(m_bands);
    StoreAudio();
}

// Fallback order: the kept custom-mode curve, then the selected list curve, then the bands on
// view.
std::vector<int32_t> CVarnokHS6533Device::CustomModeBands()
{
    if (auto kept = m_profile.ReadCustomModeBands())
        return *kept;
    // Profiles of earlier versions: the selected curve of the list, else what shows.
    const int index = m_audio.customEqSelectIndex;
    if (index >= 0 && static_cast<size_t>(index) < m_customNames.size())
        return m_profile.ReadCustomEqBands(index);
    return m_bands;
}

// Drops control characters and trims spaces and tabs at both ends, so L"  Bass\t" becomes L"Bass".
// An all-blank name becomes an empty string. More than kMaxCurveName wide characters after
// trimming gives kCurveNameTooLong.
std::variant<std::wstring, int> CVarnokHS6533Device::CurveName(const std::wstring& name)
{
    std::wstring clean;
    for (const wchar_t c : name)
        if (!std::iswcntrl(static_cast<wint_t>(c)))
            clean += c;
    const auto first = clean.find_first_not_of(L" \t");
    if (first == std::wstring::npos)
        return std::wstring();
    clean = clean.substr(first, clean.find_last_not_of(L" \t") - first + 1);
    if (clean.size() > kMaxCurveName)
        return kCurveNameTooLong;
    return clean;
}

// Compares lower-cased copies character by character, so "bass" finds "Bass". Returns -1 when no
// curve matches.
int CVarnokHS6533Device::FindCurve(const std::wstring& name) const
{
    const auto lower = [](std::wstring text) {
        for (wchar_t& c : text)
            c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
        return text;
    };
    for (size_t i = 0; i < m_customNames.size(); ++i)
        if (lower(m_customNames[i]) == lower(name))
            return static_cast<int>(i);
    return -1;
}

int CVarnokHS6533Device::SaveCustomEqualiser(const std::wstring& name, const std::vector<int32_t>& bands)
{
    const auto checked = CurveName(name);
    // A name that is too long is refused before any other check.
    if (std::holds_alternative<int>(checked))
        return std::get<int>(checked);
    const std::wstring& clean = std::get<std::wstring>(checked);
    std::vector<int32_t> curve = bands;
    curve.resize(CHs6533Profiledata::kBandCount, 0);
    for (int32_t& band : curve)
        band = std::clamp(band, EqualiserPresets::kMinBand, EqualiserPresets::kMaxBand);
    int index = m_audio.customEqSelectIndex;
    // An empty name overwrites the selected curve and is refused when none is selected. A named
    // curve is refused at the limit or on a duplicate name; otherwise it is appended and becomes
    // the selection.
    if (clean.empty()) {
        if (index < 0 || static_cast<size_t>(index) >= m_customNames.size())
            return kCurveRefused;
    } else {
        if (m_customNames.size() >= static_cast<size_t>(kMaxCustomCurves))
            return kCurveRefused;
        if (FindCurve(clean) >= 0)
            return kCurveNameTaken;
        m_customNames.push_back(clean);
        index = static_cast<int>(m_customNames.size()) - 1;
        m_profile.WriteCustomEqNames(m_customNames);
    }
    m_profile.WriteCustomEqBands(index, curve);
    m_audio.eqType = kCustomEq;
    m_audio.customEqSelectIndex = index;
    ApplyBands(curve);
    m_profile.WriteCustomModeBands(m_bands);
    StoreAudio();
    return kCurveSaved;
}

int CVarnokHS6533Device::RenameCustomEqualiser(int index, const std::wstring& name)
{
    // Renaming a curve to its own name in a different case is accepted, because the match found is
    // the curve itself.
    if (index < 0 || static_cast<size_t>(index) >= m_customNames.size())
        return kCurveRefused;
    const auto checked = CurveName(name);
    if (std::holds_alternative<int>(checked))
        return std::get<int>(checked);
    const std::wstring& clean = std::get<std::wstring>(checked);
    if (clean.empty())
        return kCurveRefused;
    const int other = FindCurve(clean);
    if (other >= 0 && other != index)
        return kCurveNameTaken;
    m_customNames[static_cast<size_t>(index)] = clean;
    m_profile.WriteCustomEqNames(m_customNames);
    StoreAudio();
    return kCurveSaved;
}

// For example, with three curves and curve 0 selected: curve 1's bands move to 0 and curve 2's to
// 1. The name list shrinks to two and the stored bands are trimmed to two, then curve 0 is
// selected.
void CVarnokHS6533Device::DeleteCustomEqualiser()
{
    const int index = m_audio.customEqSelectIndex;
    if (index < 0 || static_cast<size_t>(index) >= m_customNames.size())
        return;
    // The curves after it move up one place, with their bands.
    for (size_t i = static_cast<size_t>(index); i + 1 < m_customNames.size(); ++i)
        m_profile.WriteCustomEqBands(static_cast<int32_t>(i), m_profile.ReadCustomEqBands(static_cast<int32_t>(i + 1)));
    m_customNames.erase(m_customNames.begin() + index);
    m_profile.WriteCustomEqNames(m_customNames);
    m_profile.TrimCustomEqBands(static_cast<int32_t>(m_customNames.size()));
    // With no curve left, the selection is set to 0 and preset 1 is applied.
    if (m_customNames.empty()) {
        m_audio.customEqSelectIndex = 0;
        SetEqualiserOption(1);
        return;
    }
    SelectCustomEqualiser(0);
}

void CVarnokHS6533Device::SetSurroundEnabled(bool on)
{
    // The profile keeps the switch even when the library refuses it or is missing; m_surroundPlays
    // tells the page which happened.
    m_surroundPlays = m_library && m_playback
                      && m_library->SetInt(*m_playback, "VirtualSurroundEffectControl", on ? 1 : 0, kSurroundChannel);
    m_profile.WriteSurround(on ? 1 : 0);
    SaveProfileData();
}

void CVarnokHS6533Device::RestoreAudio()
{
    // Only equaliser types 1 through the custom type are pushed to the library.
    if (m_audio.eqType >= 1 && m_audio.eqType <= kCustomEq)
        ApplyBands(m_bands);
    if (m_library && m_recording) {
        // The voice changer counts as playing only if both the switch and, when a type is stored,
        // the selection write succeed.
        m_voiceChangerPlays = m_library->SetInt(*m_recording, "Enable_MAGICVOICE", m_audio.magicEnable != 0 ? 1 : 0);
        if (m_audio.magicType >= 1)
            m_voiceChangerPlays =
                m_library->SetInt(*m_recording, "MagicVoice_Selection", m_audio.magicType - 1) && m_voiceChangerPlays;
    }
    if (m_library && m_playback)
        m_surroundPlays = m_library->SetInt(*m_playback, "VirtualSurroundEffectControl", m_profile.ReadSurround(),
                                            kSurroundChannel);
}

void CVarnokHS6533Device::FillPageState(PageState& state)
{
    CVarnokPadStyleDevice::FillPageState(state);
    state.equaliserPlays = m_equaliserPlays;
    state.voiceChangerPlays = m_voiceChangerPlays;
    state.voiceChangerNeedsPlugins = VoiceChangerNeedsPlugins();
    state.surroundPlays = m_surroundPlays;
    state.equaliserBands = m_bands;
    // Padded or cut so the page always gets exactly the band count, even before any bands are
    // known.
    state.equaliserBands.resize(CHs6533Profiledata::kBandCount, 0);
}
