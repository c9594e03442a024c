/*
 * Tests the mouse model against emulated mouse firmware, reached either by cable or through a
 * receiver. Each test sets up a sandboxed data folder and a simulated HID backend, attaches the
 * model, and runs it through connects, profile applies and image writes. It then checks the bytes
 * left in the emulated memory regions (parameters, key map, macros, recoil, information) and the
 * host-to-device report trace. Fault plans, unplugging and link reachability make the emulated
 * product fail at chosen points, so the tests can show what the model then holds back.
 */
#include "devices/ModelTestSupport.h"

#include "devices/models/VarnokMouseDevice.h"
#include "hid/ReportFrame.h"
#include "platform/DebugLog.h"
#include "sim/SimMouseFirmware.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>

using namespace modeltest;

namespace {

class MouseDeviceTest : public ::testing::Test {
protected:
    // The effect code list maps each lighting index to the code the mouse stores. Index 3 holds
    // code 9 and index 1 holds code 7, which is why the read-back cases below turn code 9 into
    // index 3.
    void SetUp() override { data.SetEffectCodes({0, 7, 3, 9, 1, 2, 4, 5, 6, 8}); }

    void Attach(SimProductKind kind = SimProductKind::Mouse)
    {
        AttachDevice(mouse, sim, kind, data, &page, 0);
    }

    SimMemory& Memory() { return sim.Memory(SimProductKind::Mouse); }

    // Connect stops the preview thread straight away, so no background traffic adds reports to the
    // trace that the tests compare.
    void Connect(SimProductKind kind = SimProductKind::Mouse)
    {
        Attach(kind);
        mouse.Connect();
        mouse.StopPreviewThread();
    }

    // The host's reports of one command code.
    std::vector<SimTraceEntry> Sent(uint8_t code, SimProductKind kind = SimProductKind::Mouse)
    {
        std::vector<SimTraceEntry> out;
        // Only reports from host to device are kept, and each is matched on its command byte
        // alone. Replies from the mouse never count.
        for (const auto& e : sim.Product(kind).Trace().Entries(SimDirection::HostToDevice))
            if (e.bytes[ReportFrame::kCommandOffset] == code)
                out.push_back(e);
        return out;
    }

    // The command codes of the host's reports, in order.
    std::vector<uint8_t> Commands(SimProductKind kind = SimProductKind::Mouse)
    {
        std::vector<uint8_t> out;
        for (const auto& e : sim.Product(kind).Trace().Entries(SimDirection::HostToDevice))
            out.push_back(e.bytes[ReportFrame::kCommandOffset]);
        return out;
    }

    // The number (from 1) of the first report of a command in a clean connect
    // of a fresh model: where a fault plan counted from a connect's start hits it.
    uint32_t ConnectReportOf(uint8_t code, SimProductKind kind)
    {
        // The probe is a separate model on the same backend, so the fixture's own model and its
        // connection state are left alone. Clearing the trace first makes the report count start
        // at this connect.
        CVarnokMouseDevice probe{sim};
        RecordingObserver ignored;
        AttachDevice(probe, sim, kind, data, &ignored, 0);
        sim.Product(kind).Trace().Clear();
        probe.Connect();
        probe.StopPreviewThread();
        DeviceAttach::Detach(probe.ChannelA());
        const std::vector<uint8_t> codes = Commands(kind);
        const auto at = std::find(codes.begin(), codes.end(), code);
        EXPECT_NE(at, codes.end());
        // The returned count starts at 1. If the key map read is the fifth host report, the result
        // is 5, matching how a fault plan counts reports from the start of a connect.
        return static_cast<uint32_t>(at - codes.begin()) + 1;
    }

    std::vector<uint8_t> Bytes(SimRegion region, size_t from, size_t count)
    {
        std::vector<uint8_t> out(count);
        EXPECT_TRUE(Memory().Read(region, from, out.data(), count));
        return out;
    }

    // Bytes 2 to 4 of a key entry are its three function bytes. This sets the macro function and
    // puts the macro's number in the middle byte.
    KeyEntry MacroKey(uint8_t macro, const KeyEntry& base)
    {
        KeyEntry e = base;
        e[2] = kMacroFunction;
        e[3] = macro;
        e[4] = 0;
        return e;
    }

