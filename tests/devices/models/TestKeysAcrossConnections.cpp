#include "devices/ModelTestSupport.h"

#include "devices/models/MacroEditing.h"
#include "devices/models/VarnokKeyboardDevice.h"
#include "devices/models/VarnokMouseDevice.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <ostream>

using namespace modeltest;

namespace {

using Triple = std::array<uint8_t, 3>;

// A product configured in one session of the program and changed again in the
// next: each session is a fresh model over the same emulated memory and data
// folder, as after a restart.
struct RestartCase {
    const char* name;
    SimProductKind product;
    int key;          // logical key changed
    size_t position;  // where the emulated product keeps that key in its table
    Triple first;     // written in the first session
    // The second session's change (on the fresh model); what the key table
    // must hold for the key afterwards.
    std::function<void(CVarnokKeyedDevice&)> second;
    Triple expected;
};

void PrintTo(const RestartCase& c, std::ostream* out) { *out << c.name; }

constexpr Triple kKeyO = {0x20, 0x00, 0x12};
constexpr Triple kKeyN = {0x20, 0x00, 0x11};
constexpr Triple kMouseForward = {0x10, 0x10, 0x00};

void Assign(CVarnokKeyedDevice& device, int key, const Triple& t)
{
    ASSERT_TRUE(device.StoreKeyFunction(key, t[0], t[1], t[2]));
    ASSERT_TRUE(device.WriteKeysAndMacros());
}

class KeysAcrossConnections : public ::testing::TestWithParam<RestartCase> {
protected:
    void SetUp() override
    {
        data.SetEffectCodes({0, 7, 3, 9, 1, 2, 4, 5, 6, 8});
        data.WriteMacros(IsKeyboard() ? "keyboard" : "mouse", {4});
    }

    bool IsKeyboard() const
    {
        return GetParam().product == SimProductKind::Keyboard || GetParam().product == SimProductKind::KeyboardReceiver;
    }

    // A model as a new start of the program makes it, connected.
    std::unique_ptr<CVarnokKeyedDevice> Session()
    {
        std::unique_ptr<CVarnokKeyedDevice> device;
        if (IsKeyboard())
            device = std::make_unique<CVarnokKeyboardDevice>(sim);
        else
            device = std::make_unique<CVarnokMouseDevice>(sim);
        AttachDevice(*device, sim, GetParam().product, data, &page, 0);
        device->Connect();
        device->StopPreviewThread();
        return device;
    }

    Triple TableAt(size_t position)
    {
        Triple t{};
        EXPECT_TRUE(sim.Memory(GetParam().product).Read(SimRegion::Keymap, position * 3, t.data(), 3));
        return t;
    }

    DataSandbox data;
    SimHidBackend sim{{SimProductKind::Mouse, SimProductKind::MouseReceiver, SimProductKind::Keyboard}};
    RecordingObserver page;
};

TEST_P(KeysAcrossConnections, TheSecondSessionsChangeReachesTheKey)
{
    const RestartCase& c = GetParam();
    {
        auto first = Session();
        ASSERT_NO_FATAL_FAILURE(Assign(*first, c.key, c.first));
        ASSERT_EQ(TableAt(c.position), c.first);
        DeviceAttach::Detach(first->ChannelA());
    }
    auto second = Session();
    c.second(*second);
    EXPECT_EQ(TableAt(c.position), c.expected);
    // Screen and profile say the same.
    const std::vector<KeyEntry> keys = second->Keys();
    ASSERT_LT(static_cast<size_t>(c.key), keys.size());
    EXPECT_EQ((Triple{keys[c.key][2], keys[c.key][3], keys[c.key][4]}), c.expected);
    EXPECT_FALSE(second->HasPendingKeys());
}

// The emulated mouse keeps forward (logical 3) at position 4; the keyboard
// keeps logical key j at position j (A is 64).
const RestartCase kRestartCases[] = {
    {"MouseByCable", SimProductKind::Mouse, 3, 4, kKeyN, [](CVarnokKeyedDevice& d) { Assign(d, 3, kKeyO); }, kKeyO},
    {"MouseThroughTheReceiver", SimProductKind::MouseReceiver, 3, 4, kKeyN,
     [](CVarnokKeyedDevice& d) { Assign(d, 3, kKeyO); }, kKeyO},
    {"Keyboard", SimProductKind::Keyboard, 64, 64, kKeyN, [](CVarnokKeyedDevice& d) { Assign(d, 64, kKeyO); }, kKeyO},
    {"MouseMacroDeleted", SimProductKind::Mouse, 3, 4, Triple{0x71, 0x00, 0x03},
     [](CVarnokKeyedDevice& d) {
         CMacroEditing editing(d);
         CMacroStore store;
         store.SetFolder(d.GetDeviceDataFolder());
         store.LoadMacroList();
         ASSERT_EQ(editing.Delete(0, store.Items().at(0).guid, true).index, 0);
     },
     kMouseForward},
};

INSTANTIATE_TEST_SUITE_P(Restart, KeysAcrossConnections, ::testing::ValuesIn(kRestartCases),
                         [](const ::testing::TestParamInfo<RestartCase>& p) { return std::string(p.param.name); });

} // namespace

