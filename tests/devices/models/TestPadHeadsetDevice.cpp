/*
 * Tests a mouse pad and a headset model against a simulated HID backend, a data sandbox and an
 * observer that records the messages and profile numbers a device posts. The pad tests check that
 * a profile block write keeps the bytes last read from the pad's Params memory and replaces only
 * effect, light, speed and colour. The headset tests check the light reports that land in the
 * simulated Lights region. When FAKE_OSCONF_DIR is defined, they also check the audio settings
 * that pass between the device, its profile and a fake configuration library.
 */
#include "devices/ModelTestSupport.h"

#include "devices/models/VarnokHS6533Device.h"
#include "devices/models/VarnokMousePadDevice.h"
#include "hid/ReportFrame.h"

#ifdef FAKE_OSCONF_DIR
#include "FakeOsConfControl.h"
#endif

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>

using namespace modeltest;

namespace {

// Each test starts with the effect table set, the pad attached and its profile loaded, in that
// order; tests that call Connect do so themselves.
class PadDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Maps effect index to the byte code the pad stores: index 1 writes 7, index 3 writes 9,
        // and a read of code 9 gives index 3.
        data.SetEffectCodes({0, 7, 3, 9, 1, 2, 4, 5, 6, 8});
        AttachDevice(pad, sim, SimProductKind::MousePad, data, &page, 15);
        pad.LoadProfile();
    }

    SimMemory& Memory() { return sim.Memory(SimProductKind::MousePad); }

    // Reads back PadProfileBlock::kSize bytes from Params offset 0. A failed read is recorded as a
    // test failure, but the zeroed vector is still returned.
    std::vector<uint8_t> Written()
    {
        std::vector<uint8_t> out(PadProfileBlock::kSize);
        EXPECT_TRUE(Memory().Read(SimRegion::Params, 0, out.data(), out.size()));
        return out;
    }

    // Colour 1, 2, 3 is fixed so tests can find it in the written block at bytes 6 to 8.
    // LoadLighting is needed so the pad takes up the record written to the profile.
    void SetLight(uint8_t effect, uint8_t speed)
    {
        LightInfoRecord info = pad.ProfileData()->ReadLightInfo();
        info.selectItem = effect;
        info.speed = speed;
        info.red = 1;
        info.green = 2;
        info.blue = 3;
        pad.ProfileData()->WriteLightInfo(info);
        pad.LoadLighting();
    }

    DataSandbox data;
    SimHidBackend sim{{SimProductKind::MousePad}};
    RecordingObserver page;
    // Declared after sim because it is built from sim, and members are constructed in declaration
    // order.
    CVarnokMousePadDevice pad{sim};
};

// Speed is stored as 4 minus speed: byte 1 read as speed 3, and a written speed of 4 gives byte 0.
TEST_F(PadDeviceTest, WriteEchoesTheBytesLastRead)
{
    std::vector<uint8_t> block(26, 0);
    block[1] = 9;  // index 3
    block[3] = 1;  // speed 3
    block[4] = 0x44;
    // Each byte from 9 to 20 holds a distinct value, so a shifted or zeroed byte shows in the
    // check below.
    for (size_t i = 9; i <= 20; ++i)
        block[i] = static_cast<uint8_t>(0x90 + i);
    ASSERT_TRUE(Memory().Write(SimRegion::Params, 0, block.data(), block.size()));
    pad.Connect();
    // Stopped so only the calls below act on the pad while memory is inspected.
    pad.StopPreviewThread();
    // ReadProfileBlock reports success as 0, while WriteProfileBlock reports it as 1.
    ASSERT_EQ(pad.ReadProfileBlock(), 0);
    EXPECT_EQ(pad.Block().EffectIndex(), 3);
    EXPECT_EQ(pad.Block().Speed(), 3);

    SetLight(1, 4);
    ASSERT_EQ(pad.WriteProfileBlock(0, 0, 1, 0, 0), 1);
    const auto written = Written();
    EXPECT_EQ(written[1], 7);  // code of index 1
    EXPECT_EQ(written[3], 0);  // 4 - speed
    EXPECT_EQ(written[4], 0x44);
    // Byte 5 reads 1 here, followed by the red, green and blue set by SetLight.
    EXPECT_EQ((std::vector<uint8_t>(written.begin() + 5, written.begin() + 9)), (std::vector<uint8_t>{1, 1, 2, 3}));
    for (size_t i = 9; i <= 20; ++i)
        EXPECT_EQ(written[i], 0x90 + i) << "byte " << i;
    // The stored block keeps the index and the speed.
    EXPECT_EQ(pad.Block().EffectIndex(), 1);
    EXPECT_EQ(pad.Block().Speed(), 4);
}