    DataSandbox data;
    SimHidBackend sim{{SimProductKind::Mouse, SimProductKind::MouseReceiver}};
    RecordingObserver page;
    CVarnokMouseDevice mouse{sim};
};

TEST_F(MouseDeviceTest, ConnectReadsInformationKeyMapAndTheActiveBlock)
{
    Connect();
    // Byte 5 of the information block is the key count the mouse reports. A different count blocks
    // key table writes (see the key count test below).
    EXPECT_EQ(mouse.Info()[5], SimMouseFirmware::kKeyCount);
    // The emulated mouse keeps the fourth and fifth buttons in the other order.
    const std::array<uint8_t, 11> expected = {0, 1, 2, 4, 3, 5, 6, 7, 8, 9, 10};
    // Logical key 3 (forward) sits at table position 4, and logical key 4 sits at position 3.
    EXPECT_EQ(mouse.LogicalKeyMap(), expected);
    EXPECT_EQ(mouse.ActiveProfile(), 0);
    EXPECT_GE(page.refreshes, 1);
}

TEST_F(MouseDeviceTest, ReadBackMapsTheEffectCodeAndReversesSpeed)
{
    struct Case {
        uint8_t code, byte3;
        uint8_t index, speed;
    };
    // Speed is 4 minus the stored byte, and any stored byte above 4 becomes speed 0. For example,
    // byte 0 gives 4 and byte 4 gives 0. A code missing from the effect list is kept as the index
    // unchanged, as with 42.
    const Case cases[] = {
        {9, 0, 3, 4},     // code 9 sits at position 3; a stored 0 is speed 4
        {7, 4, 1, 0},
        {0, 2, 0, 2},
        {42, 1, 42, 3},   // not in the list: the code stays the index
        {9, 7, 3, 0},     // no speed above 4: the slowest
    };
    Attach();
    mouse.LoadProfile();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << int(c.code));
        const uint8_t bytes[] = {c.code, 0, c.byte3};
        // The active profile's block starts at byte 0 of the parameters region, and these bytes go
        // at offset 1 (effect code) through offset 3 (speed byte).
        ASSERT_TRUE(Memory().Write(SimRegion::Params, 1, bytes, sizeof bytes));
        int profile = -1;
        ASSERT_TRUE(mouse.ReadProfileBlock(profile));
        EXPECT_EQ(profile, 0);
        EXPECT_EQ(mouse.StoredBlock()[1], c.index);
        EXPECT_EQ(mouse.GetLightInfoRecord().selectItem, c.index);
        EXPECT_EQ(mouse.GetLightInfoRecord().speed, c.speed);
        EXPECT_EQ(mouse.Profile().ReadLightInfo().speed, c.speed);
    }
}

TEST_F(MouseDeviceTest, ReadBackFromAnotherProfileAndAClosedChannel)
{
    Attach();
    const uint8_t active = 2;
    // Byte 0 of the parameters region selects the active profile. Each profile's block then sits
    // 128 bytes further on, so profile 2's light byte is at 2*128+2.
    ASSERT_TRUE(Memory().Write(SimRegion::Params, 0, &active, 1));
    const uint8_t light = 1;
    ASSERT_TRUE(Memory().Write(SimRegion::Params, 2 * 128 + 2, &light, 1));
    int profile = -1;
    ASSERT_TRUE(mouse.ReadProfileBlock(profile));
    EXPECT_EQ(profile, 2);
    EXPECT_EQ(mouse.StoredBlock()[0], 2);
    EXPECT_EQ(mouse.StoredBlock()[2], 1);
    EXPECT_EQ(mouse.StoredBlock()[10], 0);

    DeviceAttach::Detach(mouse.ChannelA());
    // Once the channel is detached the read fails, rather than returning the block it cached
    // earlier.
    EXPECT_FALSE(mouse.ReadProfileBlock(profile));
}

TEST_F(MouseDeviceTest, ProfileBlockCarriesLightingStagesScreenAndCorrection)
{
    Connect();
    LightInfoRecord info = mouse.Profile().ReadLightInfo();
    info.selectItem = 2;  // code 3
    info.speed = 1;
    info.light = 3;
    info.fx = 1;
    info.red = 10;
    info.green = 20;
    info.blue = 30;
    info.clColor = 5;
    mouse.Profile().WriteLightInfo(info);
    std::vector<DpiStage> stages = mouse.Profile().ReadDpiStages();
    ASSERT_GE(stages.size(), 2u);
    // Stage values are sensor step indices, not DPI. Both values stay below 85, so neither is
    // clamped.
    stages[1].dpiX = 0x0051;  // the highest index of the emulated sensor is 85
    stages[1].dpiY = 0x0045;
    stages[1].xy = 1;
    mouse.Profile().WriteDpiStages(stages);
    mouse.Profile().WriteActiveStage(4);

    // Leave bytes the program does not write recognisable.
    const std::vector<uint8_t> marker(5, 0xEE);
    // The marker at bytes 75 to 79 must survive the write. This shows the block write covers bytes
    // 0 to 74 only.
    ASSERT_TRUE(Memory().Write(SimRegion::Params, 75, marker.data(), marker.size()));
    ASSERT_EQ(mouse.WriteProfileBlock(0, 0, 1, 2560, 1440), 1);

    // Block layout: byte 1 is the effect code, byte 2 brightness, byte 3 the speed byte, byte 4
    // direction, bytes 6 to 9 red, green, blue and fixed colour, byte 11 polling stage, byte 12
    // active DPI stage. DPI stages follow from byte 14 at 9 bytes each, then the screen width and
    // height at 69 and 71, then the correction pair at 73 and 74.
    const auto block = Bytes(SimRegion::Params, 0, 80);
    EXPECT_EQ(block[0], 0);
    // Index 2 in the effect list is code 3.
    EXPECT_EQ(block[1], 3);
    EXPECT_EQ(block[2], 3);
    EXPECT_EQ(block[3], 3);  // 4 - speed
    EXPECT_EQ(block[4], 1);
    EXPECT_EQ((std::vector<uint8_t>(block.begin() + 6, block.begin() + 10)), (std::vector<uint8_t>{10, 20, 30, 5}));
    EXPECT_EQ(block[10], 0);
    EXPECT_EQ(block[11], 3);  // factory polling stage
    EXPECT_EQ(block[12], 4);
    // Stage 1 starts at 14 + 9 = 23. Within a stage, byte 0 is the active flag, byte 1 the X/Y
    // flag, bytes 2 to 5 the X and Y indices (little-endian), and byte 6 the first colour byte.
    const uint8_t* stage1 = &block[14 + 9];
    EXPECT_EQ(stage1[1], 1);
    EXPECT_EQ(ReportFrame::ReadLe16(stage1 + 2), 0x0051);
    EXPECT_EQ(ReportFrame::ReadLe16(stage1 + 4), 0x0045);
    EXPECT_EQ(ReportFrame::ReadLe16(&block[69]), 2560);
    EXPECT_EQ(ReportFrame::ReadLe16(&block[71]), 1440);
    // The factory selection is the "off" correction entry: 0, 0.
    EXPECT_EQ(block[73], 0);
    EXPECT_EQ(block[74], 0);
    EXPECT_EQ((std::vector<uint8_t>(block.begin() + 75, block.end())), marker);
}

