/*
 * Tests of the keyboard device model run end to end against an emulated keyboard reached by cable
 * or through its receiver. KeyboardRig builds a SimHidBackend offering both links and a
 * CVarnokKeyboardDevice with its own temporary app folder and the shipped default data. It also
 * sets up a Recorder observer and a pause hook that records waits instead of sleeping. The rig
 * attaches the command channel unless told not to, and on destruction stops the preview thread,
 * then detaches. Each test drives the device and checks what it did. The areas tested are connect,
 * profile block read-back and writes, system settings, key table and macro writes, custom key
 * colours, host-streamed light frames, device codes, power queries, audio effects, refresh
 * requests and function pages. The checks use the emulator's memory regions and the trace of
 * commands sent. DebugLines captures the debug log so a test can count given lines.
 */
#include "devices/discovery/DeviceAttach.h"
#include "devices/lighting/KeyboardLightingPreview.h"
#include "devices/models/VarnokKeyboardDevice.h"
#include "hid/ReportFrame.h"
#include "platform/DebugLog.h"
#include "profiles/JsonFile.h"
#include "profiles/ProfileList.h"
#include "sim/SimHidBackend.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

class TempDir {
public:
    // Creates a unique directory from the mkdtemp pattern. If mkdtemp fails, the path stays empty.
    TempDir()
    {
        std::string pattern = (fs::temp_directory_path() / "gd-keyboard-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
    }
    // Removal uses the error_code overload, so a failed cleanup does not throw from the
    // destructor.
    ~TempDir()
    {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

// Collects what the device reports to its page: power records, device codes, message keys and a
// count of refreshes.
struct Recorder : DevicePageObserver {
    std::mutex mutex;
    std::vector<std::array<uint8_t, 6>> power;
    std::vector<int> codes;
    std::vector<std::string> messages;
    int refreshes = 0;
    void RefreshPage(CVarnokUSBDevice&) override { ++refreshes; }
    void PowerRecord(const std::array<uint8_t, 6>& record, int) override { power.push_back(record); }
    void DeviceCode(int code) override { codes.push_back(code); }
    void ShowMessage(const std::string& key, std::optional<int>) override { messages.push_back(key); }
};

// For its lifetime, installs a debug sink that appends each line under the mutex, and clears the
// sink on destruction. Lines can be counted after the rig that wrote them has been destroyed.
struct DebugLines {
    std::mutex mutex;
    std::vector<std::string> lines;
    DebugLines()
    {
        SetDebugSink([this](std::string_view text) {
            std::lock_guard lock(mutex);
            lines.emplace_back(text);
        });
    }
    ~DebugLines() { SetDebugSink({}); }
    // Counts exact matches of the whole line, not substrings.
    int Count(const std::string& text)
    {
        std::lock_guard lock(mutex);
        return static_cast<int>(std::count(lines.begin(), lines.end(), text));
    }
};

// An emulated keyboard on its cable (or receiver) and a keyboard model with
// its own data folder; the factory data is the shipped one.
class KeyboardRig {
public:
    // The emulator offers both the keyboard and its receiver. Memory() is always the keyboard's,
    // while Product() follows the chosen link.
    explicit KeyboardRig(SimProductKind link = SimProductKind::Keyboard, bool connect = true)
        : sim({SimProductKind::Keyboard, SimProductKind::KeyboardReceiver}), kb(sim)
    {
        // The app folder sits inside the temporary directory, so profiles written by one test
        // never reach another.
        kb.SetDataFolders(CDataFolders(dir.Path() / "app", GD_TEST_DEFAULT_DATA));
        kb.SetProfileId(L"test");
        kb.SetKeyCount(170);
        kb.SetLedCount(170);
        kb.SetPageObserver(&observer);
        // Pauses are recorded instead of slept, so a test can check that a failed frame asks for a
        // wait of 200 ms.
        kb.SetPause([this](int ms) { pauses.push_back(ms); });
        // link_ must be set before Attach, which reads it to choose the slot kind.
        link_ = link;
        if (connect)
            Attach();
    }
    ~KeyboardRig()
    {
        // The preview thread is stopped before the command channel is detached.
        kb.StopPreviewThread();
        DeviceAttach::Detach(kb.ChannelA());
    }

    bool Attach()
    {
        // Only the command-role slot of the wanted kind is attached. Attach returns false when the
        // scan finds no such slot.
        const DeviceKind want = link_ == SimProductKind::Keyboard ? DeviceKind::Keyboard : DeviceKind::KeyboardReceiver;
        for (const DeviceSlot& slot : DeviceAttach::Scan(sim))
            if (slot.kind == want && slot.role == kRoleCommand)
                return DeviceAttach::Attach(kb.ChannelA(), slot);
        return false;
    }

    // Through either link, the same keyboard memory is the one read and written.
    SimMemory& Memory() { return sim.Memory(SimProductKind::Keyboard); }
    SimProduct& Product() { return sim.Product(link_); }
    std::vector<uint8_t> Bytes(SimRegion region, size_t at, size_t n)
    {
        std::vector<uint8_t> out(n);
        Memory().Read(region, at, out.data(), n);
        return out;
    }
    // The host reports of one command code since the trace was cleared.
    std::vector<SimTraceEntry> Sent(uint8_t command)
    {
        std::vector<SimTraceEntry> out;
        for (const auto& e : Product().Trace().Entries(SimDirection::HostToDevice))
            if (e.bytes[ReportFrame::kCommandOffset] == command)
                out.push_back(e);
        return out;
    }
    // Writes count macros into the device data folder. macro.config lists each name and guid, and
    // each guid's .mac file holds eventsEach key-down events with a 10 ms delay. Macro i uses
    // button 4 + i, so tests can tell the macros apart in the written region.
    void WriteMacroList(int count, int eventsEach)
    {
        const fs::path folder = kb.GetDeviceDataFolder();
        Json::Value list(Json::objectValue);
        for (int i = 0; i < count; ++i) {
            Json::Value item;
            item["MacroName"] = "m" + std::to_string(i);
            item["Guid"] = "g" + std::to_string(i);
            list["MacroInfo"].append(item);
            Json::Value file(Json::objectValue);
            file["Events"] = Json::Value(Json::arrayValue);
            for (int e = 0; e < eventsEach; ++e) {
                Json::Value event;
                event["Type"] = 1;
                event["Action"] = "down";
                event["Button"] = 4 + i;
                event["Delay"] = 10;
                file["Events"].append(event);
            }
            StoreJsonFileChecked(folder / ("g" + std::to_string(i) + ".mac"), file);
        }
        StoreJsonFileChecked(folder / "macro.config", list);
    }

    TempDir dir;
    SimHidBackend sim;
    Recorder observer;
    std::vector<int> pauses;
    CVarnokKeyboardDevice kb;

private:
    SimProductKind link_;
};

// Builds the entry for one logical key: the key number goes in bytes 0 and 6, the assigned
// function in bytes 2..4, and the key's factory triple in bytes 8..10.
KeyEntry Assign(uint8_t type, uint8_t p1, uint8_t p2, size_t logicalKey)
{
    const auto f = KeyboardLayout::FactoryKey(logicalKey);
    return {static_cast<uint8_t>(logicalKey), 0, type, p1, p2, 0, static_cast<uint8_t>(logicalKey), 0,
            f[0], f[1], f[2], 0};
}

// All 170 keys get their own factory function, so a test changes only the entries it replaces.
std::vector<KeyEntry> FactoryKeys()
{
    std::vector<KeyEntry> keys;
    for (size_t j = 0; j < 170; ++j) {
        const auto f = KeyboardLayout::FactoryKey(j);
        keys.push_back(Assign(f[0], f[1], f[2], j));
    }
    return keys;
}

} // namespace

TEST(KeyboardDevice, ConnectReadsTablesAndTheActiveBlockAndStartsThePreview)
{
    DebugLines debug;
    {
        KeyboardRig rig;
        // Connect reads the info block, both tables and the active profile block, then stores the
        // light record into the profile and saves the profile file. It also starts the preview
        // thread.
        rig.kb.Connect();
        // Byte 5 of the info block reports the emulator's 170 keys.
        EXPECT_EQ(rig.kb.Info()[5], 170);
        EXPECT_EQ(rig.kb.LogicalKeys().Position(51), 51);
        EXPECT_EQ(rig.kb.LogicalKeys().Led(51), 51);
        // Logical key 18 has no factory key, so it maps to no position.
        EXPECT_EQ(rig.kb.LogicalKeys().Position(18), KeyboardKeyMap::kAbsent);
        // The emulator's factory block: effect code 1, brightness 4, speed byte 2, multi-colour, green.
        const LightInfoRecord light = rig.kb.GetLightInfoRecord();
        EXPECT_EQ(light.selectItem, 1);
        EXPECT_EQ(light.light, 4);
        EXPECT_EQ(light.speed, 2);
        EXPECT_EQ(light.multiColor, 1);
        EXPECT_EQ(light.green, 255);
        EXPECT_EQ(rig.kb.Profile().ReadLightInfo().selectItem, 1);  // stored into the profile
        EXPECT_TRUE(fs::exists(rig.kb.GetProfilePath()));
        EXPECT_TRUE(rig.kb.PreviewThreadRunning());
        EXPECT_GT(rig.observer.refreshes, 0);
        // The command channel's block size comes out as 510, the 170 × 3 bytes of a full table.
        EXPECT_EQ(rig.kb.ChannelA().BlockSize(), 510);
    }
    // Leaving the scope destroys the rig. The preview thread's closing line must have been logged
    // exactly once by then.
    EXPECT_EQ(debug.Count("KB灯光线程设定退出"), 1);
}

TEST(KeyboardDevice, ReadBackFollowsTheActiveProfileAndKeepsTheHostEffect)
{
    struct Case { uint8_t profile; uint8_t code; uint8_t speedByte; uint8_t effectBefore; uint8_t effect; uint8_t speed; };
    // Codes 5 and 12 read back as effects 5 and 12, and 0xFE keeps the effect already set, 29 or
    // 30. The speed reads as 4 − byte, so 0 gives 4 and 1 gives 3.
    const Case cases[] = {
        {0, 5, 0, 0, 5, 4},
        {2, 0xFE, 4, 29, 29, 0},
        {3, 0xFE, 1, 30, 30, 3},
        {1, 12, 3, 30, 12, 1},
    };
    for (const Case& c : cases) {
        KeyboardRig rig;
        std::vector<uint8_t> params = rig.Memory().Bytes(SimRegion::Params);
        params[0] = c.profile;
        // Blocks start 25 bytes apart, so block n starts at byte 25·n of the params region, and
        // its byte 0 is the last byte of block n − 1. Byte 0 of the region is also where the
        // active profile number is set.
        uint8_t* block = &params[c.profile * 25];
        if (c.profile != 0)
            block[0] = 0x77;  // the last byte of the block before
        block[1] = c.code;
        block[3] = c.speedByte;
        // Byte 16 is set to 9 to show that ReadBack clears it, and byte 17 to 4 to show that it is
        // kept.
        block[16] = 9;
        block[17] = 4;
        block[19] = 1;
        block[21] = 1;
        rig.Memory().SetBytes(SimRegion::Params, params);
        LightInfoRecord before;
        before.selectItem = c.effectBefore;
        rig.kb.SetLightInfoRecord(before);

        ASSERT_TRUE(rig.kb.ReadProfileBlock());
        EXPECT_EQ(rig.kb.ActiveProfile(), c.profile);
        const auto stored = rig.kb.StoredBlock();
        // Stored byte 0 is rewritten to the profile number, whatever the overlapping byte held.
        EXPECT_EQ(stored[0], c.profile);
        EXPECT_EQ(stored[16], 0);
        EXPECT_EQ(stored[17], 4);
        EXPECT_EQ(rig.kb.GetLightInfoRecord().selectItem, c.effect) << int(c.code);
        EXPECT_EQ(rig.kb.GetLightInfoRecord().speed, c.speed);
        EXPECT_EQ(rig.kb.System().wFlag, 1);
        EXPECT_EQ(rig.kb.System().winFlag, 1);
        // The system flags read from bytes 19 and 21 also go into the profile.
        EXPECT_EQ(rig.kb.Profile().ReadKeyboardSystem().winFlag, 1);
    }
}

TEST(KeyboardDevice, AFailedReadBackChangesNothing)
{
    KeyboardRig rig;
    rig.kb.Connect();
    const LightInfoRecord before = rig.kb.GetLightInfoRecord();
    rig.Product().Faults().Arm({SimFaultKind::StatusFailed, 2, 0});  // the block read fails
    EXPECT_FALSE(rig.kb.ReadProfileBlock());
    // A failed read leaves both the live light record and the profile's copy as they were.
    EXPECT_EQ(rig.kb.GetLightInfoRecord(), before);
    EXPECT_EQ(rig.kb.Profile().ReadLightInfo(), before);

    DeviceAttach::Detach(rig.kb.ChannelA());
    // Once detached, the read fails and the channel's preview hold is off afterwards.
    EXPECT_FALSE(rig.kb.ReadProfileBlock());
    EXPECT_FALSE(rig.kb.ChannelA().PreviewHold());
}

TEST(KeyboardDevice, WritesTheProfileBlockOfProfileZeroFromTheProfile)
{
    KeyboardRig rig;
    rig.kb.Connect();
    LightInfoRecord light;
    light.selectItem = 7;
    light.light = 3;
    light.speed = 1;
    light.fx = 1;
    light.red = 1;
    light.green = 2;
    light.blue = 3;
    light.zzccLedMode = 2;
    light.customGroup = 4;
    rig.kb.Profile().WriteLightInfo(light);
    KeyboardSystemRecord system;
    system.wFlag = 1;
    system.key6Flag = 1;
    system.winFlag = 1;
    system.pollingRate = 2;
    rig.kb.Profile().WriteKeyboardSystem(system);
    // Byte 50 ends profile 1's block. Writing profile 0 must leave it as it was.
    const uint8_t byte25Before = rig.Memory().At(SimRegion::Params, 50);
    rig.Product().Trace().Clear();

    // A successful write returns 1 and sends one params write, framed by one config-begin and one
    // config-end report. Effect 7 goes out as code 7, speed 1 as 3, and the flags, polling rate
    // and custom group go to bytes 19..22 and 25.
    EXPECT_EQ(rig.kb.WriteProfileBlock(0, 0, 1, 1920, 1080), 1);
    const std::vector<uint8_t> expected{0, 7, 3, 3, 1, 0, 1, 2, 3, 0, 0, 0, 0,
                                        0, 0, 0, 0, 0, 2, 1, 1, 1, 2, 0, 0, 4};
    EXPECT_EQ(rig.Bytes(SimRegion::Params, 0, 26), expected);
    EXPECT_EQ(rig.Memory().At(SimRegion::Params, 50), byte25Before);
    EXPECT_EQ(rig.Sent(kCmdWriteParams).size(), 1u);
    EXPECT_EQ(rig.Sent(kCmdConfigBegin).size(), 1u);
    EXPECT_EQ(rig.Sent(kCmdConfigEnd).size(), 1u);

    light.selectItem = 29;
    rig.kb.Profile().WriteLightInfo(light);
    rig.kb.WriteProfileBlock(0, 0, 1, 1920, 1080);
    // Effect 29 is streamed by the host, so it is written as 0xFE.
    EXPECT_EQ(rig.Memory().At(SimRegion::Params, 1), 0xFE);

    DeviceAttach::Detach(rig.kb.ChannelA());
    // Once detached, the write returns 0.
    EXPECT_EQ(rig.kb.WriteProfileBlock(0, 0, 1, 1920, 1080), 0);
}

TEST(KeyboardDevice, SystemSettingsAreStoredAndOnlyFlagsAndPollingAreSent)
{
    KeyboardRig rig;
    rig.kb.Connect();
    rig.Product().Trace().Clear();
    // A polling rate of 5 is out of range and lands as 0 in byte 22.
    rig.kb.SetPollingRate(5);
    EXPECT_EQ(rig.Memory().At(SimRegion::Params, 22), 0);
    rig.kb.SetPollingRate(1);
    rig.kb.SetWinFlag(1);
    rig.kb.SetWFlag(1);
    rig.kb.SetKey6Flag(1);
    // Byte 19 holds the W flag, byte 20 the key-6 flag, byte 21 the Win flag and byte 22 the
    // polling rate.
    EXPECT_EQ(rig.Bytes(SimRegion::Params, 19, 4), (std::vector<uint8_t>{1, 1, 1, 1}));
    const size_t writes = rig.Sent(kCmdWriteParams).size();
    // Five writes: two polling rates and three flags, one params write each.
    EXPECT_EQ(writes, 5u);
    // Repeat and repeat delay are only stored, and no params write goes out for them.
    rig.kb.SetRepeat(7);
    rig.kb.SetRepeatDelay(2);
    EXPECT_EQ(rig.Sent(kCmdWriteParams).size(), writes);
    EXPECT_EQ(CVarnokKeyboardDevice::RepeatDelayMs(2), 750);

    // A separate profile object loaded from the saved file shows that the settings reached disk.
    CKeyboardProfiledata saved;
    saved.LoadDeviceEntry(rig.kb.GetProfilePath());
    const KeyboardSystemRecord system = saved.ReadKeyboardSystem();
    EXPECT_EQ(system.repeat, 7);
    EXPECT_EQ(system.repeatDelay, 2);
    EXPECT_EQ(system.pollingRate, 1);
    EXPECT_EQ(system.winFlag, 1);
}

TEST(KeyboardDevice, KeyTableSkipsAbsentKeysAndCompactsMacros)
{
    KeyboardRig rig;
    // This keyboard has no key 51 (W): its position holds another function.
    std::vector<uint8_t> table = rig.Memory().Bytes(SimRegion::Keymap);
    // Overwriting key 51's triple in the keyboard's own table means Connect finds no position for
    // it.
    table[3 * 51] = 0xA0;
    table[3 * 51 + 1] = 0x77;
    rig.Memory().SetBytes(SimRegion::Keymap, table);
    rig.kb.Connect();
    rig.WriteMacroList(3, 2);
    ASSERT_EQ(rig.kb.LogicalKeys().Position(51), KeyboardKeyMap::kAbsent);

    std::vector<KeyEntry> keys = FactoryKeys();
    keys[0] = Assign(0x70, 2, 0, 0);    // macro 2 first: compact 0
    keys[22] = Assign(0x71, 0, 1, 22);  // macro 0: compact 1
    keys[23] = Assign(0x70, 2, 0, 23);  // macro 2 again: compact 0
    keys[24] = Assign(0x70, 3, 0, 24);  // past the three macros: default
    keys[51] = Assign(0x70, 1, 0, 51);  // absent key: not written, not counted
    rig.kb.ProfileData()->WriteKeyList(keys);
    // Macro 2 is used first and macro 0 second. Key 24's macro 3 is past the three macros, and key
    // 51 is absent, so neither is listed.
    EXPECT_EQ(rig.kb.CollectUsedMacros(), (std::vector<int>{2, 0}));

    ASSERT_EQ(rig.kb.WriteKeyTable(keys), 1);
    EXPECT_EQ(rig.Bytes(SimRegion::Keymap, 0, 3), (std::vector<uint8_t>{0x70, 0, 0}));
    // Key 22 carries macro 0 as compact 1 (71 01 01). Key 23 carries macro 2 as compact 0 (70 00
    // 00). Key 24 got its factory function 20 00 20 back.
    EXPECT_EQ(rig.Bytes(SimRegion::Keymap, 3 * 22, 9), (std::vector<uint8_t>{0x71, 1, 1, 0x70, 0, 0, 0x20, 0, 0x20}));
    // Position 51 keeps the bytes the keyboard held there, because no present key maps to it.
    EXPECT_EQ(rig.Bytes(SimRegion::Keymap, 3 * 51, 3), (std::vector<uint8_t>{0xA0, 0x77, 0x12}));
    // A key left at its factory assignment keeps its factory bytes.
    EXPECT_EQ(rig.Bytes(SimRegion::Keymap, 3 * 120, 3), (std::vector<uint8_t>{0xD0, 0xA2, 0x01}));

    // WriteMacros returns 0 here. The region starts with AA 55, then a length of 16 + 12 + 16,
    // then a count of 2 for the two macros in use.
    EXPECT_EQ(rig.kb.WriteMacros(rig.kb.CollectUsedMacros()), 0);
    const std::vector<uint8_t> header = rig.Bytes(SimRegion::Macros, 0, 6);
    EXPECT_EQ(header, (std::vector<uint8_t>{0xAA, 0x55, 16 + 12 + 16, 0, 2, 0}));
    // Entries follow the compact order, so the first holds macro 2, whose events use button 4 + 2.
    EXPECT_EQ(rig.Memory().At(SimRegion::Macros, 16 + 4 + 4 + 3), 4 + 2);  // first entry is macro 2
}

TEST(KeyboardDevice, ApplyingAProfileWithTooManyMacroEventsSendsNoKeyTable)
{
    KeyboardRig rig;
    rig.kb.Connect();
    rig.WriteMacroList(1, 2100);  // 16 + 6 + 8400 bytes: 230 over the 8192 bytes
    std::vector<KeyEntry> keys = FactoryKeys();
    keys[0] = Assign(0x70, 0, 0, 0);
    rig.kb.Profile().WriteKeyList(keys);
    rig.kb.SaveProfileData();
    rig.Product().Trace().Clear();

    // Only message_text_16 is shown, and only the params block is sent: neither the macros nor the
    // key table go out.
    rig.kb.ApplySelectedProfile();
    EXPECT_EQ(rig.observer.messages, (std::vector<std::string>{"message_text_16"}));
    EXPECT_EQ(rig.Sent(kCmdWriteParams).size(), 1u);
    EXPECT_TRUE(rig.Sent(kCmdWriteMacros).empty());
    EXPECT_TRUE(rig.Sent(kCmdWriteKeymap).empty());
}

TEST(KeyboardDevice, AFailedLedMapReadAtConnectStopsKeyAndColourWritesUntilAGoodConnect)
{
    KeyboardRig rig;
    rig.kb.Connect();
    // The preview thread is stopped so the trace holds only the reports from connect.
    rig.kb.StopPreviewThread();
    // Where the LED index table is read in a connect.
    std::vector<uint8_t> codes;
    // Records the order of the commands sent during connect, to find where the LED map read falls.
    for (const auto& e : rig.Product().Trace().Entries(SimDirection::HostToDevice))
        codes.push_back(e.bytes[ReportFrame::kCommandOffset]);
    const auto ledRead = std::find(codes.begin(), codes.end(), kCmdReadLedMap);
    ASSERT_NE(ledRead, codes.end());
    rig.WriteMacroList(1, 2);
    std::vector<KeyEntry> keys = FactoryKeys();
    keys[0] = Assign(0x70, 0, 0, 0);
    rig.kb.Profile().WriteKeyList(keys);
    rig.kb.SaveProfileData();
    const std::vector<uint8_t> keyTable = rig.Memory().Bytes(SimRegion::Keymap);
    const std::vector<uint8_t> colours = rig.Memory().Bytes(SimRegion::KeyColors);

    // The fault is counted from 1, so the index found plus one makes the next connect fail at that
    // same LED map read.
    rig.Product().Faults().Arm({SimFaultKind::StatusFailed, static_cast<uint32_t>(ledRead - codes.begin()) + 1, 0});
    rig.kb.Connect();
    rig.kb.StopPreviewThread();
    rig.Product().Faults().Clear();
    rig.Product().Trace().Clear();
    rig.kb.ApplySelectedProfile();
    // After that connect, applying the profile shows message_text_7 and sends only the params
    // block.
    EXPECT_EQ(rig.observer.messages, (std::vector<std::string>{"message_text_7"}));
    EXPECT_EQ(rig.Sent(kCmdWriteParams).size(), 1u);
    EXPECT_TRUE(rig.Sent(kCmdWriteMacros).empty());
    EXPECT_TRUE(rig.Sent(kCmdWriteKeymap).empty());
    LightInfoRecord light = rig.kb.GetLightInfoRecord();
    light.selectItem = 20;
    rig.kb.SetLightInfoRecord(light);
    // Custom key clicks and colour sends both return kResultMemoryNotRead, and neither memory
    // region changes.
    EXPECT_EQ(rig.kb.ClickCustomKey(3, false), CVarnokUSBDevice::kResultMemoryNotRead);
    EXPECT_EQ(rig.kb.SendCustomColours(), CVarnokUSBDevice::kResultMemoryNotRead);
    EXPECT_TRUE(rig.Sent(kCmdWriteKeyColors).empty());
    EXPECT_EQ(rig.Memory().Bytes(SimRegion::Keymap), keyTable);
    EXPECT_EQ(rig.Memory().Bytes(SimRegion::KeyColors), colours);

    // A good connect lifts the block, and the key table from the profile, with macro 0 at key 0,
    // is written again.
    rig.kb.Connect();
    rig.kb.StopPreviewThread();
    EXPECT_EQ(rig.kb.WriteKeyTableFromProfile(), 1);
    EXPECT_EQ(rig.Bytes(SimRegion::Keymap, 0, 3), (std::vector<uint8_t>{0x70, 0, 0}));
}

TEST(KeyboardDevice, CustomKeyColoursGoToTheSelectedGroupAtStride512)
{
    KeyboardRig rig;
    std::vector<uint8_t> leds = rig.Memory().Bytes(SimRegion::LedMap);
    // Key 51 drives LED 7, so its colour must land at LED 7's bytes, not at position 51's.
    leds[51] = 7;      // key 51 drives LED 7
    leds[30] = 0xFF;   // key 30 has no LED
    rig.Memory().SetBytes(SimRegion::LedMap, leds);
    rig.kb.Connect();
    LightInfoRecord light = rig.kb.GetLightInfoRecord();
    light.selectItem = 20;
    light.customGroup = 2;
    light.light = 2;
    light.red = 11;
    light.green = 22;
    light.blue = 33;
    rig.kb.SetLightInfoRecord(light);

    EXPECT_EQ(rig.kb.ClickCustomKey(51, true), 1);
    EXPECT_EQ(rig.kb.ClickCustomKey(30, true), 1);
    // Group 2 starts at byte 2 × 512, and LED 7 is 3 × 7 bytes into it.
    EXPECT_EQ(rig.Bytes(SimRegion::KeyColors, 2 * 512 + 7 * 3, 3), (std::vector<uint8_t>{11, 22, 33}));
    const auto group = rig.Bytes(SimRegion::KeyColors, 2 * 512, 512);
    EXPECT_EQ(std::count(group.begin(), group.end(), 11), 1);  // key 30 is never in the table
    // The click is kept in the profile's group 2 colours at level 255.
    EXPECT_EQ(rig.kb.Profile().ReadCustomLightColors(2, 170)[51], (KeyColor{11, 22, 33, 255}));

    rig.kb.SendCustomColours();  // scaled by the level of brightness 2 (135)
    EXPECT_EQ(rig.Bytes(SimRegion::KeyColors, 2 * 512 + 7 * 3, 3),
              (std::vector<uint8_t>{11 * 135 / 256, 22 * 135 / 256, 33 * 135 / 256}));

    light.selectItem = 4;
    rig.kb.SetLightInfoRecord(light);
    EXPECT_EQ(rig.kb.ClickCustomKey(51, true), 0);  // only the custom effect takes clicks
}

TEST(KeyboardDevice, CustomColoursAreNotSentThroughTheReceiver)
{
    KeyboardRig rig(SimProductKind::KeyboardReceiver);
    rig.kb.Connect();
    LightInfoRecord light = rig.kb.GetLightInfoRecord();
    light.selectItem = 20;
    rig.kb.SetLightInfoRecord(light);
    rig.Product().Trace().Clear();
    // Through the receiver a click returns 0 and no key colour report goes out.
    EXPECT_EQ(rig.kb.ClickCustomKey(3, false), 0);
    EXPECT_TRUE(rig.Sent(kCmdWriteKeyColors).empty());
}

TEST(KeyboardDevice, LightFramesOfTheHostStreamedEffects)
{
    KeyboardRig rig;
    uint64_t now = 1000;
    // The preview clock is the test's own, so frame pacing moves only when now is advanced.
    rig.kb.SetPreviewClock([&now] { return now; });
    rig.kb.Connect();
    rig.kb.StopPreviewThread();
    LightInfoRecord light = rig.kb.GetLightInfoRecord();
    light.selectItem = 30;
    rig.kb.SetLightInfoRecord(light);
    // Every LED is cleared first, so only LEDs 0 and 169 carry colour.
    rig.kb.LedColours().SetAll({}, 0);
    rig.kb.LedColours().Set(0, {200, 100, 50}, 128);
    rig.kb.LedColours().Set(169, {9, 9, 9}, 255);  // no key: never in a frame
    rig.Product().Trace().Clear();

    EXPECT_TRUE(rig.kb.LightsFeedDevice());  // painted also while no window shows the lights
    rig.kb.PaintLights();
    EXPECT_EQ(rig.Sent(kCmdLightFrame).size(), 10u);  // 510 bytes in 56-byte chunks
    // Key 0's LED 0 goes out scaled by level 128: 200 → 100, 100 → 50, 50 → 25.
    EXPECT_EQ(rig.Bytes(SimRegion::LightFrame, 0, 3), (std::vector<uint8_t>{100, 50, 25}));
    EXPECT_EQ(rig.Memory().At(SimRegion::LightFrame, 3 * 169), 0);
    // A frame that went through asks for no pause.
    EXPECT_TRUE(rig.pauses.empty());

    // The first exchange of the next frame fails. That frame, painted one kFrameMs later, asks for
    // a pause of 200 ms.
    rig.Product().Faults().Arm({SimFaultKind::StatusFailed, 1, 0});
    rig.kb.LedColours().Set(0, {10, 10, 10}, 255);
    now += LightFrameStream::kFrameMs;
    rig.kb.PaintLights();
    EXPECT_EQ(rig.pauses, (std::vector<int>{200}));

    light.selectItem = 4;  // other effects are the keyboard's own
    rig.kb.SetLightInfoRecord(light);
    rig.Product().Trace().Clear();
    EXPECT_FALSE(rig.kb.LightsFeedDevice());
    rig.kb.PaintLights();
    // With light control off, even effect 29 is not streamed.
    rig.kb.SetLightControl(0);
    light.selectItem = 29;
    rig.kb.SetLightInfoRecord(light);
    EXPECT_FALSE(rig.kb.LightsFeedDevice());
    rig.kb.PaintLights();
    EXPECT_TRUE(rig.Sent(kCmdLightFrame).empty());
}

// The keyboard keeps a frame until it gets another: in silence (a dark frame
// that stays dark) it gets the frame once and then once a second; a change goes
// out with the next frame, as the piece it is in.
TEST(KeyboardDevice, LightFramesGoOutWhenTheyChangeAtTheirOwnPace)
{
    KeyboardRig rig;
    uint64_t now = 1000;
    rig.kb.SetPreviewClock([&now] { return now; });
    rig.kb.Connect();
    rig.kb.StopPreviewThread();
    LightInfoRecord light = rig.kb.GetLightInfoRecord();
    light.selectItem = 29;
    rig.kb.SetLightInfoRecord(light);
    rig.kb.LedColours().SetAll({}, 0);
    rig.Product().Trace().Clear();
    const auto paintFor = [&](uint64_t ms) {
        for (const uint64_t end = now + ms; now < end; now += 5)  // the paint timer of a wired keyboard
            rig.kb.PaintLights();
    };
    paintFor(1000);
    EXPECT_EQ(rig.Sent(kCmdLightFrame).size(), 10u) << "a second of silence: the frame once";
    paintFor(1000);
    EXPECT_EQ(rig.Sent(kCmdLightFrame).size(), 20u) << "and again a second later";

    rig.Product().Trace().Clear();
    int led = -1;
    // Finds a key driving LED 40, so a change touches one known piece of the frame.
    for (size_t key = 0; key < rig.kb.LogicalKeys().Leds().size() && led < 0; ++key)
        if (rig.kb.LogicalKeys().Leds()[key] == 40)
            led = static_cast<int>(key);
    ASSERT_GE(led, 0);
    rig.kb.LedColours().Set(static_cast<size_t>(led), {255, 0, 0}, 255);
    paintFor(LightFrameStream::kFrameMs);
    const std::vector<SimTraceEntry> sent = rig.Sent(kCmdLightFrame);
    ASSERT_EQ(sent.size(), 1u) << "only the piece that changed";
    // Byte 3 × 40 takes red 255 at level 255: 255 × 255 / 256 = 254.
    EXPECT_EQ(rig.Memory().At(SimRegion::LightFrame, 3 * 40), 255 * 255 / 256);

    // At most one frame per kFrameMs however fast the colours change (and the refresh once a second).
    rig.Product().Trace().Clear();
    for (int step = 0; step < 200; ++step) {
        rig.kb.LedColours().Set(static_cast<size_t>(led), {static_cast<uint8_t>(step), 0, 0}, 255);
        paintFor(5);
    }
    // The bound allows one frame per kFrameMs over the second, one more, and the 10 pieces of the
    // once-a-second refresh.
    EXPECT_LE(rig.Sent(kCmdLightFrame).size(), 1000 / LightFrameStream::kFrameMs + 1 + 10);
}

TEST(KeyboardDevice, LightFramesAreDroppedWhileAnExchangeIsInFlight)
{
    DebugLines debug;
    KeyboardRig rig;
    rig.kb.Connect();
    rig.kb.StopPreviewThread();
    LightInfoRecord light = rig.kb.GetLightInfoRecord();
    light.selectItem = 29;
    rig.kb.SetLightInfoRecord(light);
    // The first exchange is delayed 600 ms, which keeps the channel busy while the lights are
    // painted.
    rig.Product().Faults().Arm({SimFaultKind::Delay, 1, 600});
    rig.Product().Trace().Clear();
    std::thread slow([&] {
        CVarnokUSBDevice::InfoBlock info{};
        CommandSet(rig.kb.ChannelA()).CMD_READ_INFO(info.data());
    });
    // Waits up to about 400 ms for the other thread's exchange to begin.
    for (int i = 0; i < 400 && !rig.kb.ChannelA().IsBusy(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(rig.kb.ChannelA().IsBusy());
    rig.kb.PaintLights();
    slow.join();
    EXPECT_TRUE(rig.Sent(kCmdLightFrame).empty());
    // Each of the 10 frame pieces is dropped and logged once.
    EXPECT_EQ(debug.Count("放弃灯光数据"), 10);
}

TEST(KeyboardDevice, DeviceCodesSetTheProfileAndByte17)
{
    // 0x1123 selects profile 3 with byte 17 at 2, and 0x1005 selects profile 5 with byte 17 at 0;
    // both refresh the page. 0x1200 leaves profile 0 and asks for no refresh.
    struct Case { int code; int profile; uint8_t byte17; bool refreshed; };
    const Case cases[] = {
        {0x1123, 3, 2, true},
        {0x1005, 5, 0, true},
        {0x1200, 0, 0, false},
    };
    for (const Case& c : cases) {
        KeyboardRig rig;
        rig.kb.Connect();
        const int refreshes = rig.observer.refreshes;
        rig.kb.OnDeviceCode(c.code);
        EXPECT_EQ(rig.kb.ActiveProfile(), c.profile) << std::hex << c.code;
        EXPECT_EQ(rig.kb.StoredBlock()[17], c.byte17) << std::hex << c.code;
        EXPECT_EQ(rig.observer.refreshes > refreshes, c.refreshed) << std::hex << c.code;
    }
    KeyboardRig closed(SimProductKind::Keyboard, false);
    // With no channel attached, a device code changes nothing.
    closed.kb.OnDeviceCode(0x1123);
    EXPECT_EQ(closed.kb.ActiveProfile(), 0);
}

TEST(KeyboardDevice, PowerRecordsAreNotQueriedWhileInTheTray)
{
    struct Case { SimProductKind link; int tray; size_t records; uint8_t wireless; };
    const Case cases[] = {
        {SimProductKind::Keyboard, 0, 1, 0},
        {SimProductKind::KeyboardReceiver, 0, 1, 1},
        {SimProductKind::Keyboard, 1, 0, 0},
    };
    for (const Case& c : cases) {
        KeyboardRig rig(c.link);
        // The power indicator is switched on first so the tray flag can be set.
        rig.kb.SetPowerIndicator(1);
        rig.kb.SetTrayFlag(c.tray);
        rig.Product().Trace().Clear();
        rig.kb.QueryPower();
        ASSERT_EQ(rig.observer.power.size(), c.records);
        if (c.records) {
            // Byte 3 of the record reads 1 through the receiver and 0 on the cable, and byte 4
            // reads 100 in both cases.
            EXPECT_EQ(rig.observer.power[0][3], c.wireless);
            EXPECT_EQ(rig.observer.power[0][4], 100);
        } else {
            // While in the tray, no power read is even sent.
            EXPECT_TRUE(rig.Sent(kCmdReadPower).empty());
        }
    }
}

TEST(KeyboardDevice, LightControlIsSentOnlyWhenSwitchedOn)
{
    KeyboardRig rig;
    rig.Product().Trace().Clear();
    // Switching off sends nothing, and switching on sends one light-control report.
    rig.kb.SetLightControl(0);
    EXPECT_TRUE(rig.Sent(kCmdLightControl).empty());
    rig.kb.SetLightControl(1);
    EXPECT_EQ(rig.Sent(kCmdLightControl).size(), 1u);
}

TEST(KeyboardDevice, AudioBeatsStartTheRippleOnlyInTheAudioEffectAndMode)
{
    struct Case { uint8_t effect; uint8_t mode; bool ripple; };
    const Case cases[] = {{29, 2, true}, {29, 1, false}, {4, 2, false}};
    for (const Case& c : cases) {
        KeyboardRig rig;
        LightInfoRecord light;
        light.selectItem = c.effect;
        rig.kb.SetLightInfoRecord(light);
        AudioLightRecord audio;
        audio.audioMode = c.mode;
        rig.kb.SetAudioLightRecord(audio);
        std::array<int32_t, 25> bands{};
        bands.fill(2000);
        // Three deliveries of bands at 2000 are fed before the preview is checked.
        for (int i = 0; i < 3; ++i)
            rig.kb.FeedAudioSpectrum(reinterpret_cast<const uint8_t*>(bands.data()), 800);
        auto* preview = static_cast<KeyboardLightingPreview*>(rig.kb.Preview());
        // RingFade(0) at 255 shows a ripple was started. Only effect 29 together with audio mode 2
        // starts one.
        EXPECT_EQ(preview->RingFade(0) == 255, c.ripple) << int(c.effect) << " mode " << int(c.mode);
    }
}

// Whatever music mode is chosen, the keys follow the sound, and in silence
// they go back to the background (black here).
TEST(KeyboardDevice, EveryMusicModeLightsTheKeysWithTheSound)
{
    struct Case { const char* look; uint8_t mode; bool topLit; bool blue; };
    const Case cases[] = {
        {"bars", 0, false, true},
        {"pulse", KeyboardLightingPreview::kPulseMode, true, true},
        {"rainbow bars", KeyboardLightingPreview::kRainbowMode, false, false},
    };
    // Column 10's keys from the top row to the bottom one.
    const KeyboardLayout::Column& column = KeyboardLayout::Columns()[10];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.look);
        KeyboardRig rig;
        rig.kb.Connect();
        rig.kb.StopPreviewThread();
        LightInfoRecord light = rig.kb.GetLightInfoRecord();
        light.selectItem = 29;
        light.light = 4;
        rig.kb.SetLightInfoRecord(light);
        AudioLightRecord audio;
        audio.audioMode = c.mode;
        audio.fgBlue = 255;
        rig.kb.SetAudioLightRecord(audio);
        auto* preview = static_cast<KeyboardLightingPreview*>(rig.kb.Preview());
        // Feeds one spectrum, then steps effect 29 the given number of times while holding the
        // preview's mutex.
        const auto play = [&](int32_t loudness, int steps) {
            std::array<int32_t, 25> bands{};
            bands.fill(loudness);
            rig.kb.FeedAudioSpectrum(reinterpret_cast<const uint8_t*>(bands.data()), 500);
            std::lock_guard lock(preview->Mutex());
            for (int i = 0; i < steps; ++i)
                preview->StepEffect(29);
        };
        // A key counts as lit when its level is above 0 and its colour is not black.
        const auto lit = [&](uint8_t key) { return rig.kb.LedColours().Get(key).level > 0 && rig.kb.LedColours().Get(key) != LedColour{0, 0, 0, rig.kb.LedColours().Get(key).level}; };

        // Half the loud level lights the bottom key in every mode, and only pulse lights the top
        // key as well. Bars and pulse use the foreground blue, while rainbow bars do not.
        play(KeyboardLightingPreview::kLoudBand / 2, 1);
        EXPECT_TRUE(lit(column[5])) << "the bottom key";
        EXPECT_EQ(lit(column[0]), c.topLit) << "the top key";
        const LedColour bottom = rig.kb.LedColours().Get(column[5]);
        EXPECT_EQ(bottom.r == 0 && bottom.g == 0 && bottom.b == 255, c.blue);

        // Sixty silent steps bring every byte of the light frame back to 0.
        play(0, 60);
        const auto frame = rig.kb.LightFrame();
        EXPECT_TRUE(std::all_of(frame.begin(), frame.end(), [](uint8_t b) { return b == 0; })) << "silence is dark";
    }
}

TEST(KeyboardDevice, ARefreshRequestReloadsTheProfileTheListSelectsBeforeTheReadBack)
{
    KeyboardRig rig;
    // Selecting the listed profile before Connect makes the device use the profile its list
    // selects.
    rig.kb.SelectListedProfile();
    rig.kb.Connect();
    // Another copy of the program changes a profile's first key on disk.
    auto changeOnDisk = [&](uint8_t usage, fs::path file = {}) {
        if (file.empty())
            file = rig.kb.GetProfilePath();
        CKeyboardProfiledata other;
        other.SetDefaultFile(rig.kb.GetDefaultFile());
        other.LoadDeviceEntry(file);
        other.SetProfileFile(file);
        std::vector<KeyEntry> keys = other.ReadKeyList();
        ASSERT_FALSE(keys.empty());
        keys[0] = Assign(0x20, 0, usage, 0);
        other.WriteKeyList(keys);
        other.Save();
    };
    changeOnDisk(0x2C);
    // After 0x0402 the refresh reloads the profile from disk, so key 0 shows 0x2C. After 0x0401
    // below, it does not, and key 0 keeps 0x2C.
    rig.kb.NoteReaderCode(0x0402);
    rig.kb.RefreshFromDevice();
    EXPECT_EQ(rig.kb.Keys()[0][4], 0x2C);

    changeOnDisk(0x2B);
    rig.kb.NoteReaderCode(0x0401);
    rig.kb.RefreshFromDevice();
    EXPECT_EQ(rig.kb.Keys()[0][4], 0x2C);

    // It adds a profile, which its list now selects: the re-read goes there.
    const fs::path first = rig.kb.GetProfilePath();
    CProfileList list;
    list.SetKind(DeviceKind::Keyboard);
    list.SetFolders(rig.kb.GetDeviceDataFolder(), rig.kb.GetDefaultFile());
    list.LoadProfileList();
    // A separate list object adds a profile, which becomes the list's current one.
    ASSERT_TRUE(list.AddProfile());
    list.LoadProfileList();
    const std::wstring added = list.GetCurrentUuid();
    const fs::path addedFile = rig.kb.GetDeviceDataFolder() / (added + L".Json");
    changeOnDisk(0x2A, addedFile);
    const Json::Value firstBefore = ReadJsonFile(first);
    rig.kb.NoteReaderCode(0x0402);
    // The refresh after 0x0402 switches the device to the added profile's id and file and reads
    // that profile's keys.
    rig.kb.RefreshFromDevice();
    EXPECT_EQ(rig.kb.ProfileId(), added);
    EXPECT_EQ(rig.kb.GetProfilePath(), addedFile);
    EXPECT_EQ(rig.kb.Keys()[0][4], 0x2A);
    EXPECT_EQ(ReadJsonFile(first), firstBefore) << "the previous profile is left alone";
}

TEST(KeyboardDevice, FunctionPagesEnableKey110OnTheLightingPageAndDisableItOnTheKeyPage)
{
    struct PageObserver : DevicePageObserver {
        void SelectFunctionTabs(int function, int key) override { tabs = {function, key}; }
        void EnableKeyButton(int logicalKey, bool enabled) override { buttons.emplace_back(logicalKey, enabled); }
        std::pair<int, int> tabs{-9, -9};
        std::vector<std::pair<int, bool>> buttons;
    };
    struct Case { int page; std::pair<int, int> tabs; std::vector<std::pair<int, bool>> buttons; };
    // Page 1 enables key 110 and page 2 disables it. Pages 3, 4 and 8 only select tabs and touch
    // no key button.
    const Case cases[] = {
        {1, {0, 0}, {{110, true}}},
        {2, {0, 1}, {{110, false}}},
        {3, {1, -1}, {}},
        {4, {3, -1}, {}},
        {8, {1, -1}, {}},
    };
    SimHidBackend sim;
    CVarnokKeyboardDevice kb(sim);
    PageObserver page;
    kb.SetPageObserver(&page);
    for (const Case& c : cases) {
        // The observer is reset for each case, so each check sees only the calls made for that
        // page.
        page = {};
        kb.ShowFunctionPage(c.page);
        EXPECT_EQ(kb.GetFunctionPage(), c.page);
        EXPECT_EQ(page.tabs, c.tabs) << "page " << c.page;
        EXPECT_EQ(page.buttons, c.buttons) << "page " << c.page;
    }
}
