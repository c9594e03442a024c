#include "EditorFixture.h"

#include "devices/models/VarnokMouseDevice.h"
#include "editors/DeviceProfileUI.h"
#include "editors/common/PageEditor.h"
#include "editors/profile/ProfileBarEditor.h"
#include "platform/DebugLog.h"
#include "profiles/MacroStore.h"
#include "sim/SimFaultPlan.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QStackedWidget>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <mutex>
#include <set>

namespace {

// The threads the device commands were sent from ("命令" lines of the debug output).
class CommandThreads {
public:
    CommandThreads()
    {
        SetDebugSink([this](std::string_view text) {
            if (text.rfind("命令", 0) != 0)
                return;
            std::lock_guard lock(m_mutex);
            m_threads.insert(QThread::currentThread());
            ++m_commands;
        });
    }
    ~CommandThreads() { SetDebugSink({}); }
    bool SentFrom(QThread* thread) const
    {
        std::lock_guard lock(m_mutex);
        return m_threads.count(thread) != 0;
    }
    int Commands() const
    {
        std::lock_guard lock(m_mutex);
        return m_commands;
    }

private:
    mutable std::mutex m_mutex;
    std::set<QThread*> m_threads;
    int m_commands = 0;
};

// A 10 ms timer on the UI thread and the longest gap between its beats.
class Heartbeat {
public:
    Heartbeat()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_last.isValid())
                m_longest = std::max(m_longest, m_last.restart());
            else
                m_last.start();
        });
        m_timer.start(kBeatMs);
    }
    qint64 LongestGapMs() const { return m_longest; }
    static constexpr int kBeatMs = 10;

private:
    QTimer m_timer;
    QElapsedTimer m_last;
    qint64 m_longest = 0;
};

// Profile blocks (configuration writes at address 0) in the order they reached the product.
std::vector<SimReport> ProfileBlocks(SimProduct& product)
{
    std::vector<SimReport> blocks;
    for (const SimTraceEntry& entry : product.Trace().Entries(SimDirection::HostToDevice)) {
        const auto& b = entry.bytes;
        const int address = b[SimFrameFormat::kAddressAt] | (b[SimFrameFormat::kAddressAt + 1] << 8);
        if (b[SimFrameFormat::kCommandAt] == static_cast<uint8_t>(SimCommand::WriteParams) && address == 0)
            blocks.push_back(b);
    }
    return blocks;
}

// The mouse's profile block as the product keeps it: polling stage, and stage 0's DPI step.
struct MouseBlock {
    int polling;
    int dpi0;
};
MouseBlock StoredMouseBlock(SimProduct& product)
{
    SimMemory& memory = product.Memory();
    return {memory.At(SimRegion::Params, 11),
            memory.At(SimRegion::Params, 16) | (memory.At(SimRegion::Params, 17) << 8)};
}

using EditorFoundation = EditorFixture;

struct PageCase {
    int device;
    SimProductKind product;
    const char* name;
    friend void PrintTo(const PageCase& c, std::ostream* out) { *out << c.name; }
};

class EditorTables : public EditorFixture, public ::testing::WithParamInterface<PageCase> {};

