/*
 * Implements the base device model: setup from the discovery code, profile paths, loading and
 * saving through the kind's profile data object, page notifications through the observer, and the
 * shared lighting and key-write sequences. ProfileData() is null in the base, so every profile
 * step here does nothing without a kind that supplies one. Lighting changes start from
 * LightingNow, go through WriteLighting into the profile, the preview (ShowLightInfo) and the
 * product (SendProfileBlock, which calls the kind's WriteProfileBlock). m_passingEffect is the
 * state these share: while set, the product shows a game's effect and AsStored puts the profile's
 * effect back into records read from the product.
 */
#include "devices/models/VarnokUSBDevice.h"

#include "hid/HidBackend.h"
#include "profiles/BasicProfiledata.h"
#include "profiles/ProfileList.h"

#include <algorithm>

CVarnokUSBDevice::CVarnokUSBDevice(HidBackend& backend, DeviceKind kind)
    : DeviceIdentity(kind), m_channelA(backend), m_channelB(backend)
{
}

CVarnokUSBDevice::~CVarnokUSBDevice() { StopPreviewThread(); }

void CVarnokUSBDevice::SetUp(const Setup& setup)
{
    SetPageLayoutPath(setup.pageLayoutPath);
    SetProfileOwner(setup.profileOwner);
    SetLightFilePrefix(setup.lightFilePrefix);
    SetModelFolder(setup.modelFolder);
    SetKeyCount(setup.keyCount);
    SetLedCount(setup.ledCount);
    SetDeviceIndex(setup.deviceIndex);
    SetPowerIndicator(setup.powerIndicator);
    SetSlot(setup.slot);
}

void CVarnokUSBDevice::SetLightControl(int flag)
{
    // The flag is stored first so PaintLights sees it at once. Only a keyboard being enabled sends
    // a command; turning light control off sends nothing and only stops painting.
    m_lightControl.store(flag);
    if (flag != 0 && Kind() == DeviceKind::Keyboard)
        CommandSet(m_channelA).CMD_LIGHT_CONTROL();
}

void CVarnokUSBDevice::SetLightInfo(const LightInfoWords& words)
{
    const LightInfoRecord record = UnpackLightInfo(words);
    SetLightInfoRecord(record);
    if (CBasicProfiledata* profile = ProfileData())
        profile->WriteLightInfo(record);
}

void CVarnokUSBDevice::SetModelIndex(int index)
{
    m_modelIndex = index;
    // The profile's device entry goes back to element 0 whatever the new index is.
    if (CBasicProfiledata* profile = ProfileData())
        profile->SetDeviceIndex(0);
}

void CVarnokUSBDevice::InitPage()
{
    // A kind without a page layout has no keys or LEDs to show.
    if (PageLayoutPath().empty()) {
        SetKeyCount(0);
        SetLedCount(0);
    }
}

void CVarnokUSBDevice::PaintLights()
{
    // With light control off the preview is not stepped either, so its time does not advance until
    // painting resumes.
    if (m_lightControl.load() == 0)
        return;
    // The colours of now, stepped by this paint's timer.
    AdvancePreview();
    if (m_observer)
        m_observer->PaintLights(*this);
}

void CVarnokUSBDevice::RefreshPage()
{
    LoadNameLists();
    if (m_observer && ProfileData())
        m_observer->LightingEditorState(GetLightInfoRecord());
    NotifyPageRefresh();
}

void CVarnokUSBDevice::NotifyPageRefresh()
{
    if (m_observer)
        m_observer->RefreshPage(*this);
}

void CVarnokUSBDevice::LoadNameLists()
{
    if (!ProfileData())
        return;
    // The effect codes are loaded before the trim below, because FirstUserEffect counts them. A
    // negative model index leaves no user effects.
    m_lightValues.Load(GetDefaultDataFolder() / "default_light.json", m_modelIndex);
    m_userEffects = m_modelIndex < 0 ? std::vector<UserLightEffect>()
                                     : UserLightEffects::ReadFile(LightConfigPath(), static_cast<Json::ArrayIndex>(m_modelIndex));
    // An effect is a byte.
    if (const size_t room = 256 - std::min<size_t>(256, FirstUserEffect()); m_userEffects.size() > room)
        m_userEffects.resize(room);
}