TEST_F(MouseDeviceTest, ProfileBlockTakesTheSelectedCorrectionAndClampsLateEffects)
{
    Json::Value doc = ReadJsonFile(data.DefaultData() / "mouse.Json");
    Json::Value& correct = doc["Device"][0]["CorrectInfo"];
    // Selection moves from correction entry 0 to entry 2, so bytes 73 and 74 must take entry 2's
    // values from the default data.
    correct[0]["CorrectSelect"] = 0;
    correct[2]["CorrectSelect"] = 1;
    // Index 12 lies past the ten-entry code list, and it is written as the code of index 0.
    doc["Device"][0]["LightInfo"]["SelectItem"] = 12;
    ASSERT_TRUE(StoreJsonFileChecked(data.DefaultData() / "mouse.Json", doc));
    Connect();
    ASSERT_EQ(mouse.WriteProfileBlock(0, 0, 1, 1920, 1080), 1);
    EXPECT_EQ(Memory().At(SimRegion::Params, 1), 0);   // index 12 is sent as the code of index 0
    EXPECT_EQ(Memory().At(SimRegion::Params, 73), 9);  // CorrectMinSq
    EXPECT_EQ(Memory().At(SimRegion::Params, 74), 16); // CorrectPixThresh
}

TEST_F(MouseDeviceTest, AnImportedProfileReachesTheMouseOnlyWithValuesOfItsRanges)
{
    struct Case {
        const char* what;
        std::function<void(Json::Value& entry)> set;
        size_t byte;  // of the block
        int expected;
    };
    const uint8_t top = 85;  // the emulated sensor's highest DPI step index
    // Each case changes one field of an imported profile to a value out of its range and names the
    // block byte it lands in. The DPI indices and the polling stage are capped at their top value,
    // flags become 1, a colour becomes 255, brightness becomes 4, and an active stage of 9 becomes
    // 0.
    const Case cases[] = {
        {"DPI X index", [](Json::Value& e) { e["DPIStages"]["StageDPIs"][0]["StageDPIX"] = 65535; }, 14 + 2, top},
        {"DPI Y index", [](Json::Value& e) { e["DPIStages"]["StageDPIs"][0]["StageDPIY"] = 70000; }, 14 + 4, top},
        {"stage flag", [](Json::Value& e) { e["DPIStages"]["StageDPIs"][0]["StageActive"] = 7; }, 14, 1},
        {"X and Y flag", [](Json::Value& e) { e["DPIStages"]["StageDPIs"][0]["StageXY"] = 256; }, 14 + 1, 1},
        {"stage colour", [](Json::Value& e) { e["DPIStages"]["StageDPIs"][0]["StageColorR"] = 300; }, 14 + 6, 255},
        {"active stage", [](Json::Value& e) { e["DPIStages"]["StageActive"] = 9; }, 12, 0},
        {"brightness", [](Json::Value& e) { e["LightInfo"]["Light"] = 9; }, 2, 4},
        {"direction", [](Json::Value& e) { e["LightInfo"]["Fx"] = 5; }, 4, 1},
        {"polling stage", [](Json::Value& e) { e["ReportStages"]["StageActive"] = 300; }, 11, 4},
    };
    Connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json::Value profile = ReadJsonFile(data.DefaultData() / "mouse.Json");
        profile["profilename"] = "imported";
        // A different name and UUID make the import a new list entry. The last entry is selected
        // next, so every case applies its own file.
        profile["profileUUID"] = "elsewhere";
        c.set(profile["Device"][0]);
        const auto file = data.AppData() / (std::string(c.what) + ".json");
        ASSERT_TRUE(StoreJsonFileChecked(file, profile));
        ASSERT_TRUE(mouse.Profiles().ImportProfile(file));
        mouse.Profiles().SelectProfile(static_cast<int>(mouse.Profiles().Items().size()) - 1);
        mouse.TakeListedProfile();
        mouse.ApplySelectedProfile();
        const auto block = Bytes(SimRegion::Params, 0, 80);
        EXPECT_EQ(block[c.byte], c.expected);
    }
}