// With no block read since Connect, the write fetches the echoed bytes from the pad itself, here
// all 0x5A.
TEST_F(PadDeviceTest, AWriteBeforeAnyReadTakesTheEchoedBytesFromThePad)
{
    std::vector<uint8_t> firmware(26, 0x5A);
    firmware[0] = 0;  // active profile 0
    ASSERT_TRUE(Memory().Write(SimRegion::Params, 0, firmware.data(), firmware.size()));
    pad.Connect();
    pad.StopPreviewThread();
    SetLight(3, 2);
    ASSERT_EQ(pad.WriteProfileBlock(0, 0, 1, 0, 0), 1);
    const auto first = Written();
    EXPECT_EQ(first[4], 0x5A);
    for (size_t i = 9; i <= 20; ++i)
        EXPECT_EQ(first[i], 0x5A) << "byte " << i;
    // Index 3 maps to code 9, and speed 2 is stored as 4 - 2 = 2.
    EXPECT_EQ(first[1], 9);  // the profile's effect and speed, not the pad's
    EXPECT_EQ(first[3], 2);
    EXPECT_EQ(pad.Block().EffectIndex(), 3);
    // A second write reuses the same echoed bytes, so memory is unchanged byte for byte.
    ASSERT_EQ(pad.WriteProfileBlock(0, 0, 1, 0, 0), 1);
    EXPECT_EQ(Written(), first);

    // A new connection whose read fails writes nothing and says so.
    pad.Connect();
    pad.StopPreviewThread();
    SimProduct& product = sim.Product(SimProductKind::MousePad);
    // The armed StatusFailed fault makes the first read on the new connection fail.
    product.Faults().Arm({SimFaultKind::StatusFailed, 1, 0});
    // Cleared so the trace holds only the traffic caused by the edit below.
    product.Trace().Clear();
    LightInfoRecord edit = pad.GetLightInfoRecord();
    edit.red = 99;
    pad.ApplyLightingEdit(edit);
    // The failure is posted to the page once, carrying the code -202.
    EXPECT_EQ(page.messages, (std::vector<std::string>{"message_text_7 -202"}));
    for (const auto& e : product.Trace().Entries(SimDirection::HostToDevice))
        EXPECT_NE(e.bytes[ReportFrame::kCommandOffset], kCmdWriteParams);
    EXPECT_EQ(Written(), first);
    product.Faults().Clear();
    EXPECT_EQ(pad.WriteProfileBlock(0, 0, 1, 0, 0), 1);
    // Once the fault is cleared, the next write carries the edit's red at byte 6. The edit was
    // kept even though nothing was written to the pad.
    EXPECT_EQ(Written()[6], 99);
}

TEST_F(PadDeviceTest, RefreshReportsTheProfileNumberAndAClosedChannelWritesNothing)
{
    const uint8_t active = 1;
    // Byte 0 of Params is read as the active profile number.
    ASSERT_TRUE(Memory().Write(SimRegion::Params, 0, &active, 1));
    pad.RefreshFromDevice();
    EXPECT_EQ(page.profileNumber, 1);

    DeviceAttach::Detach(pad.ChannelA());
    // Reset to -1 so the check below proves a fresh post rather than a leftover value.
    page.profileNumber = -1;
    pad.RefreshFromDevice();
    EXPECT_EQ(page.profileNumber, 1) << "posted with the last number known";
    // With channel A detached, the write reports 0.
    EXPECT_EQ(pad.WriteProfileBlock(0, 0, 1, 0, 0), 0);
}