void CVarnokUSBDevice::ShowLightInfo(const LightInfoRecord& record)
{
    // Compared before SetLightInfoRecord replaces the current record; the light list is re-read
    // only when the effect changes.
    const bool otherEffect = record.selectItem != GetLightInfoRecord().selectItem;
    SetLightInfoRecord(record);
    if (CBasicProfiledata* profile = ProfileData(); profile && otherEffect)
        SetLightList(profile->ReadCustomEffect(FirstUserEffect(), m_modelIndex));
}

std::pair<int, int> CVarnokUSBDevice::FunctionTabs(DeviceKind kind, int page)
{
    const bool mouseOrKeyboard = kind == DeviceKind::Mouse || kind == DeviceKind::Keyboard;
    switch (page) {
    case 2:
    case 6: return {0, 1};
    case 3:
    case 8: return {1, -1};
    // Page 4 is the one page whose tabs depend on the kind; page numbers outside the cases give
    // {0, 0}.
    case 4: return mouseOrKeyboard ? std::pair{3, -1} : std::pair{0, 2};
    case 7: return {0, 2};
    case 5: return {2, -1};
    default: return {0, 0};
    }
}

void CVarnokUSBDevice::ShowFunctionPage(int page)
{
    m_functionPage = page;
    const auto [function, key] = FunctionTabs(Kind(), page);
    if (m_observer)
        m_observer->SelectFunctionTabs(function, key);
}

void CVarnokUSBDevice::ShowMessage(const std::string& textKey, std::optional<int> number)
{
    if (m_observer)
        m_observer->ShowMessage(textKey, number);
}

int CVarnokUSBDevice::LoadLighting()
{
    CBasicProfiledata* profile = ProfileData();
    if (!profile)
        return 0;
    // The custom effect list is read at FirstUserEffect, so the effect codes must already be
    // loaded (LoadProfile and LoadDefaultProfile call LoadNameLists first).
    SetLightInfoRecord(profile->ReadLightInfo());
    SetLedRecords(profile->ReadLightList());
    SetLightList(profile->ReadCustomEffect(FirstUserEffect(), m_modelIndex));
    return 1;
}

void CVarnokUSBDevice::SetProfilePaths()
{
    if (CBasicProfiledata* profile = ProfileData()) {
        // An unusable identifier must not leave the previous profile's file in place.
        if (const std::filesystem::path file = ProfileFilePath(); file.empty())
            profile->ClearProfileFile();
        else
            profile->SetProfileFile(file);
        profile->SetDefaultFile(GetDefaultFile());
        profile->SetLightConfigFile(LightConfigPath());
    }
}

std::filesystem::path CVarnokUSBDevice::GetProfilePath() const
{
    // ProfileData() hands out the kind's member; reading its path changes nothing.
    const CBasicProfiledata* profile = const_cast<CVarnokUSBDevice*>(this)->ProfileData();
    return profile ? profile->GetProfileFile() : std::filesystem::path();
}

void CVarnokUSBDevice::SaveProfileData()
{
    if (CBasicProfiledata* profile = ProfileData())
        profile->Save();
}

int CVarnokUSBDevice::LoadProfile()
{
    CBasicProfiledata* profile = ProfileData();
    if (!profile)
        return 0;
    // Paths come first so that GetProfileFile below names this profile's file. The name lists come
    // before LoadProfileContents so the lighting is read at the right first user effect.
    SetProfilePaths();
    LoadNameLists();
    profile->LoadDeviceEntry(profile->GetProfileFile());
    profile->LoadLightConfig(profile->GetLightConfigFile());
    LoadProfileContents();
    return 1;
}

void CVarnokUSBDevice::LoadDefaultProfile()
{
    CBasicProfiledata* profile = ProfileData();
    if (!profile)
        return;
    LoadNameLists();
    // No paths are set here; Save afterwards writes to whichever file the last SetProfilePaths
    // gave the profile.
    profile->LoadDeviceEntry(GetDefaultFile());
    LoadProfileContents();
    SaveProfileData();
    RefreshPage();
}

bool CVarnokUSBDevice::LinkReady()
{
    if (!m_channelA.IsOpen())
        return false;
    // On cable an open channel is enough; through the receiver the product must also answer the
    // link status query.
    return !m_channelA.IsWireless() || CommandSet(m_channelA).CMD_LINK_STATUS();
}