TEST_F(MouseDeviceTest, KeyTableSkipsAbsentKeysCompactsMacrosAndRestoresMissingOnes)
{
    // No key with the factory triple of logical key 8.
    const uint8_t other[] = {0x10, 0x40, 0x00};
    // The factory triple of logical key 8 no longer appears anywhere in the table, so the connect
    // finds no position for it and marks it absent.
    ASSERT_TRUE(Memory().Write(SimRegion::Keymap, 8 * 3, other, 3));
    data.WriteMacros("mouse", {1, 1, 1, 1, 1, 1, 1});
    Connect();
    EXPECT_EQ(mouse.LogicalKeyMap()[8], CVarnokMouseDevice::kAbsent);

    std::vector<KeyEntry> keys = mouse.Keys();
    ASSERT_EQ(keys.size(), 11u);
    keys[0] = MacroKey(5, keys[0]);
    keys[1] = MacroKey(2, keys[1]);
    keys[2] = MacroKey(5, keys[2]);
    keys[3] = MacroKey(7, keys[3]);  // past the seven macros
    keys[8] = MacroKey(6, keys[8]);  // absent key: neither written nor counted
    mouse.ProfileData()->WriteKeyList(keys);
    // Only macros that exist and are used by present keys are collected, once each, in order of
    // first use. Macro 7 (out of range) and macro 6 (only on the absent key) are dropped.
    EXPECT_EQ(mouse.CollectUsedMacros(), (std::vector<int>{5, 2}));
    ASSERT_EQ(mouse.WriteKeyTable(keys), 1);

    const auto table = Bytes(SimRegion::Keymap, 0, 33);
    auto at = [&](size_t position) { return std::vector<uint8_t>(&table[position * 3], &table[position * 3 + 3]); };
    // Macros are renumbered in collected order, so macro 5 becomes 0 and macro 2 becomes 1. Both
    // keys that use macro 5 get index 0.
    EXPECT_EQ(at(0), (std::vector<uint8_t>{0x70, 0, 0}));
    EXPECT_EQ(at(1), (std::vector<uint8_t>{0x70, 1, 0}));
    EXPECT_EQ(at(2), (std::vector<uint8_t>{0x70, 0, 0}));
    // Logical key 3 pointed at the nonexistent macro 7, so its table position 4 goes back to the
    // forward default.
    EXPECT_EQ(at(4), (std::vector<uint8_t>{0x10, 0x10, 0x00}));  // logical key 3, given its default
    EXPECT_EQ(at(8), (std::vector<uint8_t>{0x10, 0x40, 0x00}));  // untouched
}

TEST_F(MouseDeviceTest, MacroImageHeaderOffsetsAndEvents)
{
    data.WriteMacros("mouse", {2, 3});
    Connect();
    ASSERT_EQ(mouse.WriteMacros({1, 0}), 0);
    // The image is a 16-byte header, then one 2-byte offset per macro, then each macro's 4-byte
    // header followed by 4 bytes per event. With two macros of 3 and 2 events that is 16 + 6*2 +
    // 4*5 = 48.
    const size_t total = 16 + 6 * 2 + 4 * 5;
    const auto image = Bytes(SimRegion::Macros, 0, total);
    EXPECT_EQ(image[0], 0xAA);
    EXPECT_EQ(image[1], 0x55);
    EXPECT_EQ(ReportFrame::ReadLe16(&image[2]), total);
    EXPECT_EQ(ReportFrame::ReadLe16(&image[4]), 2);
    // Offsets are absolute within the image. Macro 1 (listed first) starts at 20 and takes 4 + 3*4
    // = 12 bytes, so macro 0 starts at 36.
    EXPECT_EQ(ReportFrame::ReadLe16(&image[16]), 20);           // first entry: macro 1, three events
    EXPECT_EQ(ReportFrame::ReadLe16(&image[18]), 20 + 4 + 12);  // second: macro 0
    EXPECT_EQ(ReportFrame::ReadLe16(&image[20]), 3);
    // First event of macro 1: delay 1, "down" type 1 with bit 7, button 1.
    EXPECT_EQ((std::vector<uint8_t>(&image[24], &image[28])), (std::vector<uint8_t>{1, 0, 0x81, 1}));
    // The second event is the matching release: delay 2, type 1 without bit 7, button 1.
    EXPECT_EQ((std::vector<uint8_t>(&image[28], &image[32])), (std::vector<uint8_t>{2, 0, 0x01, 1}));
    EXPECT_EQ(ReportFrame::ReadLe16(&image[36]), 2);
}