TEST_P(EditorTables, EveryEditorsTableIsCompleteInThePageThatHostsIt)
{
    ASSERT_NO_FATAL_FAILURE(Open(GetParam().device, GetParam().product));
    ASSERT_FALSE(View().Editors().empty());
    for (const QPointer<PageEditor>& editor : View().Editors()) {
        ASSERT_TRUE(editor);
        EXPECT_FALSE(editor->Binder().Names().isEmpty()) << editor->objectName().toStdString();
        EXPECT_TRUE(editor->Binder().Missing().isEmpty())
            << editor->objectName().toStdString() << ": " << editor->Binder().Missing().join(u", ").toStdString();
    }
    ASSERT_TRUE(View().Binder());
    EXPECT_TRUE(View().Binder()->Missing().isEmpty()) << View().Binder()->Missing().join(u", ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Pages, EditorTables,
                         ::testing::Values(PageCase{EditorFixture::kMouse, SimProductKind::Mouse, "Mouse"},
                                           PageCase{EditorFixture::kKeyboard, SimProductKind::Keyboard, "Keyboard"},
                                           PageCase{EditorFixture::kMousePad, SimProductKind::MousePad, "MousePad"},
                                           PageCase{EditorFixture::kHeadset, SimProductKind::Headset, "Headset"}),
                         [](const ::testing::TestParamInfo<PageCase>& param) { return std::string(param.param.name); });

TEST_F(EditorFoundation, AProfileChosenOnASlowReceiverLeavesTheWindowFree)
{
    ASSERT_NO_FATAL_FAILURE(Open(kMouse, SimProductKind::MouseReceiver));
    Click("profile_fun_spread_btn");
    Click("device_add_btn");
    auto* combo = Find<QComboBox>("device_profile_combo");
    ASSERT_TRUE(combo);
    GD_WAIT_TRUE(combo->count() == 2);
    Settle();

    // Every reply of the product comes 100 ms after its command, its answer to
    // the profile block 600 ms after.
    constexpr uint32_t kLatencyMs = 600;
    Product().Faults().Arm(SimFault{SimFaultKind::Delay, 0, 100, 0});
    Product().Faults().Add(
        SimFault{SimFaultKind::Delay, 0, kLatencyMs, static_cast<uint8_t>(SimCommand::WriteParams)});
    Product().Trace().Clear();
    CommandThreads threads;
    Heartbeat heartbeat;
    // The new profile is the chosen one: back to the first.
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Up);
    GD_WAIT_TRUE(Page().Busy());
    GD_WAIT_TRUE(!Page().Busy() && !ProfileBlocks(Product()).empty());

    EXPECT_EQ(Page().State().selectedProfile, 0);
    // Many exchanges, none of them on the UI thread, which never waited as
    // long as one reply takes (the benchmark measures the stalls themselves).
    EXPECT_GT(threads.Commands(), 5);
    EXPECT_FALSE(threads.SentFrom(QThread::currentThread()));
    EXPECT_LT(heartbeat.LongestGapMs(), static_cast<qint64>(kLatencyMs)) << heartbeat.LongestGapMs();
}

TEST_F(EditorFoundation, TwoEditsQueuedDuringAWriteReachTheDeviceInOrder)
{
    ASSERT_NO_FATAL_FAILURE(Open(kMouse, SimProductKind::Mouse));
    Product().Faults().Arm(SimFault{SimFaultKind::Delay, 0, 40, 0});
    Product().Trace().Clear();
    const MouseBlock before = StoredMouseBlock(Product());
    const int polling = before.polling == 2 ? 3 : 2;
    Page().Run([](CVarnokUSBDevice& model) { model.ApplySelectedProfile(); });
    // Queued while the write runs: a DPI step, then the polling rate.
    GD_WAIT_TRUE(!Product().Trace().Entries(SimDirection::HostToDevice).empty());
    Page().Run([](CVarnokUSBDevice& model) { static_cast<CVarnokMouseDevice&>(model).SetDpiStageValue(0, 77); });
    Page().Run([polling](CVarnokUSBDevice& model) { static_cast<CVarnokMouseDevice&>(model).SetPollingStage(polling); });
    EXPECT_TRUE(Page().Busy());
    Settle();

    const auto blocks = ProfileBlocks(Product());
    ASSERT_GE(blocks.size(), 3u);
    // The last two blocks: the DPI step alone, then both.
    const auto dpi0 = [](const SimReport& b) {
        return b[SimFrameFormat::kDataAt + 16] | (b[SimFrameFormat::kDataAt + 17] << 8);
    };
    const auto& dpiEdit = blocks[blocks.size() - 2];
    const auto& pollingEdit = blocks.back();
    EXPECT_EQ(dpi0(dpiEdit), 77);
    EXPECT_EQ(dpiEdit[SimFrameFormat::kDataAt + 11], before.polling);
    EXPECT_EQ(dpi0(pollingEdit), 77);
    EXPECT_EQ(pollingEdit[SimFrameFormat::kDataAt + 11], polling);
    const MouseBlock after = StoredMouseBlock(Product());
    EXPECT_EQ(after.dpi0, 77);
    EXPECT_EQ(after.polling, polling);
    // The page shows what the model then holds.
    EXPECT_FALSE(Page().Busy());
}