bool CVarnokUSBDevice::WirelessLinkUp()
{
    return m_channelA.IsOpen() && m_channelA.IsWireless() && CommandSet(m_channelA).CMD_LINK_STATUS();
}

void CVarnokUSBDevice::ReadPowerRecord()
{
    std::array<uint8_t, 6> record{};
    if (CommandSet(m_channelA).CMD_READ_POWER(record.data(), record.size(), 0) != kResultOk)
        return;
    // Byte 3 is overwritten with the link type whatever the product put there, and byte 4 is
    // passed on separately.
    record[3] = m_channelA.IsWireless() ? 1 : 0;
    if (auto* observer = PageObserver())
        observer->PowerRecord(record, record[4]);
}

int CVarnokUSBDevice::ProfileCodeKind(int code)
{
    if (!m_channelA.IsOpen())
        return 0;
    // Example: 0x1102 gives 0x11 and 0x1002 gives 0x10, while 0x1205 gives 0. A closed channel
    // gives 0 for any code.
    const int hi = code >> 8;
    return hi == 0x10 || hi == 0x11 ? hi : 0;
}

void CVarnokUSBDevice::ReportDeviceCode(int code)
{
    if (auto* observer = PageObserver())
        observer->DeviceCode(code);
    NotifyPageRefresh();
}

void CVarnokUSBDevice::ApplySelectedProfile()
{
    LoadProfile();
    DropMissingMacros();
    RefreshPage();
    SendProfileBlock();
    // The key table is written only when the macro result lets the sequence go on. A refused
    // profile block is reported but does not stop the sequence.
    if (WriteUsedMacros())
        ReportUnreadMemory(WriteKeyTableFromProfile());
}

void CVarnokUSBDevice::ReportUnreadMemory(int result)
{
    if (result == kResultMemoryNotRead)
        ShowMessage(kWriteFailedMessage, result);
}

bool CVarnokUSBDevice::WriteUsedMacros() { return AcceptMacroResult(WriteMacros(CollectUsedMacros())); }

bool CVarnokUSBDevice::AcceptMacroResult(int result)
{
    // The refusal is tested first because it is also a nonzero result. Any other value except 0
    // and -1 is taken as an overflow count and stops the sequence. -1 shows the failure message
    // but still lets the key table be written.
    if (result == kResultMemoryNotRead) {
        // Neither the macros nor the key table they belong to can be written.
        ReportUnreadMemory(result);
        return false;
    }
    if (result != 0 && result != -1) {
        ShowMessage("message_text_16", result);
        return false;
    }
    if (result == -1)
        ShowMessage(kWriteFailedMessage);
    return true;
}

bool CVarnokUSBDevice::WriteKeysAndMacros()
{
    if (!WriteUsedMacros())
        return false;
    // The profile is saved even when the key table was refused; only the return value tells the
    // caller.
    const int keys = WriteKeyTableFromProfile();
    ReportUnreadMemory(keys);
    SaveProfileData();
    return keys != kResultMemoryNotRead;
}

LightingTarget CVarnokUSBDevice::LightingNow()
{
    LightingTarget target;
    target.user = UserLightInfo();
    // The game's effect is reported only while one is on and profile data exists to hold the
    // user's.
    if (m_passingEffect && ProfileData())
        target.passing = GetLightInfoRecord().selectItem;
    target.held = m_channelA.PreviewHold();
    return target;
}

