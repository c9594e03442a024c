/*
 * Checks SdkProductController::Build and the pair ShowLighting and ModeLighting. Build turns a
 * product's facts (kind, IDs, firmware, location, effect names and visibility, LED count) into an
 * SDK controller. ShowLighting and ModeLighting convert between a product's LightInfoRecord and
 * its SDK modes. Each product case loads its effects from the shipped default_light.json by model
 * index, so the tests follow that data. The keyboard tests also check its key matrix and its
 * per-key custom mode.
 */
#include "devices/memory/LightValueList.h"
#include "sdkserver/devices/SdkKeyNames.h"
#include "sdkserver/devices/SdkProductController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace {

// The products' own effect lists, as the program ships them.
SdkProductFacts Facts(DeviceKind kind, int modelIndex, size_t leds)
{
    // Loads the effect list for modelIndex from default_light.json in the folder
    // GD_DEFAULT_DATA_DIR names at build time.
    LightValueList effects;
    effects.Load(std::filesystem::path(GD_DEFAULT_DATA_DIR) / "default_light.json", modelIndex);
    SdkProductFacts facts;
    facts.kind = kind;
    facts.vendorId = 0x320f;
    facts.productId = 0x1004;
    // Firmware 0x0123 is expected to show as version "1.23".
    facts.firmware = 0x0123;
    facts.location = "HID: sim:x";
    facts.effectNames = effects.Names();
    facts.effectVisible = effects.Visible();
    facts.ledCount = leds;
    return facts;
}

const SdkMode* ModeNamed(const SdkController& controller, const std::string& name)
{
    for (const auto& mode : controller.modes)
        if (mode.name == name)
            return &mode;
    return nullptr;
}

struct ProductCase {
    const char* name;
    DeviceKind kind;
    int modelIndex;
    size_t leds;
    SdkDeviceType type;
    SdkZoneType zone;
    size_t sdkLeds;  // 0: as many as the product has
};

class ProductControllerTest : public ::testing::TestWithParam<ProductCase> {};

TEST_P(ProductControllerTest, DescribesTheProductWithItsOfferedEffects)
{
    const ProductCase& c = GetParam();
    const SdkProductFacts facts = Facts(c.kind, c.modelIndex, c.leds);
    // The 7 passed to Build comes back as the controller's sourceId.
    const SdkController controller = SdkProductController::Build(facts, 7);

    EXPECT_EQ(controller.sourceId, 7u);
    EXPECT_EQ(controller.type, c.type);
    EXPECT_EQ(controller.version, "1.23");
    EXPECT_EQ(controller.location, "HID: sim:x");
    ASSERT_EQ(controller.zones.size(), 1u);
    EXPECT_EQ(controller.zones[0].type, c.zone);
    // A sdkLeds of 0 means the product's own LED count. The keyboard case uses the size of
    // KeyboardLedKeys instead.
    const size_t leds = c.sdkLeds ? c.sdkLeds : c.leds;
    EXPECT_EQ(controller.leds.size(), leds);
    EXPECT_EQ(controller.zones[0].ledsCount, leds);
    EXPECT_EQ(controller.colors.size(), leds);

    // Every offered effect, and none that is not.
    const size_t offered = static_cast<size_t>(std::count(facts.effectVisible.begin(), facts.effectVisible.end(), 1));
    EXPECT_EQ(controller.modes.size(), offered);
    for (const auto& mode : controller.modes)
        EXPECT_EQ(facts.effectVisible.at(static_cast<size_t>(mode.value)), 1) << mode.name;

    // Breathing takes speed, brightness and a colour or random colours; off takes nothing.
    const SdkMode* breathing = ModeNamed(controller, "Breathing");
    ASSERT_NE(breathing, nullptr);
    const uint32_t wanted = SdkModeFlag::HasSpeed | SdkModeFlag::HasBrightness | SdkModeFlag::HasModeSpecificColor
                            | SdkModeFlag::HasRandomColor;
    EXPECT_EQ(breathing->flags & wanted, wanted);
    EXPECT_EQ(breathing->speedMax, SdkProductController::kLevelMax);
    EXPECT_EQ(breathing->brightnessMax, SdkProductController::kLevelMax);
    EXPECT_EQ(breathing->colorsMin, 1u);
    EXPECT_EQ(breathing->colorsMax, 1u);
    const SdkMode* off = ModeNamed(controller, "Off");
    ASSERT_NE(off, nullptr);
    // Off may carry ManualSave but no other flag.
    EXPECT_EQ(off->flags & ~SdkModeFlag::ManualSave, 0u);

    // The mode the client takes colours in exists for every product.
    ASSERT_TRUE(SdkProductController::CustomMode(controller));
}