TEST_F(EditorFoundation, UnplugDuringAQueuedWriteShowsTheFailureOnceAndLeavesNoWorkBehind)
{
    ASSERT_NO_FATAL_FAILURE(Open(kMouse, SimProductKind::Mouse));
    // A key plays a macro: writing the keys writes the macros first.
    CMacroStore macros;
    macros.SetFolder(Folders().GetDeviceDataFolder("mouse"));
    macros.LoadMacroList();
    ASSERT_FALSE(macros.AddMacro().empty());
    OnModel([](CVarnokUSBDevice& model) {
        ASSERT_TRUE(model.StoreKeyFunction(3, 0x70, 0, 0));
        model.SaveProfileData();
    });

    Product().Faults().Arm(SimFault{SimFaultKind::Delay, 0, 60, 0});
    Product().Trace().Clear();
    // Each message box shown takes an answer (and is recorded).
    for (int box = 0; box < 5; ++box)
        Dialogs::QueueMessageBoxAnswer(1);
    Page().Run([](CVarnokUSBDevice& model) { model.ApplySelectedProfile(); });
    for (int write = 0; write < 2; ++write)
        Page().Run([](CVarnokUSBDevice& model) { model.WriteKeysAndMacros(); });
    GD_WAIT_TRUE(Product().Trace().Entries(SimDirection::HostToDevice).size() >= 2);
    Sim().Unplug(SimProductKind::Mouse);
    Settle();

    int failures = 0;
    QStringList texts;
    for (const Dialogs::ShownMessage& message : Dialogs::TakeShownMessages()) {
        texts << message.text;
        if (message.text == QLatin1String("message_text_7"))
            ++failures;
    }
    EXPECT_EQ(failures, 1) << texts.join(u", ").toStdString();
    EXPECT_EQ(Page().Worker().Pending(), 0);
    EXPECT_FALSE(Page().Busy());
    EXPECT_FALSE(View().BusyShown());
}

TEST_F(EditorFoundation, TheLightingControlAndTheBusySignFollowThePage)
{
    ASSERT_NO_FATAL_FAILURE(Open(kMouse, SimProductKind::Mouse));
    Product().Faults().Arm(SimFault{SimFaultKind::Delay, 0, 100, 0});
    Page().Run([](CVarnokUSBDevice& model) { model.ApplySelectedProfile(); });
    // A write longer than the sign's delay shows it on the page; it goes when the write ends.
    GD_WAIT_TRUE(View().BusyShown());
    auto* spinner = View().Page()->findChild<QWidget*>(QStringLiteral("busy_spinner"));
    ASSERT_TRUE(spinner);
    GD_WAIT_TRUE(spinner->isVisible());
    Settle();
    EXPECT_FALSE(spinner->isVisible());
}

// The mouse's tip line speaks of the picture only on the tabs that use it.
TEST_F(EditorFoundation, TheMouseTipFitsTheTabOnView)
{
    ASSERT_NO_FATAL_FAILURE(Open(kMouse, SimProductKind::Mouse));
    auto* tips = Find<QStackedWidget>("device_tishi_info");
    ASSERT_TRUE(tips);
    struct Case {
        const char* tab;
        bool shown;
        int tip;
    };
    for (const Case& c : {Case{"key_Op_tab", true, 0}, Case{"macro_Op_tab", false, -1},
                          Case{"system_Op_tab", false, -1}, Case{"cursor_Op_tab", false, -1},
                          Case{"deng_Op_tab", true, 1}}) {
        SCOPED_TRACE(c.tab);
        ASSERT_NO_FATAL_FAILURE(Click(c.tab));
        GD_WAIT_TRUE(tips->isVisibleTo(Window()) == c.shown);
        if (c.shown) {
            EXPECT_EQ(tips->currentIndex(), c.tip);
        }
    }
}

} // namespace