TEST_F(MouseDeviceTest, MacroCapacityExactlyFullIsSentOneEventOverIsNot)
{
    struct Case {
        std::vector<int> events;
        int result;
        bool sent;
    };
    // Capacity 128: two entries take 28 bytes, 25 events fill the rest.
    const Case cases[] = {
        {{12, 13}, 0, true},
        {{13, 13}, 2, false},  // 4 bytes over
        {{20, 20}, 16, false},
    };
    // Byte 6 of the information block sets the macro capacity, and a value of 1 gives the 128
    // bytes the cases assume.
    const uint8_t units = 1;
    ASSERT_TRUE(Memory().Write(SimRegion::Info, 6, &units, 1));
    Connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.events[0] << "+" << c.events[1] << " events");
        data.WriteMacros("mouse", c.events);
        sim.Product(SimProductKind::Mouse).Trace().Clear();
        // Overflow is reported as the excess bytes divided by 4, plus one. 13+13 events need 132
        // bytes, 4 over, giving 2. 20+20 need 188, 60 over, giving 16. Nothing is sent in either
        // case.
        EXPECT_EQ(mouse.WriteMacros({0, 1}), c.result);
        EXPECT_EQ(!Sent(kCmdWriteMacros).empty(), c.sent);
    }
}

TEST_F(MouseDeviceTest, RecoilImageGoesOutIn56ByteChunks)
{
    const auto folder = data.AppData() / "mouse";
    std::filesystem::create_directories(folder);
    for (int i = 0; i < 4; ++i) {
        Json::Value file;
        // Gun i gets 3+i events, so the four files hold 3, 4, 5 and 6 events.
        file["Events"] = DataSandbox::Events(3 + i, i);
        ASSERT_TRUE(StoreJsonFileChecked(folder / ("ShootData_" + std::to_string(i) + ".Shoot"), file));
    }
    Connect();
    sim.Product(SimProductKind::Mouse).Trace().Clear();
    ASSERT_EQ(mouse.WriteRecoil(), 0);
    const std::vector<uint8_t> codes = Commands();
    ASSERT_GE(codes.size(), 2u);
    // The information block is read before the recoil write, as it is before macros.
    EXPECT_EQ(codes[0], kCmdReadInfo) << "the information block first, as for macros";
    EXPECT_EQ(codes[1], kCmdConfigBegin);
    // The recoil image uses the same layout as the macro image: 16 + 6*4 + 4*18 = 112 bytes here.
    // That goes out as two chunks, one of 56 bytes and one of 56.
    const size_t total = 16 + 6 * 4 + 4 * (3 + 4 + 5 + 6);
    const auto chunks = Sent(kCmdWriteShoot);
    ASSERT_EQ(chunks.size(), (total + 55) / 56);
    size_t offset = 0;
    for (const auto& chunk : chunks) {
        // Each chunk carries its byte offset in the image and its length, and the lengths add up
        // to the total.
        EXPECT_EQ(ReportFrame::ReadLe16(&chunk.bytes[ReportFrame::kAddressOffset]), offset);
        EXPECT_EQ(chunk.bytes[ReportFrame::kLengthOffset], std::min<size_t>(56, total - offset));
        offset += chunk.bytes[ReportFrame::kLengthOffset];
    }
    const auto image = Bytes(SimRegion::Shoot, 0, total);
    EXPECT_EQ(ReportFrame::ReadLe16(&image[2]), total);
    EXPECT_EQ(ReportFrame::ReadLe16(&image[4]), 4);
}

TEST_F(MouseDeviceTest, RecoilFullyUsedIsSentLongerOrRefusedIsAFailure)
{
    // Four guns of 30 bullets, six events each, fill the recoil memory exactly.
    struct Case {
        const char* name;
        int lastGunEvents;
        bool refuseSecondChunk;
        int result;
        bool everyChunkSent;
    };
    const Case cases[] = {
        {"four full guns", 180, false, 0, true},
        {"one event more", 181, false, 1, false},
        {"eleven events more", 191, false, 11, false},
        {"a chunk refused", 180, true, CVarnokMouseDevice::kRecoilNotSent, false},
    };
    const auto folder = data.AppData() / "mouse";
    std::filesystem::create_directories(folder);
    Connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 4; ++i) {
            Json::Value file;
            file["Events"] = DataSandbox::Events(i == 3 ? c.lastGunEvents : 180, i);
            ASSERT_TRUE(StoreJsonFileChecked(folder / ("ShootData_" + std::to_string(i) + ".Shoot"), file));
        }
        // Recoil memory is cleared before each case, so the check on the last bytes below reflects
        // only this case's write.
        std::vector<uint8_t> zero(SimMouseFirmware::kShootBytes, 0);
        ASSERT_TRUE(Memory().Write(SimRegion::Shoot, 0, zero.data(), zero.size()));
        sim.Product(SimProductKind::Mouse).Trace().Clear();
        if (c.refuseSecondChunk)
            sim.Product(SimProductKind::Mouse).Faults().Arm({SimFaultKind::StatusFailed, 2, 0, kCmdWriteShoot});
        // An overflow returns the number of events over the limit: 181 events gives 1 and 191
        // gives 11. A refused chunk returns kRecoilNotSent instead.
        EXPECT_EQ(mouse.WriteRecoil(), c.result);
        sim.Product(SimProductKind::Mouse).Faults().Clear();
        // This is the chunk count for a completely full recoil memory, which is exactly what the
        // four-full-guns case sends.
        const size_t chunks = (SimMouseFirmware::kShootBytes + 55) / 56;
        EXPECT_EQ(Sent(kCmdWriteShoot).size() == chunks, c.everyChunkSent);
        if (c.lastGunEvents > 180) {
            EXPECT_TRUE(Sent(kCmdWriteShoot).empty()) << "nothing of a sequence too long reaches the mouse";
        }
        const auto image = Bytes(SimRegion::Shoot, 0, SimMouseFirmware::kShootBytes);
        if (!c.refuseSecondChunk) {
            // The size field at byte 2 matches the memory size only when the whole image was
            // written. In the refused case the first chunk has already put the header in place, so
            // that case skips this check.
            EXPECT_EQ(ReportFrame::ReadLe16(&image[2]) == SimMouseFirmware::kShootBytes, c.everyChunkSent);
        }
        if (c.everyChunkSent) {
            EXPECT_TRUE(std::any_of(image.end() - 4, image.end(), [](uint8_t b) { return b != 0; }))
                << "the last event reached the end of the memory";
        }
    }
}