void CVarnokUSBDevice::WriteLighting(const LightingTarget& target)
{
    CBasicProfiledata* profile = ProfileData();
    if (!target.changed || (target.passing && !profile))
        return;
    m_channelA.SetPreviewHold(target.held);
    // The starting point is the stored form of the target's record. With profile data and no user
    // change, the profile's own record replaces it. Without profile data, the converted record is
    // shown as it is.
    LightInfoRecord shown = CBasicProfiledata::StoredLightInfo(target.user);
    if (profile && target.userChanged) {
        profile->WriteLightInfo(shown);
        if (!target.unsaved)
            SaveProfileData();
    } else if (profile) {
        shown = profile->ReadLightInfo();
    }
    // The order is required: the game's effect is written into the profile before ShowLightInfo
    // and SendProfileBlock read it, and the user's record goes back only after the block is sent.
    // Nothing is saved in between.
    if (target.passing && profile) {
        // The preview and the block are made from the profile in memory,
        // which holds the game's effect only while they are made.
        const LightInfoRecord user = profile->ReadLightInfo();
        shown = user;
        shown.selectItem = *target.passing;
        profile->WriteLightInfo(shown);
        ShowLightInfo(shown);
        SendProfileBlock();
        profile->WriteLightInfo(user);
    } else {
        ShowLightInfo(shown);
        SendProfileBlock();
    }
    // Updated only after the write, so the ShowLightInfo calls above still see the previous value.
    m_passingEffect = target.passing.has_value();
    // A block read on the way (the first write of a connection) releases the hold.
    if (target.held)
        m_channelA.SetPreviewHold(true);
}

void CVarnokUSBDevice::ApplyLightingEdit(const LightInfoRecord& record)
{
    WriteLighting({record, std::nullopt, false, true, true});
}

void CVarnokUSBDevice::ApplyHeldLighting(const LightInfoRecord& record)
{
    // Differs from ApplyLightingEdit only in the third field of the target.
    WriteLighting({record, std::nullopt, true, true, true});
}

void CVarnokUSBDevice::ShowPassingEffect(uint8_t effect)
{
    LightingTarget target = LightingNow();
    target.passing = effect;
    target.held = false;
    target.changed = true;
    WriteLighting(target);
}

void CVarnokUSBDevice::EndPassingEffect()
{
    // Without a game's effect there is nothing to restore, and no block is sent.
    if (!m_passingEffect)
        return;
    LightingTarget target = LightingNow();
    target.passing.reset();
    target.held = false;
    target.changed = true;
    WriteLighting(target);
}

LightInfoRecord CVarnokUSBDevice::UserLightInfo() { return AsStored(GetLightInfoRecord()); }

LightInfoRecord CVarnokUSBDevice::AsStored(LightInfoRecord readBack)
{
    // With no game's effect on, the lookup is skipped and the record comes back unchanged.
    if (CBasicProfiledata* profile = m_passingEffect ? ProfileData() : nullptr)
        readBack.selectItem = profile->ReadLightInfo().selectItem;
    return readBack;
}

int CVarnokUSBDevice::SendProfileBlock()
{
    const int result = WriteProfileBlock(0, 0, 1, ScreenWidth(), ScreenHeight());
    ReportUnreadMemory(result);
    return result;
}

void CVarnokUSBDevice::SelectListedProfile()
{
    // Kind and folders must be set before the list is loaded, and the identifier is taken from the
    // loaded list.
    m_profiles.SetKind(Kind());
    m_profiles.SetFolders(GetDeviceDataFolder(), GetDefaultFile());
    m_profiles.LoadProfileList();
    TakeListedProfile();
}

void CVarnokUSBDevice::TakeListedProfile() { SetProfileId(m_profiles.GetCurrentUuid()); }

PageState CVarnokUSBDevice::TakePageState()
{
    PageState state;
    FillPageState(state);
    return state;
}

void CVarnokUSBDevice::FillPageState(PageState& state)
{
    state.kind = Kind();
    state.connected = m_channelA.IsOpen();
    state.profileNames = m_profiles.Items();
    state.selectedProfile = m_profiles.GetSelectedIndex();
    state.profileId = ProfileId();
    state.functionPage = m_functionPage;
    state.light = GetLightInfoRecord();
    state.userLight = AsStored(state.light);
    state.lightNames = m_lightValues.Names();
    state.lightVisible = m_lightValues.Visible();
    state.lightAreas = m_lightValues.Areas();
    state.userEffects = m_userEffects;
    state.userEffectsPlayable = PlaysUserEffects();
    state.block = DescribeProfileBlock();
    if (CBasicProfiledata* profile = ProfileData()) {
        // state.profile stays empty without profile data, or when the kind makes no object (the
        // base's NewProfileData returns null).
        std::unique_ptr<CBasicProfiledata> copy = NewProfileData();
        if (copy) {
            copy->AdoptForReading(*profile);
            state.profile = std::move(copy);
        }
    }
}
