#include "devices/DiscoveryTestSupport.h"

#include "devices/discovery/DeviceManager.h"
#include "devices/discovery/DeviceSession.h"
#include "devices/models/DefaultDeviceModelFactory.h"
#include "hid/ReportFrame.h"
#include "sdkserver/devices/DeviceSdkSource.h"
#include "sdkserver/devices/SdkProductController.h"
#include "sim/SimHidBackend.h"
#include "sim/SimHeadsetFirmware.h"
#include "sim/SimProduct.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace {

constexpr int kMouse = 0, kKeyboard = 1;
constexpr uint8_t kWriteKeyColours = 0x0B;  // the command of the keyboard's colour table

// The products' pages as the programs make them (each takes its kind's selected profile).
class SelectProfiles : public DeviceManagerListener {
public:
    void PageCreated(int /*deviceIndex*/, DeviceSession& page) override
    {
        page.Run([](CVarnokUSBDevice& model) { model.SelectListedProfile(); });
    }
};

class DeviceSdkSourceTest : public ::testing::Test {
protected:
    DeviceSdkSourceTest()
    {
        TestApp();
        manager.PreCreatePages();
        manager.SetWindowShown(false);
        manager.ScanNow();
    }
    ~DeviceSdkSourceTest() override { manager.StopDiscovery(); }

    // Runs fn on a thread of its own, as the server's thread calls the
    // source, while this thread (the pages' own) runs its events.
    void FromServer(const std::function<void()>& fn)
    {
        std::atomic<bool> done{false};
        std::thread server([&] {
            fn();
            done = true;
        });
        EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
        server.join();
    }
    SdkControllerSnapshot Controllers()
    {
        SdkControllerSnapshot list;
        FromServer([&] { list = source.Controllers(); });
        return list;
    }
    // The controller of a product once it is listed.
    SdkController Listed(const std::string& name)
    {
        SdkController found;
        EXPECT_TRUE(PumpUntil([&] {
            source.Refresh();
            // The snapshot is held here: a range over *Controllers() would
            // outlive the only owner of the list.
            const SdkControllerSnapshot list = Controllers();
            for (const auto& controller : *list)
                if (controller.name == name) {
                    found = controller;
                    return true;
                }
            return false;
        }));
        return found;
    }
    size_t ModeNamed(const SdkController& controller, const std::string& name)
    {
        for (size_t m = 0; m < controller.modes.size(); ++m)
            if (controller.modes[m].name == name)
                return m;
        ADD_FAILURE() << name;
        return 0;
    }
    void Settle(int device) { ASSERT_TRUE(manager.Page(device)->WaitIdle()); }
    // Effect and colour of the product's lighting parameters (profile, effect, ..., red, green, blue).
    std::array<uint8_t, 9> Parameters(SimProductKind kind)
    {
        std::array<uint8_t, 9> bytes{};
        sim.Product(kind).Memory().Read(SimRegion::Params, 0, bytes.data(), bytes.size());
        return bytes;
    }

    TempFolder data;
    SimHidBackend sim{{SimProductKind::Mouse, SimProductKind::Keyboard, SimProductKind::Headset}};
    SelectProfiles listener;
    CDeviceManager manager{sim,
                           [this](DeviceKind kind, HidBackend& backend) {
                               DeviceModel model = DefaultDeviceModelFactory::Create(kind, backend);
                               model.device->SetDataFolders(CDataFolders(data.Path().string()));
                               return model;
                           },
                           &listener};
    DeviceSdkSource source{manager, sim};
};