TEST_F(PadDeviceTest, LightingEditReachesTheProfileTheStoredBlockAndThePad)
{
    LightInfoRecord edit = pad.GetLightInfoRecord();
    edit.selectItem = 3;  // code 9
    edit.speed = 1;
    edit.light = 2;
    edit.red = 50;
    pad.ApplyLightingEdit(edit);

    EXPECT_EQ(pad.ProfileData()->ReadLightInfo().selectItem, 3);
    // A separate profile object loaded from the profile path shows that the edit was saved to
    // disk, not just held in memory.
    CBasicProfiledata saved;
    saved.LoadDeviceEntry(pad.GetProfilePath());
    EXPECT_EQ(saved.ReadLightInfo().red, 50);
    EXPECT_EQ(pad.Block().EffectIndex(), 3);
    EXPECT_EQ(pad.Block().Speed(), 1);
    const auto written = Written();
    EXPECT_EQ(written[1], 9);
    // Byte 2 takes the light value, and byte 3 is 4 - 1 = 3 for speed 1.
    EXPECT_EQ(written[2], 2);
    EXPECT_EQ(written[3], 3);  // 4 - speed
    EXPECT_EQ(written[6], 50);
}

TEST_F(PadDeviceTest, PreviewTakesEffectAndSpeedFromTheStoredBlock)
{
    SetLight(4, 1);
    ASSERT_NE(pad.Preview(), nullptr);
    EXPECT_EQ(pad.Preview()->LightState().selectItem, 4);
    EXPECT_EQ(pad.Preview()->LightState().speed, 1);
    EXPECT_EQ(pad.Preview()->LightState().red, 1);
}

// Only the LEDs that have a present record are driven after a pass. AfterPreviewPass reports
// whether any records are set.
TEST_F(PadDeviceTest, PresentPerLedRecordsDriveTheirLedsAfterAPass)
{
    std::vector<LightInfoRecord> records(15);
    records[3].present = 1;
    records[3].selectItem = 1;  // static
    records[3].light = 4;
    records[3].red = 200;
    records[5].present = 1;
    records[5].selectItem = 4;  // off
    pad.SetLedCount(15);
    pad.SetLedRecords(records);
    pad.SetLedColour(5, 0xFF00FF00u);
    pad.SetLedColour(7, 0xFF0000FFu);  // no record present: left alone
    CVarnokUSBDevice& device = pad;
    EXPECT_TRUE(device.AfterPreviewPass());
    // A static record gives its own colour at the level PreviewTables::Level(4) for light 4.
    EXPECT_EQ(pad.LedColours().Get(3), (LedColour{200, 0, 0, PreviewTables::Level(4)}));
    EXPECT_EQ(pad.GetLedColour(5), 0u);
    EXPECT_EQ(pad.GetLedColour(7), 0xFF0000FFu);

    pad.SetLedRecords({});
    // With no records, the pass reports false.
    EXPECT_FALSE(device.AfterPreviewPass());
}

class HeadsetDeviceTest : public ::testing::Test {
protected:
    // Kept out of SetUp so a test can set a clock or a library folder before the device attaches.
    void Attach() { AttachDevice(headset, sim, SimProductKind::Headset, data, &page, 13); }

    uint8_t Light(uint8_t bank, uint8_t reg, size_t channel)
    {
        // Each register holds 7 channels, and bank 0x44 starts 6 registers after bank 0x22. For
        // example, bank 0x44, register 0xAD, channel 5 gives (6 + 3) * 7 + 5 = 68.
        const size_t offset = ((bank == 0x44 ? 6u : 0u) + (reg - 0xAAu)) * 7u + channel;
        return sim.Memory(SimProductKind::Headset).At(SimRegion::Lights, offset);
    }