TEST_F(MouseDeviceTest, PowerRecordMarksTheLink)
{
    for (SimProductKind kind : {SimProductKind::Mouse, SimProductKind::MouseReceiver}) {
        SCOPED_TRACE(SimKindName(kind));
        CVarnokMouseDevice device{sim};
        RecordingObserver observer;
        AttachDevice(device, sim, kind, data, &observer, 0);
        device.QueryPower();
        ASSERT_TRUE(observer.power.has_value());
        // Byte 3 of the power record is 1 over the receiver and 0 over the cable.
        EXPECT_EQ((*observer.power)[3], kind == SimProductKind::MouseReceiver ? 1 : 0);
        EXPECT_EQ(observer.battery, SimMouseFirmware::kBatteryLevel);
    }
}

TEST_F(MouseDeviceTest, ReceiverOutOfReachSendsNothing)
{
    Attach(SimProductKind::MouseReceiver);
    sim.Product(SimProductKind::MouseReceiver).SetLinkReachable(false);
    EXPECT_FALSE(mouse.IsLinkUp());
    // With the link down, the block write returns 0 and sends no parameter report.
    EXPECT_EQ(mouse.WriteProfileBlock(0, 0, 1, 1920, 1080), 0);
    mouse.QueryPower();
    EXPECT_FALSE(page.power.has_value());
    EXPECT_TRUE(Sent(kCmdWriteParams, SimProductKind::MouseReceiver).empty());
}

TEST_F(MouseDeviceTest, ReceiverChecksTheLinkBeforeEachStepOfTheProfileBlock)
{
    Attach(SimProductKind::MouseReceiver);
    sim.Product(SimProductKind::MouseReceiver).Trace().Clear();
    ASSERT_EQ(mouse.WriteProfileBlock(0, 0, 1, 1920, 1080), 1);
    // 75 bytes in 24-byte chunks.
    const std::vector<uint8_t> expected = {kCmdLinkStatus,  kCmdConfigBegin, kCmdLinkStatus,
                                           kCmdWriteParams, kCmdWriteParams, kCmdWriteParams,
                                           kCmdWriteParams, kCmdLinkStatus,  kCmdConfigEnd};
    EXPECT_EQ(Commands(SimProductKind::MouseReceiver), expected);
}

TEST_F(MouseDeviceTest, DeviceCodesSetProfileAndDpiStage)
{
    struct Case {
        int code;
        int profile;
        uint8_t stage;
        bool handled;
    };
    // The cases run in order on one model, so the profile and stage carry over. 0x1005 changes
    // only the profile, and 0x1200 changes nothing and tells the page nothing.
    const Case cases[] = {
        {0x1123, 3, 2, true},
        {0x1005, 5, 2, true},  // profile only; the stage stays
        {0x1200, 5, 2, false},
    };
    Connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.code);
        page.codes.clear();
        mouse.OnDeviceCode(c.code);
        EXPECT_EQ(mouse.ActiveProfile(), c.profile);
        EXPECT_EQ(mouse.StoredBlock()[12], c.stage);
        EXPECT_EQ(page.codes.size(), c.handled ? 1u : 0u);
    }
}

TEST_F(MouseDeviceTest, ApplyStopsAtAMacroOverflowBeforeTheKeyTable)
{
    // A capacity of 128 bytes cannot hold one macro of 40 events. That macro needs 16 + 6 + 160 =
    // 182 bytes, and the message carries 54/4 + 1 = 14.
    const uint8_t units = 1;
    ASSERT_TRUE(Memory().Write(SimRegion::Info, 6, &units, 1));
    data.WriteMacros("mouse", {40});
    Connect();
    std::vector<KeyEntry> keys = mouse.Keys();
    keys[0] = MacroKey(0, keys[0]);
    mouse.Profile().WriteKeyList(keys);
    mouse.SaveProfileData();
    sim.Product(SimProductKind::Mouse).Trace().Clear();

    mouse.ApplySelectedProfile();
    EXPECT_EQ(page.messages, (std::vector<std::string>{"message_text_16 " + std::to_string((16 + 6 + 160 - 128) / 4 + 1)}));
    // The profile block has already been written when the macro check stops the apply. After that,
    // neither macros nor the key table go out.
    EXPECT_FALSE(Sent(kCmdWriteParams).empty());
    EXPECT_TRUE(Sent(kCmdWriteMacros).empty());
    EXPECT_TRUE(Sent(kCmdWriteKeymap).empty());
}

