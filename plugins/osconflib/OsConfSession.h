#pragma once

#include "HeadsetEqualiser.h"
#include "HeadsetMixer.h"
#include "HeadsetSurround.h"
#include "HeadsetVoiceChanger.h"
#include "platform/osConfLib.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The library's state between ConfLibInit and ConfLibUnInit: the endpoint list
// of the headset card and the property calls on it. Not thread-safe itself.
class OsConfSession {
public:
    // Results of the calls besides 0 (success).
    static constexpr std::int32_t kBadArgument = -1;
    static constexpr std::int32_t kUnsupported = -2;
    static constexpr std::int32_t kMixerFailed = -3;

    // The surround effect of "VirtualSurroundEffectControl" (the first channel word).
    static constexpr std::int32_t kHeadphoneSurround = 4;

    // Opens the headset card's mixer; nothing when no headset card is present.
    using MixerOpener = std::function<std::unique_ptr<HeadsetMixer>()>;

    // The effects of the sound server in front of the headset; each is
    // nothing without a sound server or without the headset's device.
    struct Effects {
        std::unique_ptr<HeadsetEqualiser> equaliser;
        std::unique_ptr<HeadsetVoiceChanger> voice;
        std::unique_ptr<HeadsetSurround> surround;
    };
    using EffectsOpener = std::function<Effects()>;

    explicit OsConfSession(MixerOpener opener, EffectsOpener effects = {});

    std::int32_t CreateDeviceList();
    std::int32_t DeviceCount(std::int32_t flow, std::int32_t* count) const;
    std::int32_t DeviceById(std::int32_t flow, std::int32_t index, OsConfEndpoint* record) const;
    std::int32_t PropertyControl(const OsConfEndpoint& endpoint, const char* property, void* value,
                                 const std::int32_t* channel, std::int32_t set);

private:
    const std::vector<OsConfEndpoint>* List(std::int32_t flow) const;
    bool IsEndpoint(const OsConfEndpoint& endpoint, const std::vector<OsConfEndpoint>& list) const;
    // "GetSupportFeature": seven numbers, the first with the effects that can play.
    std::string SupportFeature(bool recording) const;
    // "Enable_EQ_GFX" and "EQ_Slider1".."EQ_Slider10" of the playback endpoint.
    std::int32_t EqualiserProperty(std::string_view name, void* value, std::int32_t set);
    // "VirtualSurroundEffectControl" of the playback endpoint.
    std::int32_t SurroundProperty(void* value, const std::int32_t* channel, std::int32_t set);
    // "Enable_MAGICVOICE" and "MagicVoice_Selection" of the recording endpoint.
    std::int32_t VoiceProperty(std::string_view name, void* value, std::int32_t set);

    MixerOpener m_opener;
    EffectsOpener m_effectsOpener;
    std::unique_ptr<HeadsetMixer> m_mixer;
    Effects m_effects;
    std::vector<OsConfEndpoint> m_playback;
    std::vector<OsConfEndpoint> m_recording;
};