namespace {

class PendingKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        data.SetEffectCodes({0, 7, 3, 9, 1, 2, 4, 5, 6, 8});
        AttachDevice(mouse, sim, SimProductKind::Mouse, data, &page, 0);
        mouse.Connect();
        mouse.StopPreviewThread();
    }

    Triple Saved(int key)
    {
        const Json::Value file = ReadJsonFile(mouse.GetProfilePath());
        const auto packed = file["Device"][0]["KeyList"][key]["Assignment"].asUInt();
        return {static_cast<uint8_t>(packed >> 16), static_cast<uint8_t>(packed >> 8), static_cast<uint8_t>(packed)};
    }
    Triple Shown(int key)
    {
        const KeyEntry e = mouse.Keys().at(static_cast<size_t>(key));
        return {e[2], e[3], e[4]};
    }
    Triple TableAt(size_t position)
    {
        Triple t{};
        EXPECT_TRUE(sim.Memory(SimProductKind::Mouse).Read(SimRegion::Keymap, position * 3, t.data(), 3));
        return t;
    }

    DataSandbox data;
    SimHidBackend sim{{SimProductKind::Mouse}};
    RecordingObserver page;
    CVarnokMouseDevice mouse{sim};
};

TEST_F(PendingKeys, StayBesideTheProfileUntilWrittenAndOutlastAReconnection)
{
    ASSERT_TRUE(mouse.StoreKeyFunction(3, kKeyO[0], kKeyO[1], kKeyO[2]));
    EXPECT_TRUE(mouse.HasPendingKeys());
    EXPECT_EQ(Shown(3), kKeyO);
    // Another setting saves the profile: the pending key is not in it, nor on the mouse.
    mouse.SetPollingStage(2);
    EXPECT_EQ(Saved(3), kMouseForward);
    EXPECT_EQ(TableAt(4), kMouseForward);

    // Unplugged and back: the same profile, still pending.
    DeviceAttach::Detach(mouse.ChannelA());
    ASSERT_TRUE(DeviceAttach::Attach(mouse.ChannelA(), *CommandSlot(sim, SimProductKind::Mouse)));
    mouse.Connect();
    mouse.StopPreviewThread();
    EXPECT_TRUE(mouse.HasPendingKeys());
    EXPECT_EQ(Shown(3), kKeyO);

    ASSERT_TRUE(mouse.WriteKeysAndMacros());
    EXPECT_FALSE(mouse.HasPendingKeys());
    EXPECT_EQ(Saved(3), kKeyO);
    EXPECT_EQ(TableAt(4), kKeyO);
}

TEST_F(PendingKeys, AreDroppedByDiscardOrAnotherProfileAndSettleWhenEqualToTheProfile)
{
    ASSERT_TRUE(mouse.StoreKeyFunction(3, kKeyO[0], kKeyO[1], kKeyO[2]));
    mouse.DiscardPendingKeys();
    EXPECT_FALSE(mouse.HasPendingKeys());
    EXPECT_EQ(Shown(3), kMouseForward);

    // Back to what the profile holds: nothing pending.
    ASSERT_TRUE(mouse.StoreKeyFunction(3, kKeyO[0], kKeyO[1], kKeyO[2]));
    ASSERT_TRUE(mouse.StoreKeyFunction(3, kMouseForward[0], kMouseForward[1], kMouseForward[2]));
    EXPECT_FALSE(mouse.HasPendingKeys());

    ASSERT_TRUE(mouse.StoreKeyFunction(3, kKeyO[0], kKeyO[1], kKeyO[2]));
    ASSERT_TRUE(mouse.Profiles().AddProfile());
    mouse.TakeListedProfile();
    mouse.ApplySelectedProfile();
    EXPECT_FALSE(mouse.HasPendingKeys());
    EXPECT_EQ(Shown(3), kMouseForward);
}

TEST_F(PendingKeys, AWriteThatDoesNotReachTheMouseKeepsThemPending)
{
    ASSERT_TRUE(mouse.StoreKeyFunction(3, kKeyO[0], kKeyO[1], kKeyO[2]));
    sim.Unplug(SimProductKind::Mouse);
    EXPECT_FALSE(mouse.WriteKeysAndMacros());
    EXPECT_TRUE(mouse.HasPendingKeys());
    EXPECT_EQ(Saved(3), kMouseForward);
    EXPECT_FALSE(page.messages.empty());
}

} // namespace
