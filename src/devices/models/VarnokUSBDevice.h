#pragma once

#include "devices/memory/LightValueList.h"
#include "devices/models/DeviceIdentity.h"
#include "devices/models/DeviceLighting.h"
#include "devices/models/DevicePageObserver.h"
#include "devices/models/LightingTarget.h"
#include "devices/models/PageState.h"
#include "devices/models/ScheduledDevice.h"
#include "hid/CommandChannel.h"
#include "hid/CommandSet.h"
#include "hid/DeviceKind.h"
#include "hid/DeviceSlot.h"
#include "profiles/BasicProfiledata.h"
#include "profiles/DataFolders.h"
#include "profiles/LightRecords.h"
#include "profiles/ProfileList.h"
#include "profiles/ProfileRecords.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class HidBackend;

// The model every device kind builds on: its two command channels, the
// information block it reported, its identity, lighting state and preview,
// and the operations the main window, the discovery code, the editors and the
// worker threads call on any device. The base talks to the device only for
// the keyboard's light control; the kinds override the rest. What works on
// the kind's profile data (paths, load, save, LightInfo, the effect codes of
// "default_light.json", the lighting editor's state) is done here for every
// kind that has profile data, and not at all without it.
class CVarnokUSBDevice : public ScheduledDevice, public DeviceIdentity, public DeviceLighting {
public:
    static constexpr size_t kInfoSize = CommandSet::kInfoSize;
    // The result of an operation that would write back device memory (a key
    // table, the macros that go with it, bytes echoed from a block) that was
    // not read from the product in this connection; nothing is sent.
    static constexpr int kResultMemoryNotRead = -202;
    // The message a failed device write shows.
    static constexpr const char* kWriteFailedMessage = "message_text_7";
    using InfoBlock = std::array<uint8_t, kInfoSize>;

    // What the discovery code hands a device when it sets it up.
    struct Setup {
        std::string pageLayoutPath;
        std::string profileOwner;
        std::string lightFilePrefix = "mirva_light";
        std::string modelFolder;  // "mouse", "keyboard", "MousePad" or "HD"
        int keyCount = 0;
        int ledCount = 0;
        int deviceIndex = -1;
        int powerIndicator = 0;
        DeviceSlot slot;
    };

    explicit CVarnokUSBDevice(HidBackend& backend, DeviceKind kind = DeviceKind::None);
    ~CVarnokUSBDevice() override;
    CVarnokUSBDevice(const CVarnokUSBDevice&) = delete;
    CVarnokUSBDevice& operator=(const CVarnokUSBDevice&) = delete;

    virtual const char* ClassName() const { return "VarnokUSBDevice"; }

    // Set up (all fields at once, or one by one through DeviceIdentity and SetLedCount).
    void SetUp(const Setup& setup);
    void SetPageObserver(DevicePageObserver* observer) { m_observer = observer; }
    // Reads the kind's profile list (made with "profile1" when missing) and
    // takes the identifier it selects.
    void SelectListedProfile();
    // The kind's profiles as the profile bar shows them; the profile bar's
    // actions work on it (then SelectListedProfile and ApplySelectedProfile).
    CProfileList& Profiles() { return m_profiles; }
    // Takes the identifier the profile list selects now.
    void TakeListedProfile();

    DevicePageObserver* PageObserver() const { return m_observer; }

    CommandChannel& ChannelA() { return m_channelA; }
    CommandChannel& ChannelB() { return m_channelB; }
    const InfoBlock& Info() const { return m_info; }
    // The profile data object of the kind; none in the base.
    virtual CBasicProfiledata* ProfileData() { return nullptr; }
    // The class of the profile a kind's model makes; kinds with their own
    // class name it and make it in a final NewProfileData.
    using ProfileClass = CBasicProfiledata;
    // An empty profile data object of the kind's class; none in the base.
    virtual std::unique_ptr<CBasicProfiledata> NewProfileData() const { return nullptr; }
    // What the page shows, taken now (on the thread that runs the model).
    PageState TakePageState();
    // The model's effect codes (LoadNameLists).
    const LightValueList& LightValues() const { return m_lightValues; }
    // The effect index of the first of the user's own effects (they follow the built-in ones).
    unsigned FirstUserEffect() const { return static_cast<unsigned>(m_lightValues.Codes().size()); }
    LightValueList& LightValues() { return m_lightValues; }

