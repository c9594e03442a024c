// Waits for the command channel to drain its queue before each command write:
// until then the reply of a command written after an idle moment finds the
// file's queue full of mouse movement and is dropped.
#include "hid/CommandChannel.h"
#include "hid/CommandSet.h"
#include "hid/HidPath.h"
#include "sim/SimHidBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

class ChannelUnderSpontaneousInput : public ::testing::Test {
protected:
    SimHidBackend sim{{SimProductKind::Mouse}};
    SimProduct& mouse = sim.Product(SimProductKind::Mouse);
    CommandChannel channel{sim};

    void SetUp() override
    {
        mouse.Trace().SetEnabled(false);
        const HidNode& node = mouse.Node();
        const std::string path =
            HidPath::Make(node.devicePath, node.vendorId, node.productId, node.interfaceNumber, 4);
        ASSERT_TRUE(channel.Cable().Open(path, true, true, true, false));
        channel.SetMode(kChannelCable);
        channel.SetOpen(true);
        sim.SetSpontaneousInput(SimProductKind::Mouse, 1000);
    }

    // Until the channel's file has no room left: the host was busy elsewhere.
    bool WaitForFullQueue()
    {
        const auto dropped = mouse.DroppedInputReports();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (mouse.DroppedInputReports() == dropped) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
};

TEST_F(ChannelUnderSpontaneousInput, ExchangesSucceedWithoutTimeOut)
{
    CommandSet commands(channel);
    constexpr int kExchanges = 300;
    uint8_t block[24];
    for (int i = 0; i < kExchanges; ++i) {
        if (i % 10 == 0) {
            ASSERT_TRUE(WaitForFullQueue());
        }
        const auto base = static_cast<uint16_t>((i % 8) * 128);
        ASSERT_EQ(commands.CMD_READ_PARAMS(block, sizeof block, base), kResultOk) << "exchange " << i;
        EXPECT_EQ(block[0], sim.Memory(SimProductKind::Mouse).At(SimRegion::Params, base)) << "exchange " << i;
    }
    EXPECT_EQ(mouse.Violations().Total(), 0u) << mouse.Violations().Describe();
}

} // namespace