TEST_P(ProductControllerTest, ModeValuesComeBackAsTheLightingTheyWereReadFrom)
{
    const ProductCase& c = GetParam();
    SdkController controller = SdkProductController::Build(Facts(c.kind, c.modelIndex, c.leds), 1);
    const SdkMode breathing = *ModeNamed(controller, "Breathing");

    // selectItem picks the effect and light sets the brightness. Speed and colour are set too.
    LightInfoRecord record;
    record.selectItem = static_cast<uint8_t>(breathing.value);
    record.light = 3;
    record.speed = 1;
    record.red = 200;
    record.green = 10;
    record.blue = 30;
    SdkProductController::ShowLighting(controller, c.kind, record);
    const SdkMode& active = controller.modes.at(static_cast<size_t>(controller.activeMode));
    EXPECT_EQ(active.name, "Breathing");
    EXPECT_EQ(active.brightness, 3u);
    EXPECT_EQ(active.speed, 1u);
    EXPECT_EQ(active.colorMode, SdkColorMode::ModeSpecific);
    ASSERT_EQ(active.colors.size(), 1u);
    EXPECT_EQ(active.colors[0], SdkRgb(200, 10, 30));
    // Both records start default, so converting back from an empty record must give all the fields
    // set above.
    EXPECT_EQ(SdkProductController::ModeLighting(c.kind, breathing, active, LightInfoRecord{}), record);

    // A client's red breathing from another effect, and its random colours.
    LightInfoRecord other = record;
    // The record is based on the Off effect. ModeLighting must switch it to breathing's value and
    // take the colour from the mode, with multiColor 0.
    other.selectItem = static_cast<uint8_t>(ModeNamed(controller, "Off")->value);
    SdkMode red = active;
    red.colors = {SdkRgb(255, 0, 0)};
    const LightInfoRecord made = SdkProductController::ModeLighting(c.kind, breathing, red, other);
    EXPECT_EQ(made.selectItem, breathing.value);
    EXPECT_EQ(std::tie(made.red, made.green, made.blue, made.multiColor), std::make_tuple(255, 0, 0, 0));
    red.colorMode = SdkColorMode::Random;
    // The random colour mode sets multiColor to 1 instead.
    EXPECT_EQ(SdkProductController::ModeLighting(c.kind, breathing, red, other).multiColor, 1);
}