    // Light control and window activity.
    void SetLightControl(int flag);
    int LightControl() const { return m_lightControl.load(); }
    void SetWindowActive(int flag) { m_windowActive.store(flag); }
    int WindowActive() const { return m_windowActive.load(); }

    // ScheduledDevice.
    bool ChannelOpen() const override { return m_channelA.IsOpen(); }
    bool Wireless() const override { return m_channelA.IsWireless(); }
    bool HasPowerIndicator() const override { return PowerIndicatorFlag() != 0; }

    // The device operations with their defaults.
    virtual void InitPage();
    // LightInfo, per-LED records and light list from the profile; 1, or 0 without profile data.
    virtual int LoadLighting();
    void PaintLights() override;
    bool LightsFeedDevice() const override { return false; }
    // Whether the product can show the user's own effects (the program plays them for it).
    virtual bool PlaysUserEffects() const { return false; }
    void Connect() override {}
    void RefreshFromDevice() override {}
    void QueryPower() override {}
    bool IsLinkUp() override { return true; }
    // Paths, effect codes, the profile file and the light configuration, then
    // LoadProfileContents; 1, or 0 without profile data.
    virtual int LoadProfile();
    // Effect codes, the lighting editor's state (with profile data), then the page.
    virtual void RefreshPage();
    virtual void DropMissingMacros() {}
    // The factory profile of DefaultData, saved as the current one; then RefreshPage.
    virtual void LoadDefaultProfile();
    virtual std::vector<int> CollectUsedMacros() { return {}; }
    virtual int WriteKeyTable(const std::vector<KeyEntry>& /*keyList*/) { return 0; }
    virtual int WriteKeyTableFromProfile() { return 0; }
    virtual int WriteMacros(const std::vector<int>& /*macroIndices*/) { return 0; }
    virtual int WriteProfileBlock(int /*profile*/, int /*byte0*/, int /*spare*/, int /*width*/, int /*height*/)
    {
        return 0;
    }
    // The effect codes of the model's row of "default_light.json" (with profile data).
    virtual void LoadNameLists();
    virtual void ShowFunctionPage(int page);
    virtual int GetFunctionPage() const { return m_functionPage; }
    // Records the function page the page already shows (nothing is told back).
    void SetFunctionPage(int page) { m_functionPage = page; }
    // The tab pages ("device_function_switch", "device_key_function_switch";
    // -1: left alone) that function page `page` (1..8) of a kind shows.
    static std::pair<int, int> FunctionTabs(DeviceKind kind, int page);
    virtual void SetProfilePaths();
    virtual std::filesystem::path GetProfilePath() const;
    virtual void SaveProfileData();
    // Also selects element 0 of the profile data's "Device" array.
    virtual void SetModelIndex(int index);
    virtual int GetModelIndex() const { return m_modelIndex; }
    // Stores the LightInfo (and hands it to the preview), then into the profile data.
    virtual void SetLightInfo(const LightInfoWords& words);
    // Every code a notification reader receives, on the reader's thread.
    virtual void NoteReaderCode(int /*code*/) {}
    virtual void FeedAudioSpectrum(const uint8_t* /*spectrum100*/, int /*count*/) {}
    virtual void FeedAudioLevels(const uint32_t* /*levels6*/, int /*count*/) {}
    // The music group's red, green and blue levels (0 to 9) for the audio-driven effect.
    virtual void SetMusicMix(const std::array<uint8_t, 3>& /*levels*/) {}