TEST_F(DeviceSdkSourceTest, AModeChangeReachesTheProductUnlessLightingControlIsOff)
{
    const SdkController mouse = Listed("Mouse");
    const size_t statics = ModeNamed(mouse, "Static");
    SdkMode green = mouse.modes[statics];
    green.colors = {SdkRgb(0, 255, 0)};
    green.brightness = 2;

    // Lighting control off: listed, changes refused.
    manager.Page(kMouse)->Run([](CVarnokUSBDevice& model) { model.SetLightControl(0); });
    Settle(kMouse);
    const auto before = Parameters(SimProductKind::Mouse);
    FromServer([&] { source.UpdateMode(mouse, statics, green, false); });
    Settle(kMouse);
    EXPECT_EQ(Parameters(SimProductKind::Mouse), before);
    EXPECT_EQ(Listed("Mouse").activeMode, mouse.activeMode);

    manager.Page(kMouse)->Run([](CVarnokUSBDevice& model) { model.SetLightControl(1); });
    Settle(kMouse);
    FromServer([&] { source.UpdateMode(mouse, statics, green, false); });
    Settle(kMouse);
    const auto after = Parameters(SimProductKind::Mouse);
    EXPECT_EQ(after[1], green.value);
    EXPECT_EQ((std::array<uint8_t, 3>{after[6], after[7], after[8]}), (std::array<uint8_t, 3>{0, 255, 0}));
    const SdkController shown = Listed("Mouse");
    EXPECT_EQ(shown.activeMode, static_cast<int32_t>(statics));
    EXPECT_EQ(shown.modes[statics].colors, std::vector<SdkColor>{SdkRgb(0, 255, 0)});
}

TEST_F(DeviceSdkSourceTest, AStreamOfKeyColoursIsWrittenAsTheNewestStateNotQueued)
{
    const SdkController keyboard = Listed("Keyboard");
    auto colourReports = [&] {
        int count = 0;
        for (const auto& entry : sim.Product(SimProductKind::Keyboard).Trace().Entries(SimDirection::HostToDevice))
            if (entry.bytes[ReportFrame::kCommandOffset] == kWriteKeyColours)
                ++count;
        return count;
    };
    auto settle = [&] {
        ASSERT_TRUE(PumpUntil([&] { return manager.Page(kKeyboard)->Lighting().Idle(); }));
        Settle(kKeyboard);
    };
    // One write (after the switch to the custom effect) for its size in reports.
    FromServer([&] { source.SetLedColors(keyboard, 0, std::vector<SdkColor>(keyboard.leds.size(), SdkRgb(1, 1, 1))); });
    settle();
    sim.Product(SimProductKind::Keyboard).Trace().Clear();
    FromServer([&] { source.SetLedColors(keyboard, 0, std::vector<SdkColor>(keyboard.leds.size(), SdkRgb(2, 2, 2))); });
    settle();
    const int reportsPerWrite = colourReports();
    ASSERT_GT(reportsPerWrite, 0);

    // A client far faster than the keyboard: every call replaces the colours waiting.
    sim.Product(SimProductKind::Keyboard).Trace().Clear();
    constexpr int kUpdates = 200;
    FromServer([&] {
        for (int n = 1; n <= kUpdates; ++n)
            source.SetLedColors(keyboard, 0,
                                std::vector<SdkColor>(keyboard.leds.size(), SdkRgb(static_cast<uint8_t>(n), 0, 9)));
    });
    settle();
    const int writes = colourReports() / reportsPerWrite;
    EXPECT_GE(writes, 1);
    EXPECT_LT(writes, kUpdates / 10) << "the colours waited in a queue";

    // The keyboard holds the newest colours under every key, and the client sees them.
    const SdkController shown = Listed("Keyboard");
    EXPECT_TRUE(shown.modes[static_cast<size_t>(shown.activeMode)].flags & SdkModeFlag::HasPerLedColor);
    const std::vector<uint8_t> ledNumbers = sim.Product(SimProductKind::Keyboard).Memory().Bytes(SimRegion::LedMap);
    const std::vector<uint8_t> colours = sim.Product(SimProductKind::Keyboard).Memory().Bytes(SimRegion::KeyColors);
    for (size_t i = 0; i < shown.leds.size(); ++i) {
        ASSERT_EQ(shown.colors[i], SdkRgb(kUpdates, 0, 9)) << shown.leds[i].name;
        const size_t at = size_t{ledNumbers.at(shown.leds[i].value)} * 3;
        EXPECT_EQ((std::vector<uint8_t>(colours.begin() + static_cast<long>(at), colours.begin() + static_cast<long>(at) + 3)),
                  (std::vector<uint8_t>{kUpdates, 0, 9}))
            << shown.leds[i].name;
    }
}