TEST_F(MouseDeviceTest, ApplyWritesBlockMacrosAndKeys)
{
    data.WriteMacros("mouse", {2});
    Connect();
    std::vector<KeyEntry> keys = mouse.Keys();
    keys[1] = MacroKey(0, keys[1]);
    mouse.Profile().WriteKeyList(keys);
    mouse.SaveProfileData();
    mouse.ApplySelectedProfile();
    EXPECT_TRUE(page.messages.empty());
    EXPECT_EQ(Memory().At(SimRegion::Macros, 0), 0xAA);
    // Byte 3 is table position 1, the slot of logical key 1, which now carries the macro function.
    EXPECT_EQ(Memory().At(SimRegion::Keymap, 3), 0x70);
}

TEST_F(MouseDeviceTest, AKeyTableNotReadInThisConnectionIsNeverWritten)
{
    struct Case {
        SimProductKind link;
        bool goodConnectBefore;  // a baseline from an earlier connection must not be used either
    };
    const Case cases[] = {{SimProductKind::Mouse, false}, {SimProductKind::MouseReceiver, true}};
    data.WriteMacros("mouse", {2});
    for (const Case& c : cases) {
        SCOPED_TRACE(SimKindName(c.link));
        SimProduct& product = sim.Product(c.link);
        // The keymap read's report number comes from a clean probe connect. The fault armed with
        // it then makes the next connect's key map read fail.
        const uint32_t keymapRead = ConnectReportOf(kCmdReadKeymap, c.link);
        CVarnokMouseDevice device{sim};
        RecordingObserver observer;
        AttachDevice(device, sim, c.link, data, &observer, 0);
        // Over the receiver, a good connect happens first. Its key table baseline must not stand
        // in for the one the failed connect never read.
        if (c.goodConnectBefore)
            device.Connect();
        device.LoadProfile();
        std::vector<KeyEntry> keys = device.Profile().ReadKeyList();
        ASSERT_GE(keys.size(), 2u);
        keys[1] = MacroKey(0, keys[1]);
        device.Profile().WriteKeyList(keys);
        device.SaveProfileData();
        const std::vector<uint8_t> tableBefore = Memory().Bytes(SimRegion::Keymap);
        // Clearing macro memory means the 0xAA at byte 0 after the clean connect proves a fresh
        // macro write.
        Memory().SetBytes(SimRegion::Macros, std::vector<uint8_t>(Memory().Bytes(SimRegion::Macros).size(), 0));

        product.Faults().Arm({SimFaultKind::StatusFailed, keymapRead});
        device.Connect();
        device.StopPreviewThread();
        product.Faults().Clear();
        product.Trace().Clear();
        device.ApplySelectedProfile();
        // Only one message is reported, carrying the memory-not-read result (-202), and the key
        // table is left byte for byte as it was.
        EXPECT_EQ(observer.messages, (std::vector<std::string>{"message_text_7 -202"}));
        EXPECT_FALSE(Sent(kCmdWriteParams, c.link).empty()) << "the profile block does not depend on it";
        EXPECT_TRUE(Sent(kCmdWriteMacros, c.link).empty());
        EXPECT_TRUE(Sent(kCmdWriteKeymap, c.link).empty());
        EXPECT_EQ(device.WriteKeyTableFromProfile(), CVarnokUSBDevice::kResultMemoryNotRead);
        EXPECT_EQ(device.WriteMacros({0}), CVarnokUSBDevice::kResultMemoryNotRead);
        EXPECT_EQ(Memory().Bytes(SimRegion::Keymap), tableBefore);

        // The next clean connect restores normal work.
        observer.messages.clear();
        device.Connect();
        device.StopPreviewThread();
        device.ApplySelectedProfile();
        EXPECT_TRUE(observer.messages.empty());
        EXPECT_EQ(Memory().At(SimRegion::Macros, 0), 0xAA);
        EXPECT_EQ(Memory().At(SimRegion::Keymap, 3), kMacroFunction);
        // The key table is restored before the next case, so both links start from the same
        // memory.
        Memory().SetBytes(SimRegion::Keymap, tableBefore);
        DeviceAttach::Detach(device.ChannelA());
    }
}

TEST_F(MouseDeviceTest, AProductReportingAnotherKeyCountGetsNoKeyTable)
{
    Connect();
    const std::vector<uint8_t> table = Memory().Bytes(SimRegion::Keymap);
    const uint8_t moreKeys = SimMouseFirmware::kKeyCount + 4;
    // Raising the reported key count after the connect is enough to block the key table write.
    ASSERT_TRUE(Memory().Write(SimRegion::Info, 5, &moreKeys, 1));
    EXPECT_EQ(mouse.WriteKeyTableFromProfile(), CVarnokUSBDevice::kResultMemoryNotRead);
    EXPECT_EQ(Memory().Bytes(SimRegion::Keymap), table);
}

