/*
 * Provides the key-table and macro handling of keyed devices on channel A. BeginAndReadKeyTable
 * and SetBaseline keep the table read at connect as a baseline. WriteKeyTable rebuilds the device
 * table from that baseline and refuses to write when no baseline was read or the key count
 * changed. Key edits wait in m_pending, indexed by key and tied to the profile they were made in.
 * Keys overlays them on the profile's list until WriteKeysAndMacros writes both to the device and
 * the profile. WriteKeyList sends the used macros before the key table and stops when the macro
 * result is not accepted.
 */
#include "devices/models/VarnokKeyedDevice.h"

#include "devices/memory/MacroImage.h"
#include "devices/models/KeyPositionMemory.h"
#include "profiles/BasicProfiledata.h"
#include "profiles/MacroDeletion.h"
#include "profiles/MacroStore.h"

#include <algorithm>
#include <span>

namespace {

// A key entry's function is bytes 2–4; bytes 8–10 are read by DropMissingMacros as the factory
// function.
CVarnokKeyedDevice::Triple FunctionOf(const KeyEntry& e) { return {e[2], e[3], e[4]}; }

void SetFunction(KeyEntry& e, const CVarnokKeyedDevice::Triple& t) { std::copy(t.begin(), t.end(), e.begin() + 2); }

} // namespace

CVarnokKeyedDevice::CVarnokKeyedDevice(HidBackend& backend, DeviceKind kind) : CVarnokUSBDevice(backend, kind) {}

std::vector<KeyEntry> CVarnokKeyedDevice::ProfileKeys()
{
    CBasicProfiledata* profile = ProfileData();
    // Without profile data, the key list is empty.
    return profile ? profile->ReadKeyList() : std::vector<KeyEntry>();
}

std::vector<KeyEntry> CVarnokKeyedDevice::Keys()
{
    std::vector<KeyEntry> keys = ProfileKeys();
    // Pending functions override profile entries; pending keys past the list's end are ignored.
    for (const auto& [key, function] : m_pending)
        if (key < keys.size())
            SetFunction(keys[key], function);
    return keys;
}

void CVarnokKeyedDevice::DropSettledPending(const std::vector<KeyEntry>& profileKeys)
{
    // A pending entry goes when its key is past the list, or when the profile already holds it.
    // For example, key 4 pending {1,2,3} with profile key 4 = {1,2,3} is removed.
    std::erase_if(m_pending, [&](const auto& pending) {
        return pending.first >= profileKeys.size() || FunctionOf(profileKeys[pending.first]) == pending.second;
    });
}

void CVarnokKeyedDevice::LoadProfileContents()
{
    // What is pending belongs to the profile it was made in; that profile
    // loaded again (the product back, its profiles read again) keeps it.
    if (ProfileId() != m_pendingProfile)
        m_pending.clear();
    // Edits already stored in the profile stop being pending, and the lighting reloads after that.
    DropSettledPending(ProfileKeys());
    LoadLighting();
}

void CVarnokKeyedDevice::LoadDefaultProfile()
{
    m_pending.clear();
    CVarnokUSBDevice::LoadDefaultProfile();
}

void CVarnokKeyedDevice::SetBaseline(const KeyTableBytes& table)
{
    m_baseline = table;
    // The size uses the information block SetInfo stored just before, at three bytes per key.
    m_baselineSize = static_cast<size_t>(Info()[5]) * 3;
    m_baselineRead = true;
}

std::vector<int> CVarnokKeyedDevice::LocateKeys(std::span<const std::optional<Triple>> factory)
{
    const size_t keys = Info()[5];
    const KeyPositionMemory memory(GetDeviceDataFolder());
    // Remembered positions are loaded for this key count; the baseline passed to Locate is cut to
    // min(m_baselineSize, kMaxKeyTable).
    const std::vector<int> remembered = memory.Load(keys, factory.size());
    KeyPositions::Located located =
        KeyPositions::Locate(std::span<const uint8_t>(m_baseline).first(std::min(m_baselineSize, kMaxKeyTable)), keys,
                             factory, remembered);
    // Learnt once, from a table as the factory laid it out: later tables
    // hide the keys given other functions.
    if (remembered.empty() && located.factoryLayout)
        memory.Store(keys, located.positions);
    return located.positions;
}