// The colour each LED of the headset holds in its light registers, as its
// channel values (the colour at full level, at most 247 a channel).
std::vector<std::array<uint8_t, 3>> HeadsetLeds(SimProduct& headset)
{
    constexpr uint8_t kBank = 0x22;
    const std::vector<uint8_t> lights = headset.Memory().Bytes(SimRegion::Lights);
    std::vector<std::array<uint8_t, 3>> leds(13);
    for (size_t led = 0; led < leds.size(); ++led)
        for (uint8_t channel = 0; channel < 3; ++channel) {
            // Registers AA..AC hold LEDs 1 to 7, AD..AF the six after.
            const auto reg = static_cast<uint8_t>(0xAA + channel + (led < 7 ? 0 : 3));
            leds[led][channel] = lights.at(SimHeadsetFirmware::LightOffset(kBank, reg) + led % 7);
        }
    return leds;
}

uint8_t AtFullLevel(uint8_t component) { return static_cast<uint8_t>(std::min(component * 255 / 256, 247)); }

TEST_F(DeviceSdkSourceTest, TheHeadsetTakesAColourPerLedUntilItsLightingChanges)
{
    const SdkController headset = Listed("Headset");
    ASSERT_EQ(headset.leds.size(), 13u);
    SimProduct& product = sim.Product(SimProductKind::Headset);
    std::vector<SdkColor> colours;
    std::vector<std::array<uint8_t, 3>> expected;
    for (uint8_t led = 0; led < headset.leds.size(); ++led) {
        const auto red = static_cast<uint8_t>(20 * led), green = static_cast<uint8_t>(250 - 15 * led);
        colours.push_back(SdkRgb(red, green, 100));
        expected.push_back({AtFullLevel(red), AtFullLevel(green), AtFullLevel(100)});
    }
    // A client's stream: the last of them is what the headset shows.
    FromServer([&] {
        source.SetLedColors(headset, 0, std::vector<SdkColor>(headset.leds.size(), SdkRgb(9, 9, 9)));
        source.SetLedColors(headset, 0, colours);
    });
    EXPECT_TRUE(PumpUntil([&] { return HeadsetLeds(product) == expected; })) << "one colour per LED";

    // One LED on its own; the client sees the colours it set under the per-LED mode.
    FromServer([&] { source.SetLedColors(headset, 4, std::vector<SdkColor>{SdkRgb(255, 0, 0)}); });
    expected[4] = {AtFullLevel(255), 0, 0};
    EXPECT_TRUE(PumpUntil([&] { return HeadsetLeds(product) == expected; }));
    const SdkController shown = Listed("Headset");
    EXPECT_TRUE(shown.modes[static_cast<size_t>(shown.activeMode)].flags & SdkModeFlag::HasPerLedColor);
    EXPECT_EQ(shown.colors[4], SdkRgb(255, 0, 0));
    EXPECT_EQ(shown.colors[0], colours[0]);

    // A new lighting ends them: the static effect in one colour on every LED.
    const size_t statics = static_cast<size_t>(shown.activeMode);
    SdkMode blue = shown.modes[statics];
    blue.colors = {SdkRgb(0, 0, 255)};
    blue.brightness = SdkProductController::kLevelMax;
    FromServer([&] { source.UpdateMode(shown, statics, blue, false); });
    EXPECT_TRUE(PumpUntil([&] {
        const auto leds = HeadsetLeds(product);
        return std::all_of(leds.begin(), leds.end(), [&](const auto& led) { return led == leds[0]; }) && leds[0][2] > 0
               && leds[0][0] == 0;
    })) << "the host's colours stayed over the new lighting";
}

} // namespace
