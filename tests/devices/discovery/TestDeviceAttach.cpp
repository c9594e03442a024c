/*
 * Checks that detaching a command channel while a write is blocked in the backend closes the
 * channel without holding its exchange lock. HeldOutput forwards everything to an emulated headset
 * but parks SetOutputReport until Release is called or ten seconds pass. The write runs on one
 * thread and Detach on another, while the test thread probes the lock.
 */
#include "devices/discovery/DeviceAttach.h"
#include "hid/CommandChannel.h"
#include "sim/SimHidBackend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

bool PollUntil(const std::function<bool()>& pred, std::chrono::milliseconds limit = std::chrono::seconds(5))
{
    // Polls every millisecond against a steady clock, and returns false once the limit passes
    // without the predicate holding.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The emulated headset, whose output reports stay in the kernel until the
// test lets them go, as a USB transfer the device does not take.
class HeldOutput : public HidBackend {
public:
    std::vector<HidNode> ListNodes() override { return sim.ListNodes(); }
    std::optional<HidNode> QueryNode(const std::string& path) override { return sim.QueryNode(path); }
    UniqueFd OpenNode(const std::string& path, bool read, bool write) override
    {
        return sim.OpenNode(path, read, write);
    }
    bool SetOutputReport(int fd, const uint8_t* report, size_t length) override
    {
        std::unique_lock lock(mutex);
        // Marks the write as held, then waits for Release or ten seconds, whichever comes first.
        // After that the report is passed on to the emulation either way.
        held = true;
        released.wait_for(lock, std::chrono::seconds(10), [this] { return release; });
        return sim.SetOutputReport(fd, report, length);
    }
    void Release()
    {
        std::lock_guard lock(mutex);
        release = true;
        // Wakes every write that is parked waiting.
        released.notify_all();
    }
    bool Held()
    {
        std::lock_guard lock(mutex);
        return held;
    }

    SimHidBackend sim{{SimProductKind::Headset}};

private:
    std::mutex mutex;
    std::condition_variable released;
    bool held = false;
    bool release = false;
};

TEST(DeviceAttachTest, DetachLeavesTheExchangeLockFreeWhileAWriteIsHeldInTheKernel)
{
    constexpr size_t kHeadsetCommand = 10;
    HeldOutput backend;
    CommandChannel channel(backend);
    const DeviceSlotList slots = DeviceAttach::Scan(backend);
    ASSERT_TRUE(slots[kHeadsetCommand].connected);
    ASSERT_TRUE(DeviceAttach::Attach(channel, slots[kHeadsetCommand]));

    std::thread writer([&channel] {
        // Sends a zeroed report of the cable's output length. It runs on its own thread because
        // the call blocks until Release.
        std::vector<uint8_t> report(channel.Cable().OutputReportLength(), 0);
        channel.Cable().SetOutputReport(report.data(), report.size());
    });
    // Waits until the write is parked in the backend before starting the detach.
    ASSERT_TRUE(PollUntil([&] { return backend.Held(); }));
    std::atomic<bool> detached{false};
    std::thread detacher([&] {
        DeviceAttach::Detach(channel);
        detached = true;
    });
    // The channel reports itself closed while Detach is still running.
    ASSERT_TRUE(PollUntil([&] { return !channel.IsOpen(); }));
    // Detach waits for the write to end, but other threads' exchanges are not held up meanwhile.
    const bool lockFree = PollUntil(
        [&] {
            // Uses try_lock so the probe itself never blocks. Success means no thread holds the
            // lock during the held write.
            if (!channel.ExchangeLock().try_lock())
                return false;
            channel.ExchangeLock().unlock();
            return true;
        },
        std::chrono::seconds(1));
    // Detach is still waiting here for the held write to end.
    EXPECT_FALSE(detached);
    // Releasing lets the write finish, after which Detach returns and both threads can be joined.
    backend.Release();
    writer.join();
    detacher.join();
    EXPECT_TRUE(lockFree);
    EXPECT_FALSE(channel.Cable().IsOpen());
}

} // namespace