TEST_F(MouseDeviceTest, MacroWriteWithoutAReadableMacroListSendsNothing)
{
    Connect();
    sim.Product(SimProductKind::Mouse).Trace().Clear();
    // The macro list has never been written in this test, so nothing is read, nothing is sent, and
    // the result is still 0.
    EXPECT_EQ(mouse.WriteMacros({0}), 0);
    EXPECT_TRUE(Sent(kCmdWriteMacros).empty());
}

TEST_F(MouseDeviceTest, ASecondConnectRestartsThePreviewThread)
{
    std::mutex mutex;
    int exits = 0;
    // The sink counts one fixed debug line, which the test treats as a preview thread ending. The
    // mutex is needed because the thread logs from its own context.
    SetDebugSink([&](std::string_view text) {
        std::lock_guard lock(mutex);
        exits += text == "MS灯光线程设定退出" ? 1 : 0;
    });
    Attach();
    mouse.Connect();
    mouse.Connect();
    EXPECT_TRUE(mouse.PreviewThreadRunning());
    mouse.StopPreviewThread();
    SetDebugSink({});
    // One exit comes when the second connect ends the first thread, and the other when
    // StopPreviewThread ends the second.
    EXPECT_EQ(exits, 2) << "the first thread ended at the second connect";
}

TEST_F(MouseDeviceTest, LightConfigurationComesFromTheKindsFolder)
{
    // One file per place; only the kind's folder is read.
    const auto folder = data.AppData() / "mouse";
    std::filesystem::create_directories(folder);
    // The data root gets an effect with one step and the kind's folder an effect with two. A list
    // of size 2 shows that only the kind's folder was read.
    for (const auto& [config, steps] : {std::pair{data.AppData(), 1}, std::pair{folder, 2}}) {
        const auto effect = config / "effect";
        Json::Value light;
        for (int i = 0; i < steps; ++i)
            light["LEDEffectList"][static_cast<Json::ArrayIndex>(i)]["LEDREGMode"] = i + 1;
        ASSERT_TRUE(StoreJsonFileChecked(effect.string() + ".light", light));
        Json::Value doc;
        for (Json::ArrayIndex effectIndex = 0; effectIndex < 32; ++effectIndex) {
            doc["LightInfo"][0u][effectIndex]["LightName"] = "mine";
            doc["LightInfo"][0u][effectIndex]["Guid"] = "effect";
        }
        ASSERT_TRUE(StoreJsonFileChecked(config / "mirva_light.config", doc));
    }
    Attach();
    mouse.LoadProfile();
    EXPECT_EQ(mouse.LightList().size(), 2u);
}

TEST_F(MouseDeviceTest, AnUnusableProfileIdentifierNeverSavesIntoThePreviousProfile)
{
    Attach();
    mouse.LoadProfile();
    const std::filesystem::path previous = mouse.GetProfilePath();
    ASSERT_FALSE(previous.empty());
    const uint8_t redBefore = mouse.Profile().ReadLightInfo().red;

    // Each of these identifiers leaves the model with no profile path. Saving must then write
    // nothing, and the previous profile's red value must stay as it was.
    for (const wchar_t* id : {L"../elsewhere", L"", L"a/b"}) {
        mouse.SetProfileId(id);
        mouse.LoadProfile();
        EXPECT_TRUE(mouse.GetProfilePath().empty());
        LightInfoRecord info = mouse.GetLightInfoRecord();
        info.red = static_cast<uint8_t>(redBefore + 1);
        mouse.SetLightInfo(CVarnokUSBDevice::PackLightInfo(info));
        mouse.SaveProfileData();
        CMouseProfiledata saved;
        saved.LoadDeviceEntry(previous);
        EXPECT_EQ(saved.ReadLightInfo().red, redBefore);
    }
    EXPECT_FALSE(std::filesystem::exists(data.AppData() / "elsewhere.Json"));
}

TEST_F(MouseDeviceTest, MacroWriteOnAClosedChannelIsAFailure)
{
    data.WriteMacros("mouse", {2});
    Connect();
    DeviceAttach::Detach(mouse.ChannelA());
    EXPECT_EQ(mouse.WriteMacros({0}), -1);
}

TEST_F(MouseDeviceTest, FixedColourAfterRefreshOfTheStaticEffect)
{
    Connect();
    const uint8_t code = 3;  // index 2, the static effect
    // Code 3 is index 2, the static effect. Byte 9 of the block selects a fixed colour.
    ASSERT_TRUE(Memory().Write(SimRegion::Params, 1, &code, 1));
    const uint8_t fixed = 3;
    ASSERT_TRUE(Memory().Write(SimRegion::Params, 9, &fixed, 1));
    mouse.RefreshFromDevice();
    const LightInfoRecord info = mouse.GetLightInfoRecord();
    EXPECT_EQ(info.selectItem, 2);
    // After the refresh, the colour chosen by the fixed-colour byte replaces the RGB values.
    EXPECT_EQ((std::array<uint8_t, 3>{info.red, info.green, info.blue}), (std::array<uint8_t, 3>{255, 0, 138}));
}

}  // namespace