    size_t LightReportsSent()
    {
        size_t n = 0;
        // Only reports with the light report size that start with 0xFF are counted.
        for (const auto& e : sim.Product(SimProductKind::Headset).Trace().Entries(SimDirection::HostToDevice))
            if (e.length == CVarnokHS6533Device::kLightReportSize && e.bytes[0] == 0xFF)
                ++n;
        return n;
    }

    DataSandbox data;
    SimHidBackend sim{{SimProductKind::Headset}};
    RecordingObserver page;
    CVarnokHS6533Device headset{sim};
};

// Colours are given as level in the top byte, then blue, green and red. Six registers, 0xAA to
// 0xAF, in each of the two banks give 12 reports.
TEST_F(HeadsetDeviceTest, PaintSendsTwelveReportsLimitedTo247)
{
    Attach();
    headset.SetLedColour(0, 0xFF0000FFu);   // red 255 at level 255
    headset.SetLedColour(6, 0x80004000u);   // green 64 at level 128
    headset.SetLedColour(7, 0xFFFF0000u);   // blue 255 at level 255
    headset.SetLedColour(12, 0xFF0000C8u);  // red 200 at level 255
    headset.PaintLights();
    // PaintLights returns before all reports are out, so the test polls for up to about 3 seconds.
    for (int wait = 0; wait < 300 && LightReportsSent() < 12; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(LightReportsSent(), 12u);

    const auto reports = headset.BuildLightReports();
    ASSERT_EQ(reports.size(), 12u);
    // Each report opens with 0xFF, then the bank, then the register.
    EXPECT_EQ((std::vector<uint8_t>{reports[0][0], reports[0][1], reports[0][2]}),
              (std::vector<uint8_t>{0xFF, 0x22, 0xAA}));
    EXPECT_EQ((std::vector<uint8_t>{reports[11][1], reports[11][2]}), (std::vector<uint8_t>{0x44, 0xAF}));
    for (uint8_t bank : {uint8_t{0x22}, uint8_t{0x44}}) {
        SCOPED_TRACE(testing::Message() << "bank " << std::hex << int(bank));
        // Both banks hold the same values. Red 255 at level 255 reads 247, green 64 at level 128
        // reads 32, and red 200 at 255 reads 199, so no channel exceeds 247.
        EXPECT_EQ(Light(bank, 0xAA, 0), 247);
        EXPECT_EQ(Light(bank, 0xAB, 6), 32);
        EXPECT_EQ(Light(bank, 0xAF, 0), 247);   // LED 7 is the first of the second register
        EXPECT_EQ(Light(bank, 0xAD, 5), 199);   // LED 12
        EXPECT_EQ(Light(bank, 0xAD, 6), 0);     // no seventh LED there
    }
}

TEST_F(HeadsetDeviceTest, RepaintWritesOnlyTheRegistersThatChanged)
{
    // A frame apart each time; no refresh falls due in between.
    auto clock = std::make_shared<std::atomic<uint64_t>>(1000);
    // The injected clock moves only when the test advances it, so each paint falls exactly one
    // frame after the last.
    headset.SetPreviewClock([clock] { return clock->load(); });
    Attach();
    headset.SetLedColour(0, 0xFF0000FFu);
    headset.PaintLights();
    for (int wait = 0; wait < 300 && LightReportsSent() < 12; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    *clock += LightReportMemory::kFrameMs;
    // Nothing changed, so this paint sends no report.
    headset.PaintLights();
    headset.SetLedColour(8, 0xFF00FF00u);   // green of LED 8: register 0xAE in both banks
    *clock += LightReportMemory::kFrameMs;
    // Only register 0xAE changed, once in each bank, so 2 reports follow the first 12.
    headset.PaintLights();
    for (int wait = 0; wait < 300 && LightReportsSent() < 14; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The extra wait lets any stray report arrive before the count is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(LightReportsSent(), 14u);
    EXPECT_EQ(Light(0x22, 0xAE, 1), 247);
    EXPECT_EQ(Light(0x44, 0xAE, 1), 247);
    EXPECT_EQ(Light(0x22, 0xAA, 0), 247);
}

TEST_F(HeadsetDeviceTest, NoReportsWithoutLightControl)
{
    Attach();
    // With light control 0, painting sends nothing.
    headset.SetLightControl(0);
    headset.PaintLights();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(LightReportsSent(), 0u);
}

TEST_F(HeadsetDeviceTest, MissingAudioLibraryLeavesLightingWorking)
{
    // The folder does not exist, so the audio library cannot load.
    headset.SetAudioLibraryFolder(data.AppData() / "no-such-sdk");
    Attach();
    headset.StartAudio();
    EXPECT_FALSE(headset.AudioReady());
    headset.SetMicrophoneEnabled(false);
    headset.Connect();
    headset.StopPreviewThread();
    // A missing library posts no message, and Connect still runs.
    EXPECT_TRUE(page.messages.empty());
}

#ifdef FAKE_OSCONF_DIR
class HeadsetAudioTest : public HeadsetDeviceTest {
protected:
    // The answers must be in place before Attach, since the device may query the library from then
    // on. MuteControl 1 and scalar 0.25 are read back as muted and 25.
    void SetUp() override
    {
        fake.AddEndpoint(OSCONF_FLOW_PLAYBACK, {1, OSCONF_KIND_HEADSET_OUT, 1, 0});
        fake.AddEndpoint(OSCONF_FLOW_RECORDING, {2, OSCONF_KIND_MICROPHONE, 1, 0});
        Text("GetSupportFeature", "131072,0,0,0,4,0,6");
        Int("MuteControl", 1);
        Float("VolumeScalarControl", 0.25f);
        Text("VolumeControl", "-12.50");
        headset.SetAudioLibraryFolder(FAKE_OSCONF_DIR);
        Attach();
    }

    // The length counts the terminating zero of the text.
    void Text(const char* name, const std::string& text) { fake.SetAnswer(name, 0, text.c_str(), int32_t(text.size() + 1)); }
    void Int(const char* name, int32_t v) { fake.SetAnswer(name, 0, &v, sizeof v); }
    void Float(const char* name, float v) { fake.SetAnswer(name, 0, &v, sizeof v); }

    // The value of the last set of a property.
    std::optional<FakeOsConfCall> LastSet(const std::string& name)
    {
        // Scans every recorded call and keeps the last set of the named property. It stays empty
        // if there is none.
        std::optional<FakeOsConfCall> found;
        for (int i = 0; i < fake.PropertyCallCount(); ++i) {
            FakeOsConfCall call{};
            fake.GetPropertyCall(i, &call);
            if (call.set && name == call.property)
                found = call;
        }
        return found;
    }
    static int32_t Word(const FakeOsConfCall& call)
    {
        // Copied with memcpy so the raw value bytes are read as an int32_t without alignment or
        // aliasing trouble.
        int32_t v = 0;
        std::memcpy(&v, call.value, sizeof v);
        return v;
    }

    FakeOsConfControl fake{FAKE_OSCONF_DIR};
};

TEST_F(HeadsetAudioTest, StartChoosesEndpointsAndReadsMicrophone)
{
    headset.StartAudio();
    ASSERT_TRUE(headset.AudioReady());
    EXPECT_TRUE(headset.VoiceChangerSupported());
    EXPECT_EQ(headset.AudioSettings().micInSelect, 0);  // muted
    EXPECT_EQ(headset.AudioSettings().micInValue, 25);
    EXPECT_TRUE(page.messages.empty());
    // A probe whose get fails is set to 0.
    const auto probe = LastSet("Enable_ENC_LFX");
    ASSERT_TRUE(probe.has_value());
    // The probe goes to the recording endpoint, id 2.
    EXPECT_EQ(probe->endpoint.id, 2);
    EXPECT_EQ(Word(*probe), 0);
    // ... but a volume that cannot be read is not set to silence.
    for (const char* volume : {"VolumeControl", "VolumeScalarControl", "AAVolumeControl", "AAVolumeScalarControl"})
        EXPECT_FALSE(LastSet(volume).has_value()) << volume;
}

TEST_F(HeadsetAudioTest, SettersReachTheLibraryAndTheProfile)
{
    headset.StartAudio();
    // The library's selection is the type minus one: type 1 sends 0, and type 3 sends 2 further
    // below.
    headset.SetVoiceChangerType(1);
    ASSERT_TRUE(LastSet("MagicVoice_Selection").has_value());
    EXPECT_EQ(Word(*LastSet("MagicVoice_Selection")), 0);

    headset.SetVoiceChangerEnabled(true);
    EXPECT_EQ(Word(*LastSet("Enable_MAGICVOICE")), 1);
    // Enabling the voice changer also sets the mic echo switch to 0.
    ASSERT_TRUE(LastSet("Enable_MICECHO").has_value());
    EXPECT_EQ(Word(*LastSet("Enable_MICECHO")), 0);

    headset.SetMicrophoneVolume(60);
    const auto volume = LastSet("VolumeScalarControl");
    ASSERT_TRUE(volume.has_value());
    float scalar = 0;
    std::memcpy(&scalar, volume->value, sizeof scalar);
    // Volume 60 is sent as the scalar 0.6 with channel[0] set to -1, and it is stored in the
    // profile.
    EXPECT_FLOAT_EQ(scalar, 0.6f);
    EXPECT_EQ(volume->channel[0], -1);
    EXPECT_EQ(headset.Profile().ReadHeadsetSystem().micInValue, 60);

    headset.SetEqualiserBand(2, 5);
    // Moving a band switches to the custom curve. Band 2 goes to EQ_Slider3.
    EXPECT_EQ(headset.AudioSettings().eqType, CHs6533Profiledata::kCustomEqType);
    EXPECT_EQ(Word(*LastSet("EQ_Slider3")), 5);
}

TEST_F(HeadsetAudioTest, CurveNamesAreTrimmedUniqueWithoutCaseAndShort)
{
    headset.StartAudio();
    using H = CVarnokHS6533Device;
    struct Case {
        std::wstring name;
        int result;
    };
    // Names are compared after trimming and without case, so "MINE" and "  mine\t" clash with
    // "Mine". A name of 33 characters is refused, and " Bass\x01 " is stored as "Bass".
    const Case cases[] = {
        {L"Mine", H::kCurveSaved},
        {L"MINE", H::kCurveNameTaken},
        {L"  mine\t", H::kCurveNameTaken},
        {std::wstring(33, L'x'), H::kCurveNameTooLong},
        {std::wstring(1000, L'x'), H::kCurveNameTooLong},
        {L" Bass\x01 ", H::kCurveSaved},
        {L"../etc/passwd", H::kCurveSaved},  // a name, never a path
    };
    for (const Case& c : cases)
        EXPECT_EQ(headset.SaveCustomEqualiser(c.name, std::vector<int32_t>(10, 3)), c.result) << c.name.size();
    EXPECT_EQ(headset.Profile().ReadCustomEqNames(), (std::vector<std::wstring>{L"Mine", L"Bass", L"../etc/passwd"}));
    // Renaming index 1 to a name that clashes is refused and leaves "Bass" in place.
    EXPECT_EQ(headset.RenameCustomEqualiser(1, L"mINE"), H::kCurveNameTaken);
    EXPECT_EQ(headset.Profile().ReadCustomEqNames()[1], L"Bass") << "a refused name changes nothing";
}

TEST_F(HeadsetAudioTest, TheAudioStartsOnceAtTheFirstConnectNotWhenThePageIsMade)
{
    // The page is made on the UI thread: no call may wait for the sound server there.
    headset.InitPage();
    // InitPage makes no library call at all.
    EXPECT_EQ(fake.InitCount(), 0);
    EXPECT_EQ(fake.PropertyCallCount(), 0);
    headset.Connect();
    // A second Connect does not initialise the library again.
    headset.Connect();
    headset.StopPreviewThread();
    EXPECT_EQ(fake.InitCount(), 1);
    EXPECT_TRUE(headset.AudioReady());
}

TEST_F(HeadsetAudioTest, FailedMuteSetStoresNothingAndSaysSo)
{
    headset.StartAudio();
    // Every later MuteControl call fails with -1.
    fake.SetAnswer("MuteControl", -1, nullptr, 0);
    headset.SetMicrophoneEnabled(true);
    EXPECT_EQ(headset.AudioSettings().micInSelect, 0);
    EXPECT_EQ(headset.Profile().ReadHeadsetSystem().micInSelect, 0);
    // The failed set leaves both the live setting and the profile muted, and posts one message.
    EXPECT_EQ(page.messages, (std::vector<std::string>{"mic_switch_failed_text"}));
}

// The library starts with its voice changer off every run: the profile's
// switch is what it is given, not what it says.
TEST_F(HeadsetAudioTest, TheProfilesVoiceChangerIsGivenToAFreshLibraryAtConnect)
{
    // Connect starts the audio, so the setters below reach the library.
    headset.Connect();
    headset.SetVoiceChangerType(3);
    headset.SetVoiceChangerEnabled(true);
    // The library (as after a restart) says its voice changer is off.
    Int("Enable_MAGICVOICE", 0);
    headset.Connect();
    headset.StopPreviewThread();
    ASSERT_TRUE(LastSet("Enable_MAGICVOICE").has_value());
    EXPECT_EQ(Word(*LastSet("Enable_MAGICVOICE")), 1);
    // Type 3 is sent as selection 2, and the profile's switch is set to on again.
    EXPECT_EQ(Word(*LastSet("MagicVoice_Selection")), 2);
    EXPECT_EQ(headset.AudioSettings().magicEnable, 1);
    EXPECT_EQ(headset.Profile().ReadHeadsetSystem().magicEnable, 1);
}

// The page names the voice changer's packages only when the library knows
// the voice changer (it answers its switch) and says it cannot play.
TEST_F(HeadsetAudioTest, ThePluginsAreAskedForOnlyWhenTheLibraryKnowsTheVoiceChanger)
{
    struct Case {
        const char* features;
        bool answersSwitch;
        bool needsPlugins;
    };
    const Case cases[] = {
        {"131072,0,0,0,4,0,6", true, false},  // it plays
        {"0,0,0,0,4,0,6", true, true},        // known, plugins missing
        {"0,0,0,0,4,0,6", false, false},      // a card's mixer without a sound server
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.features + std::string(c.answersSwitch ? " answers" : " silent"));
        Text("GetSupportFeature", c.features);
        if (c.answersSwitch)
            Int("Enable_MAGICVOICE", 0);
        else
            fake.SetAnswer("Enable_MAGICVOICE", -1, nullptr, 0);
        // A new device for each case, so each StartAudio sees only that case's answers. It shares
        // the fixture's simulator.
        CVarnokHS6533Device fresh{sim};
        fresh.SetAudioLibraryFolder(FAKE_OSCONF_DIR);
        fresh.StartAudio();
        EXPECT_EQ(fresh.VoiceChangerNeedsPlugins(), c.needsPlugins);
    }
}

TEST_F(HeadsetAudioTest, InitFailureAndShortFeatureAnswerAreShown)
{
    // A nonzero init result and a feature answer of three fields each post a message, in this
    // order.
    fake.SetInitResult(5);
    Text("GetSupportFeature", "1,2,3");
    headset.StartAudio();
    EXPECT_EQ(page.messages, (std::vector<std::string>{"ConfLibInit called failed!", "UpdateAPOAvailable failed!"}));
}
#endif

}  // namespace
