/*
 * Helpers for device discovery tests: a capture of debug output, one shared Qt application with
 * event pumping, and a recording device model and listener. RecordingFactory builds RecordingModel
 * instances whose connect, refresh and power calls are counted instead of carried out. Link status
 * is still asked of the emulated product through the model's channel. RecordingListener appends
 * each manager notification to a vector, in arrival order, for later checks.
 */
#pragma once

#include "devices/discovery/DeviceManagerListener.h"
#include "devices/models/DeviceModelFactory.h"
#include "devices/models/VarnokUSBDevice.h"
#include "hid/CommandSet.h"
#include "platform/DebugLog.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The debug texts written while it lives.
class DebugCapture {
public:
    DebugCapture()
    {
        // Each text is appended under the mutex, so Count and Lines can run while debug text is
        // being written.
        SetDebugSink([this](std::string_view text) {
            std::lock_guard lock(m_mutex);
            m_lines.emplace_back(text);
        });
    }
    // Resets the sink to an empty function, so nothing is written into the capture after it is
    // destroyed.
    ~DebugCapture() { SetDebugSink({}); }

    // Counts stored lines that equal the given line exactly, not lines that contain it.
    int Count(const std::string& line) const
    {
        std::lock_guard lock(m_mutex);
        return static_cast<int>(std::count(m_lines.begin(), m_lines.end(), line));
    }
    std::vector<std::string> Lines() const
    {
        std::lock_guard lock(m_mutex);
        // Returns a copy taken while holding the lock.
        return m_lines;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

// Builds one QCoreApplication for the test process on first use. The argument count and array are
// static because Qt requires them to outlive the application.
inline QCoreApplication& TestApp()
{
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Runs the event loop until pred holds or the limit passes.
inline bool PumpUntil(const std::function<bool()>& pred, int limitMs = 5000)
{
    // Makes sure the application exists before any events are processed.
    TestApp();
    QElapsedTimer clock;
    clock.start();
    while (!pred()) {
        if (clock.elapsed() > limitMs)
            return false;
        // Each pass processes events for at most 10 ms, so the predicate and the time limit are
        // checked often.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

inline void PumpFor(int ms)
{
    // A predicate that never holds keeps the loop running for the whole period.
    PumpUntil([] { return false; }, ms);
}

// A model that counts what the schedule and the readers ask of it and asks
// the product whether the link is up.
class RecordingModel : public CVarnokUSBDevice {
public:
    using CVarnokUSBDevice::CVarnokUSBDevice;

    void Connect() override { ++connects; }
    void RefreshFromDevice() override { ++refreshes; }
    void QueryPower() override { ++powerQueries; }
    // This call is not counted. It sends the link status command through channel A to the emulated
    // product.
    bool IsLinkUp() override { return CommandSet(ChannelA()).CMD_LINK_STATUS(); }
    void NoteReaderCode(int code) override { lastReaderCode.store(code); }

    // The counters are atomic, so they can be updated from another thread while the test reads
    // them.
    std::atomic<int> connects{0};
    std::atomic<int> refreshes{0};
    std::atomic<int> powerQueries{0};
    std::atomic<int> lastReaderCode{0};
    std::mutex codesMutex;
    // Guarded by codesMutex and filled by the code callback that RecordingFactory attaches.
    std::vector<int> codes;
};

inline DeviceModelFactory RecordingFactory()
{
    return [](DeviceKind kind, HidBackend& backend) {
        auto model = std::make_unique<RecordingModel>(backend, kind);
        // The callback keeps this raw pointer, which is valid as long as the DeviceModel owns the
        // model.
        RecordingModel* raw = model.get();
        return DeviceModel{std::move(model), [raw](int code) {
                               std::lock_guard lock(raw->codesMutex);
                               raw->codes.push_back(code);
                           }};
    };
}

struct RecordingListener : DeviceManagerListener {
    void InstanceNotification() override { ++instances; }
    void DeviceArrived(size_t slot, const DeviceSlot&) override { arrived.push_back(slot); }
    void DeviceRemoved(size_t slot, const DeviceSlot&) override { removed.push_back(slot); }
    void Reachability(int device, bool reachable) override { reach.emplace_back(device, reachable); }
    void NoDeviceLink(bool shown) override { noDeviceLink.push_back(shown); }
    void DeviceCode(int device, uint16_t code) override { codes.emplace_back(device, code); }

    int instances = 0;
    std::vector<size_t> arrived;
    std::vector<size_t> removed;
    std::vector<std::pair<int, bool>> reach;
    std::vector<bool> noDeviceLink;
    std::vector<std::pair<int, uint16_t>> codes;
};