    // What the main window runs after a profile selection: load, drop missing
    // macros, refresh, profile block, macros (an overflow shows "message_text_16"
    // with the count and ends here, a failure "message_text_7"), key table.
    // Without the key table of this connection neither macros nor key table
    // are sent: "message_text_7" with kResultMemoryNotRead, and the sequence ends.
    void ApplySelectedProfile();
    // The lighting as changes start from: the user's LightInfo, the game's
    // effect shown and the preview's hold.
    LightingTarget LightingNow();
    // Writes a target once: the user's record into the profile and saved
    // (when changed), shown to the preview, and the profile block sent. A
    // game's effect is shown and sent while the profile keeps the user's.
    // Nothing happens for an unchanged target, nor for a game's effect on a
    // model without a profile.
    void WriteLighting(const LightingTarget& target);
    // A lighting edit: store the record, save, show it, send the profile block.
    void ApplyLightingEdit(const LightInfoRecord& record);
    // The same-mode action on this product: the preview is held (the
    // synchronised lighting animates it), then stored, saved, loaded and sent
    // as an edit is.
    void ApplyHeldLighting(const LightInfoRecord& record);
    // A game's effect: shown, previewed and sent as an edit is, while the
    // profile keeps the user's lighting and nothing is saved.
    void ShowPassingEffect(uint8_t effect);
    // The profile's lighting again after a game's effect: loaded and sent
    // (nothing when no game's effect is on or an edit replaced it).
    void EndPassingEffect();
    bool PassingEffectShown() const { return m_passingEffect; }
    // The LightInfo an edit starts from: the one on view, with the profile's
    // effect while a game's effect is shown.
    LightInfoRecord UserLightInfo();
    // The key editor's "write to device": macros (with the messages of
    // ApplySelectedProfile), then the key table, then the profile is saved.
    // False when a macro overflow or a key table not read in this connection stopped it.
    virtual bool WriteKeysAndMacros();
    // Key functions applied in the editor and neither written nor discarded (mouse and keyboard).
    virtual bool HasPendingKeys() const { return false; }
    virtual void DiscardPendingKeys() {}
    // Stores a function triple for a key of the key list (profile in memory);
    // false when the kind has no such key.
    virtual bool StoreKeyFunction(int /*key*/, uint8_t /*type*/, uint8_t /*p1*/, uint8_t /*p2*/) { return false; }
    // The profile block last read, as "name value" pairs for a listing.
    virtual std::vector<std::pair<std::string, int>> DescribeProfileBlock() const { return {}; }

    // A message box through the observer.
    void ShowMessage(const std::string& textKey, std::optional<int> number = std::nullopt);

protected:
    // The kind's part of the page state; the base fills what every kind has.
    virtual void FillPageState(PageState& state);

    bool PreviewChannelOpen() const override { return m_channelA.IsOpen(); }
    bool PreviewHeld() const override { return m_channelA.PreviewHold(); }
    // Shows a LightInfo that is already in the profile: stored, handed to
    // the preview once, with what the kind derives from it.
    // Another effect may be another light list: it is read again.
    virtual void ShowLightInfo(const LightInfoRecord& record);
    // What LoadProfile and LoadDefaultProfile take from the loaded profile
    // besides the file itself; the base loads the lighting.
    virtual void LoadProfileContents() { LoadLighting(); }
    // Tells the page to refresh, without reloading anything.
    void NotifyPageRefresh();
    // The profile block of profile 0 with the screen size, as every page setting sends it.
    int SendProfileBlock();
    // A write refused because its memory was not read in this connection
    // shows the failed-write message with the result.
    void ReportUnreadMemory(int result);
    // The result of a macro write told as ApplySelectedProfile tells it;
    // false when it ends the sequence (an overflow, or memory not read).
    bool AcceptMacroResult(int result);
    void SetInfo(const InfoBlock& info) { m_info = info; }
    InfoBlock& MutableInfo() { return m_info; }
    // A LightInfo read back from the product as the profile keeps it: while a
    // game's effect is shown the product holds that, the profile the user's.
    LightInfoRecord AsStored(LightInfoRecord readBack);
    // The link condition of every exchange: open, and on the receiver link the product present.
    bool LinkReady();
    // Through the receiver, whether the product answers; false on cable or with the channel closed.
    bool WirelessLinkUp();
    // Reads the 6-byte power record (byte 3 marks the receiver link) and hands it to the page.
    void ReadPowerRecord();
    // The high byte of a profile code the product sends (0x10 profile switched,
    // 0x11 profile and DPI stage), or 0 for another code or a closed channel.
    int ProfileCodeKind(int code);
    // Tells the page of a device code and refreshes it.
    void ReportDeviceCode(int code);

private:
    // Macros of the key list; false when an overflow ends the sequence.
    bool WriteUsedMacros();

    CommandChannel m_channelA;
    CommandChannel m_channelB;
    InfoBlock m_info{};

    int m_modelIndex = 0;
    int m_functionPage = 1;
    DevicePageObserver* m_observer = nullptr;
    LightValueList m_lightValues;
    std::vector<UserLightEffect> m_userEffects;
    CProfileList m_profiles;

    bool m_passingEffect = false;  // a game's effect may be on the product
    std::atomic<int> m_lightControl{1};
    std::atomic<int> m_windowActive{1};
};