// Model indexes 0 to 3 choose each product's effect list in the JSON file, and the LED counts 170,
// 2, 15 and 13 are passed to Build.
INSTANTIATE_TEST_SUITE_P(
    Products, ProductControllerTest,
    ::testing::Values(ProductCase{"keyboard", DeviceKind::Keyboard, 0, 170, SdkDeviceType::Keyboard,
                                  SdkZoneType::Matrix, SdkProductController::KeyboardLedKeys().size()},
                      ProductCase{"mouse", DeviceKind::Mouse, 1, 2, SdkDeviceType::Mouse, SdkZoneType::Linear, 0},
                      ProductCase{"mousepad", DeviceKind::MousePad, 2, 15, SdkDeviceType::MouseMat,
                                  SdkZoneType::LinearLoop, 0},
                      ProductCase{"headset", DeviceKind::Headset, 3, 13, SdkDeviceType::Headset, SdkZoneType::Linear,
                                  0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(KeyboardControllerTest, MatrixPlacesEveryNamedKeyOnce)
{
    const SdkController keyboard = SdkProductController::Build(Facts(DeviceKind::Keyboard, 0, 170), 1);
    const SdkZone& zone = keyboard.zones.at(0);
    ASSERT_TRUE(zone.matrix);
    // The keyboard is laid out as 6 rows of 23 cells.
    EXPECT_EQ(zone.matrix->height, 6u);
    EXPECT_EQ(zone.matrix->width, 23u);
    std::multiset<uint32_t> placed;
    for (const uint32_t led : zone.matrix->map)
        if (led != kSdkNoLed)
            placed.insert(led);
    // A multiset catches a key placed twice. Its size must equal the LED count, and each index
    // must appear once.
    ASSERT_EQ(placed.size(), keyboard.leds.size());
    for (uint32_t led = 0; led < keyboard.leds.size(); ++led)
        EXPECT_EQ(placed.count(led), 1u) << keyboard.leds[led].name;

    std::set<std::string> names;
    for (const auto& led : keyboard.leds)
        names.insert(led.name);
    EXPECT_EQ(names.size(), keyboard.leds.size());
    for (const char* key : {"Key: Escape", "Key: A", "Key: F12", "Key: Left Control", "Key: Space", "Key: Enter"})
        EXPECT_EQ(names.count(key), 1u) << key;
    // Each LED's name is the key name of its value.
    EXPECT_EQ(keyboard.leds[0].name, SdkKeyName(keyboard.leds[0].value));
}

TEST(KeyboardControllerTest, CustomEffectTakesPerKeyColoursAndDirectionsFollowTheEffect)
{
    SdkController keyboard = SdkProductController::Build(Facts(DeviceKind::Keyboard, 0, 170), 1);
    const auto custom = SdkProductController::CustomMode(keyboard);
    ASSERT_TRUE(custom);
    // The custom mode is effect 20, and it takes a colour for each key.
    EXPECT_EQ(keyboard.modes[*custom].value, 20);
    EXPECT_TRUE(keyboard.modes[*custom].flags & SdkModeFlag::HasPerLedColor);
    EXPECT_EQ(keyboard.modes[*custom].colorMode, SdkColorMode::PerLed);

    // Effect 12 runs up or down; effect 1 left or right. Byte 3 is the first option (1) or the second (0).
    struct DirectionCase {
        uint8_t effect;
        uint8_t fx;
        uint32_t flag;
        uint32_t direction;
    };
    // Effect 21 with option 1 gives Down, the opposite of effect 12 with the same option.
    for (const DirectionCase d : {DirectionCase{12, 1, SdkModeFlag::HasDirectionUD, SdkDirection::Up},
                                  DirectionCase{12, 0, SdkModeFlag::HasDirectionUD, SdkDirection::Down},
                                  DirectionCase{21, 1, SdkModeFlag::HasDirectionUD, SdkDirection::Down},
                                  DirectionCase{1, 1, SdkModeFlag::HasDirectionLR, SdkDirection::Left},
                                  DirectionCase{1, 0, SdkModeFlag::HasDirectionLR, SdkDirection::Right}}) {
        LightInfoRecord record;
        record.selectItem = d.effect;
        record.fx = d.fx;
        SdkProductController::ShowLighting(keyboard, DeviceKind::Keyboard, record);
        const SdkMode& mode = keyboard.modes.at(static_cast<size_t>(keyboard.activeMode));
        ASSERT_EQ(mode.value, d.effect);
        EXPECT_TRUE(mode.flags & d.flag) << int(d.effect);
        EXPECT_EQ(mode.direction, d.direction) << int(d.effect);
        // The option byte survives the round trip back through ModeLighting.
        EXPECT_EQ(SdkProductController::ModeLighting(DeviceKind::Keyboard, mode, mode, LightInfoRecord{}).fx, d.fx);
    }
}

} // namespace
