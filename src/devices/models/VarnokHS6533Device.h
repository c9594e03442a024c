#pragma once

#include "devices/lighting/LightReportMemory.h"
#include "devices/models/VarnokPadStyleDevice.h"
#include "platform/AudioConfigLibrary.h"
#include "profiles/Hs6533Profiledata.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>

// The USB headset: pad-style lighting whose LED colours go out as twelve
// 17-byte output reports, one per LED register, on every paint that changed
// the register (all of them at least once a second), and the audio settings through the
// audio configuration library.
class CVarnokHS6533Device : public CVarnokPadStyleDevice {
public:
    static constexpr size_t kLightReportSize = 17;
    static constexpr uint8_t kChannelLimit = 247;
    static constexpr int kLightReports = 12;

    explicit CVarnokHS6533Device(HidBackend& backend);
    ~CVarnokHS6533Device() override;

    const char* ClassName() const override { return "VarnokHS6533Device"; }
    CBasicProfiledata* ProfileData() override { return &m_profile; }
    // The class of its profile (and of the profile its page state carries).
    using ProfileClass = CHs6533Profiledata;
    std::unique_ptr<CBasicProfiledata> NewProfileData() const final { return std::make_unique<ProfileClass>(); }
    CHs6533Profiledata& Profile() { return m_profile; }

    // Connect also starts the audio (once), on the worker like every exchange.
    void Connect() override;
    void PaintLights() override;
    // The light output reports carry the preview's colours.
    bool LightsFeedDevice() const override { return LightControl() != 0; }

    // With the static effect on: the colours over it (at full level) go out
    // now and stay until the lighting changes.
    int ShowHostColours(const std::vector<std::pair<size_t, Rgb>>& colours) override;

    // The twelve light reports of the LED colour list, in sending order.
    std::vector<std::array<uint8_t, kLightReportSize>> BuildLightReports() const;

    // Where the audio library is loaded from (default: "SDK" beside the executable).
    void SetAudioLibraryFolder(const std::filesystem::path& folder) { m_audioFolder = folder; }
    // Loads the library once, initialises it and chooses the endpoints.
    void StartAudio();
    bool AudioReady() const { return m_recording.has_value() || m_playback.has_value(); }
    // Reads the microphone and monitor values into the settings.
    void ReadAudioValues();
    const HeadsetSystemRecord& AudioSettings() const { return m_audio; }
    bool VoiceChangerSupported() const { return (m_recordingFeatures.field0 & OSCONF_FEATURE_VOICE_CHANGER) != 0; }
    // The library knows the voice changer (it answers its switch) but says it
    // cannot change the voice: what it needs is not installed.
    bool VoiceChangerNeedsPlugins() const { return m_voiceChangerKnown && !VoiceChangerSupported(); }

    // Setters; each stores the settings into the profile and saves it. A
    // switch the headset's mixer refuses is not stored (the page shows it back).
    void SetMicrophoneEnabled(bool enabled);
    void SetMicrophoneVolume(int volume);
    void SetMonitorEnabled(bool enabled);
    void SetMonitorVolume(int volume);
    void SetVoiceChangerEnabled(bool enabled);
    void SetVoiceChangerType(int type);
    void SetEqualiserBand(int band, int value);
    void SetEqualiserOption(int option);
    void SelectCustomEqualiser(int index);
    const std::vector<int32_t>& Bands() const { return m_bands; }

    // The user's curves (at most kMaxCustomCurves, names of at most
    // kMaxCurveName characters, unique without regard to case).
    static constexpr int kMaxCustomCurves = 20;
    static constexpr size_t kMaxCurveName = 32;
    static constexpr int kCurveSaved = 1;
    static constexpr int kCurveNameTaken = 0;
    static constexpr int kCurveRefused = -1;  // no curve selected, or 20 exist
    static constexpr int kCurveNameTooLong = -2;
    // With an empty name the selected curve takes the bands; with a name a new
    // curve does and becomes the selected one. One of the results above.
    int SaveCustomEqualiser(const std::wstring& name, const std::vector<int32_t>& bands);
    int RenameCustomEqualiser(int index, const std::wstring& name);
    // Removes the selected curve: curve 0 follows, or preset 1 when none is left.
    void DeleteCustomEqualiser();
    const std::vector<std::wstring>& CustomEqualiserNames() const { return m_customNames; }
    // Whether the equaliser plays (else it is kept in the profile only).
    bool EqualiserPlays() const { return m_equaliserPlays; }
    void SetSurroundEnabled(bool on);

protected:
    std::unique_ptr<LightingPreview> MakePreview(LedColourList& leds, LightingPreview::Clock clock) override;
    const PreviewSchedule* Schedule() const override { return &PreviewSchedule::Headset(); }
    // Lighting, then the headset system record and the equaliser.
    void LoadProfileContents() override;
    void FillPageState(PageState& state) override;

private:
    void ProbeProperties();
    void StoreAudio();
    // Unmutes (on) or mutes a mixer switch; false, and the user told, when the
    // mixer refused. True without a mixer: the profile alone keeps it.
    bool SwitchMixer(const char* mute, bool on);
    void ApplyBands(const std::vector<int32_t>& bands);
    // The curve the custom choice shows: as the profile keeps it for that choice.
    std::vector<int32_t> CustomModeBands();
    // The stored equaliser and voice changer into the library (at connect).
    void RestoreAudio();
    // A name as a curve takes it (blanks trimmed), or the result refusing it.
    static std::variant<std::wstring, int> CurveName(const std::wstring& name);
    int FindCurve(const std::wstring& name) const;
    std::optional<double> Decimal(const OsConfEndpoint& endpoint, const char* name, ChannelWords channel = {});

    CHs6533Profiledata m_profile;
    // Registers whose light report did not change are not written again.
    LightReportMemory m_lightsWritten{kLightReports};
    std::filesystem::path m_audioFolder;
    std::unique_ptr<AudioConfigLibrary> m_library;
    bool m_audioStarted = false;
    std::optional<OsConfEndpoint> m_playback;
    std::optional<OsConfEndpoint> m_recording;
    SupportFeatures m_playbackFeatures;
    SupportFeatures m_recordingFeatures;
    HeadsetSystemRecord m_audio;
    std::vector<int32_t> m_bands;
    std::vector<std::wstring> m_customNames;
    bool m_equaliserPlays = false;
    bool m_voiceChangerPlays = false;
    bool m_voiceChangerKnown = false;
    bool m_surroundPlays = false;
};
