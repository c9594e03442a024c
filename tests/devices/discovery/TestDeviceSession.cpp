#include "devices/DiscoveryTestSupport.h"

#include "devices/discovery/DeviceManager.h"
#include "devices/discovery/DeviceSession.h"
#include "devices/lighting/KeyboardLightingPreview.h"
#include "devices/models/DefaultDeviceModelFactory.h"
#include "hid/ReportFrame.h"
#include "sim/SimHidBackend.h"
#include "sim/SimProduct.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <thread>

namespace {

constexpr int kKeyboard = 1;

// Where a lighting change comes from: the page's own thread (the editor,
// the session bus) or a thread of its own (the SDK server, game events).
struct ChangeSource {
    const char* name;
    bool ownThread;
};

void PrintTo(const ChangeSource& source, std::ostream* out) { *out << source.name; }

class SessionWorkTest : public ::testing::TestWithParam<ChangeSource> {
protected:
    SessionWorkTest()
    {
        TestApp();
        manager.PreCreatePages();
        // In the tray: nothing is painted for the window, the keyboard's
        // lights are fed only while its effect needs the host.
        manager.SetWindowShown(false);
        manager.ScanNow();
    }
    ~SessionWorkTest() override { manager.StopDiscovery(); }

    DeviceSession& Keyboard() { return *manager.Page(kKeyboard); }
    int LightFrames()
    {
        int count = 0;
        for (const auto& entry : sim.Product(SimProductKind::Keyboard).Trace().Entries(SimDirection::HostToDevice))
            if (entry.bytes[ReportFrame::kCommandOffset] == kCmdLightFrame)
                ++count;
        return count;
    }
    void From(const ChangeSource& source, const std::function<void()>& fn)
    {
        if (!source.ownThread) {
            fn();
            return;
        }
        std::thread other(fn);
        other.join();
    }

    TempFolder data;
    SimHidBackend sim{{SimProductKind::Keyboard}};
    CDeviceManager manager{sim, [this](DeviceKind kind, HidBackend& backend) {
                               DeviceModel model = DefaultDeviceModelFactory::Create(kind, backend);
                               model.device->SetDataFolders(CDataFolders(data.Path().string()));
                               return model;
                           }};
};

// An effect the host draws (the colour stream) starts the keyboard's light
// frames at once, wherever the change came from: the work that set it also
// paces the painting again, and nothing else needs to come after it.
TEST_P(SessionWorkTest, AnEffectTheHostDrawsIsFedWithoutFurtherWork)
{
    ASSERT_TRUE(PumpUntil([&] { return Keyboard().ConnectsDone() > 0 && !Keyboard().Busy(); }));
    ASSERT_TRUE(Keyboard().WaitIdle());
    PumpFor(300);  // the paint timer of the connect has run out: nothing is fed
    sim.Product(SimProductKind::Keyboard).Trace().Clear();
    PumpFor(200);
    ASSERT_EQ(LightFrames(), 0);

    From(GetParam(), [&] {
        Keyboard().Lighting().Show(
            [](LightInfoRecord& record) { record.selectItem = KeyboardLightingPreview::kStreamEffect; }, false);
    });
    ASSERT_TRUE(PumpUntil([&] { return Keyboard().Lighting().Idle(); }));
    EXPECT_TRUE(PumpUntil([&] { return LightFrames() > 0; }, 2000)) << "no light frame reached the keyboard";
}

INSTANTIATE_TEST_SUITE_P(Sources, SessionWorkTest,
                         ::testing::Values(ChangeSource{"PagesThread", false}, ChangeSource{"OtherThread", true}),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