bool CVarnokKeyedDevice::BeginAndReadKeyTable(CommandSet& commands, KeyTableBytes& table)
{
    // The flag is cleared first, so any failed step leaves the baseline marked unread.
    m_baselineRead = false;
    if (!ChannelA().IsOpen() || !ExchangeLinkReady())
        return false;
    commands.CMD_CONFIG_BEGIN();
    InfoBlock info{};
    if (commands.CMD_READ_INFO(info.data()) != kResultOk)
        return false;
    SetInfo(info);
    const unsigned tableSize = static_cast<unsigned>(info[5]) * 3;
    // A table larger than kMaxKeyTable, or a block size the channel refuses, ends the read.
    if (tableSize > kMaxKeyTable || !ChannelA().SetBlockSize(tableSize))
        return false;
    return commands.CMD_READ_KEYMAP(table.data()) == kResultOk;
}

bool CVarnokKeyedDevice::WriteInConfiguration(const std::function<void(CommandSet&)>& write, bool checkBeforeWrite)
{
    // The link is checked before begin, optionally right after begin, and after the write. The end
    // command is sent only if the last check passes, and true means only that.
    if (!ExchangeLinkReady())
        return false;
    CommandSet commands(ChannelA());
    commands.CMD_CONFIG_BEGIN();
    if (checkBeforeWrite && !ExchangeLinkReady())
        return false;
    write(commands);
    if (!ExchangeLinkReady())
        return false;
    commands.CMD_CONFIG_END(1);
    return true;
}

size_t CVarnokKeyedDevice::MacroCount()
{
    // The macro list is loaded from disk on each call.
    CMacroStore store;
    store.SetFolder(GetDeviceDataFolder());
    store.LoadMacroList();
    return store.Items().size();
}

std::vector<int> CVarnokKeyedDevice::CollectUsedMacros() { return KeyTable().UsedMacros(ProfileKeys(), MacroCount()); }

int CVarnokKeyedDevice::WriteKeyTable(const std::vector<KeyEntry>& keyList)
{
    if (!ChannelA().IsOpen() || !ExchangeLinkReady())
        return 0;
    // kResultMemoryNotRead tells the caller that no baseline from this connection exists.
    if (!m_baselineRead)
        return kResultMemoryNotRead;
    InfoBlock info{};
    // The information block is read again, so the key count is current.
    if (CommandSet(ChannelA()).CMD_READ_INFO(info.data()) != kResultOk)
        return 0;
    SetInfo(info);
    const size_t tableSize = static_cast<size_t>(info[5]) * 3;
    // A product that now reports another key count is not the one whose table was read.
    if (tableSize != m_baselineSize)
        return kResultMemoryNotRead;
    std::vector<KeyEntry> keys = keyList;
    std::vector<uint8_t> table =
        KeyTable().Build(std::span<const uint8_t>(m_baseline).first(tableSize), keys, MacroCount());
    // The built table is padded with zeros to kMaxKeyTable bytes.
    table.resize(kMaxKeyTable, 0);
    const bool sent = WriteInConfiguration([&](CommandSet& commands) { commands.CMD_WRITE_KEYMAP(table.data(), 0); });
    return sent ? 1 : 0;
}

int CVarnokKeyedDevice::WriteKeyTableFromProfile() { return WriteKeyTable(ProfileKeys()); }

int CVarnokKeyedDevice::WriteMacros(const std::vector<int>& macroIndices)
{
    // The link check applies only to an open wireless channel.
    if (ChannelA().IsOpen() && Wireless() && !ExchangeLinkReady())
        return 0;
    if (!macroIndices.empty() && !m_baselineRead)
        return kResultMemoryNotRead;
    InfoBlock info{};
    // Without a fresh information block the capacity is unknown: nothing is sent.
    if (CommandSet(ChannelA()).CMD_READ_INFO(info.data()) != kResultOk)
        return macroIndices.empty() ? 0 : -1;
    SetInfo(info);
    CMacroStore store;
    store.SetFolder(GetDeviceDataFolder());
    // An empty index list returns 0 after refreshing the information block.
    if (!store.LoadMacroList() || macroIndices.empty())
        return 0;
    MacroImage image;
    for (int index : macroIndices)
        image.AddEntry(store.ReadMacroEvents(index));
    // Capacity is info[6] × 128 bytes; for example, 8 gives 1024. A positive overflow is returned
    // to the caller and nothing is sent.
    const int overflow = image.Overflow(static_cast<size_t>(info[6]) * 128);
    if (overflow > 0)
        return overflow;
    const std::vector<uint8_t> bytes = image.Build();
    const bool sent = WriteInConfiguration(
        [&](CommandSet& commands) { commands.CMD_WRITE_MACROS(bytes.data(), bytes.size()); }, true);
    // Returns 0 on success and -1 when configuration did not complete.
    return sent ? 0 : -1;
}

bool CVarnokKeyedDevice::WriteKeyList(const std::vector<KeyEntry>& keys)
{
    // The macros are written first; a rejected macro result stops the key table write.
    if (!AcceptMacroResult(WriteMacros(KeyTable().UsedMacros(keys, MacroCount()))))
        return false;
    const int written = WriteKeyTable(keys);
    if (written == kResultMemoryNotRead)
        ReportUnreadMemory(written);
    else if (written != 1)
        ShowMessage(kKeysNotWrittenMessage);
    return written == 1;
}

bool CVarnokKeyedDevice::WriteKeysAndMacros()
{
    CBasicProfiledata* profile = ProfileData();
    const std::vector<KeyEntry> keys = Keys();
    // The profile is updated and pending edits cleared only after the device write succeeds.
    if (!profile || !WriteKeyList(keys))
        return false;
    profile->WriteKeyList(keys);
    m_pending.clear();
    SaveProfileData();
    return true;
}

bool CVarnokKeyedDevice::WriteProfileKeys() { return WriteKeyList(ProfileKeys()); }

void CVarnokKeyedDevice::DropMissingMacros()
{
    const size_t macros = MacroCount();
    std::vector<KeyEntry> keys = ProfileKeys();
    const bool changed = KeyTableImage::RestoreMissingMacros(keys, macros);
    if (changed)
        if (CBasicProfiledata* profile = ProfileData())
            profile->WriteKeyList(keys);
    // A pending macro key whose macro is gone falls back to the key's factory function.
    bool pendingChanged = false;
    for (auto& [key, function] : m_pending) {
        // Only macro functions whose index is not below the current macro count are reset.
        if (key >= keys.size() || (function[0] != kMacroFunction && function[0] != kMacroCycleFunction)
            || function[1] < macros)
            continue;
        function = {keys[key][8], keys[key][9], keys[key][10]};
        pendingChanged = true;
    }
    DropSettledPending(keys);
    if (changed || pendingChanged)
        NotifyPageRefresh();
}

bool CVarnokKeyedDevice::MacroDeleted(int deletedIndex)
{
    std::vector<KeyEntry> keys = ProfileKeys();
    const bool changed = CMacroDeletion::AdjustKeys(keys, deletedIndex);
    if (changed)
        if (CBasicProfiledata* profile = ProfileData())
            profile->WriteKeyList(keys);
    for (auto& [key, function] : m_pending) {
        if (key >= keys.size())
            continue;
        // Each pending function is adjusted as if it stood in its key's entry, then taken back
        // out.
        std::vector<KeyEntry> one = {keys[key]};
        SetFunction(one[0], function);
        CMacroDeletion::AdjustKeys(one, deletedIndex);
        function = FunctionOf(one[0]);
    }
    DropSettledPending(keys);
    return changed;
}

bool CVarnokKeyedDevice::StoreKeyFunction(int key, uint8_t type, uint8_t p1, uint8_t p2)
{
    const std::vector<KeyEntry> keys = ProfileKeys();
    if (!ProfileData() || key < 0 || static_cast<size_t>(key) >= keys.size())
        return false;
    const Triple function = {type, p1, p2};
    // Pending edits from another profile are discarded before the new one is recorded.
    if (m_pendingProfile != ProfileId())
        m_pending.clear();
    m_pendingProfile = ProfileId();
    // A function equal to the profile's needs no pending entry, so setting a key back to its
    // stored function cancels the edit.
    if (FunctionOf(keys[static_cast<size_t>(key)]) == function)
        m_pending.erase(static_cast<size_t>(key));
    else
        m_pending[static_cast<size_t>(key)] = function;
    return true;
}

void CVarnokKeyedDevice::QueryPower()
{
    // Nothing is read while the channel is closed, busy or the link is down.
    if (!ChannelA().IsOpen() || ChannelA().IsBusy() || !LinkReady())
        return;
    ReadPowerRecord();
}

bool CVarnokKeyedDevice::IsLinkUp() { return WirelessLinkUp(); }

void CVarnokKeyedDevice::FillPageState(PageState& state)
{
    CVarnokUSBDevice::FillPageState(state);
    state.keys = Keys();
    // The pending edit count is reported so the page can show unsaved edits.
    state.pendingKeys = static_cast<int>(m_pending.size());
    state.activeProfile = ActiveProfile();
    CMacroStore store;
    store.SetFolder(GetDeviceDataFolder());
    store.LoadMacroList();
    for (const MacroItem& item : store.Items()) {
        state.macroNames.push_back(item.name);
        state.macroIds.push_back(item.guid);
    }
}
