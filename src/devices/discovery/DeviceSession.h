#pragma once

#include "devices/discovery/HeadlessSelectorItem.h"
#include "devices/discovery/LightingSession.h"
#include "devices/discovery/QtTimerDriver.h"
#include "devices/discovery/SelectorTimerSchedule.h"
#include "devices/events/DeviceWorker.h"
#include "devices/events/NotificationReaderSet.h"
#include "devices/events/NotificationSink.h"
#include "devices/models/DeviceModelFactory.h"
#include "devices/models/DevicePageObserver.h"
#include "devices/models/PageState.h"

#include <QObject>

#include <atomic>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class CVarnokUSBDevice;
class DeviceSessionObserver;
class DeviceManagerListener;
class HidBackend;

// One product model's session as the device manager keeps it: the model, the
// worker that runs all its device work in order (the selector item's timer
// schedule, attach and detach, and what the UI queues), its selector item and
// its event readers.
//
// The session lives on its owner's thread (the UI thread), which only queues
// work (Run) and receives the model's state and events: the model reports to
// the session on the worker (DevicePageObserver), and the session hands each
// report to its observers (the page's view and editors) in one queued call.
// The model belongs to the worker: the owner reads only its identity (kind,
// folders, counts, set before the worker starts) and the thread-safe LED
// colour list.
class DeviceSession : public NotificationSink, public DevicePageObserver {
public:
    using Operation = std::function<void(CVarnokUSBDevice&)>;

    DeviceSession(DeviceModel model, HidBackend& backend, SelectorItemHost& host, int deviceIndex,
               DeviceManagerListener* listener);
    ~DeviceSession() override;
    DeviceSession(const DeviceSession&) = delete;
    DeviceSession& operator=(const DeviceSession&) = delete;

    // The model. Its operations run on the worker (Run); other threads read
    // only what does not change once the page is made.
    CVarnokUSBDevice& Model() { return *m_model; }
    HeadlessSelectorItem& Item() { return m_item; }
    NotificationReaderSet& Readers() { return *m_readers; }
    int DeviceIndex() const { return m_deviceIndex; }
    DeviceWorker& Worker() { return m_worker; }
    // The schedule and its timers: on the worker only.
    SelectorTimerSchedule& Schedule() { return *m_schedule; }
    TimerDriver& Timers() { return *m_timers; }

    // Queues op for the worker, after everything queued before; then, on the
    // owner's thread, the page state op left (when nothing else is queued)
    // and done. Lighting changes handed over later go after it. Owner's
    // thread only.
    void Run(Operation op, std::function<void()> done = {});
    // Every lighting change of this product goes through it (any thread).
    LightingSession& Lighting() { return m_lighting; }
    // Queues op for the worker without showing the page busy or telling it
    // the state after (settings the page already shows: window activity,
    // light control, the function page).
    void Tell(Operation op);
    // As Run, with op's result handed to done.
    template <class Result>
    void RunFor(std::function<Result(CVarnokUSBDevice&)> op, std::function<void(Result)> done)
    {
        auto result = std::make_shared<Result>();
        Run([op = std::move(op), result](CVarnokUSBDevice& model) { *result = op(model); },
            [done = std::move(done), result] {
                if (done)
                    done(*result);
            });
    }
    // Arms a timer of the schedule, after the work queued so far.
    void ArmTimer(int id, int ms);
    // The state the model last published (owner's thread).
    const PageState& State() const { return m_state; }
    // Whether work queued by Run (or the first exchange) is still running.
    bool Busy() const { return m_queued > 0 || m_connecting; }
    // How many first exchanges (connect sequences) have ended (owner's thread).
    int ConnectsDone() const { return m_connectsDone; }
    // Waits until the worker has run what was queued before the call; for
    // callers that are not a UI (command line, tests). False after `limit`.
    bool WaitIdle(std::chrono::milliseconds limit = std::chrono::milliseconds(5000));

    // Whether the window that shows this page is on screen, and whether the
    // page is the one on view in it: only a page on screen animates its
    // preview, runs its paint timer and is painted (owner's thread).
    void SetWindowShown(bool shown);
    void SetOnView(bool onView);
    bool OnScreen() const { return m_windowShown && m_onView; }

    // Stops the readers, closes the channels, lets the worker finish what is
    // queued (quickly: nothing waits for a closed channel) and ends it.
    void Shutdown();

    // NotificationSink (reader threads).
    void ArmRefresh(int ms) override;
    void ReactiveTrigger() override;
    void DeviceCode(uint16_t code) override;
    void CodeReceived(uint16_t code) override;

    // Who shows this session (owner's thread), told in the order added.
    // With a lifetime object, the observer goes when that object is
    // destroyed; the others stay until removed or cleared (before they go).
    void AddObserver(DeviceSessionObserver* observer, QObject* lifetime = nullptr);
    void RemoveObserver(DeviceSessionObserver* observer);
    void ClearObservers() { m_observers.clear(); }

    // DevicePageObserver (the model's calls, on the worker).
    void RefreshPage(CVarnokUSBDevice& device) override;
    void ShowMessage(const std::string& textKey, std::optional<int> number) override;
    void LightingEditorState(const LightInfoRecord& lightInfo) override;
    void PaintLights(CVarnokUSBDevice& device) override;
    void SelectFunctionTabs(int functionSwitch, int keyFunctionSwitch) override;
    void PowerRecord(const std::array<uint8_t, 6>& record, int batteryLevel) override;
    void DeviceCode(int code) override;
    void ProfileNumber(int profile) override;
    void AudioValue(const std::string& name, double value) override;
    void EnableKeyButton(int logicalKey, bool enabled) override;

private:
    class Scheduled;
    class ItemHost;

    // Runs fn on the owner's thread (dropped once the page is gone).
    void ToOwner(std::function<void()> fn);
    // Runs fn with each observer on the owner's thread.
    void ToObservers(std::function<void(DeviceSessionObserver&)> fn);
    // Calls fn with each observer now (owner's thread).
    void Notify(const std::function<void(DeviceSessionObserver&)>& fn);
    // Queues fn for the worker; the page is told the state after it when one is due.
    void Post(std::function<void()> fn);
    // Takes the model's state and hands it to the owner (worker).
    void Publish();
    // Publishes when the model changed and nothing is queued behind (worker).
    void PublishIfDue();
    void SetConnecting(bool connecting);
    // Run without sealing the lighting session; from another thread the
    // operation is posted at once and done goes to the owner after. Without
    // tellPage the page is not told the state after op (LED colours only).
    void RunOperation(Operation op, std::function<void()> done, bool tellPage = true);
    void BusyChanged(bool wasBusy);
    // Tells the model and the schedule whether the page is on screen.
    void OnScreenChanged();
    // After work on the worker: the painting and the preview look again at
    // what the work may have changed (light control, effect, hold).
    void AfterWork();

    int m_deviceIndex;
    DeviceManagerListener* m_listener;
    std::function<void(int)> m_onCode;
    std::vector<DeviceSessionObserver*> m_observers;
    QObject m_owner;  // queued calls to the owner's thread go through it
    PageState m_state;
    int m_queued = 0;
    bool m_connecting = false;
    int m_connectsDone = 0;
    bool m_inOperation = false;  // worker: an operation of Run is running
    bool m_publishDue = false;   // worker: the model changed since the last publish
    bool m_windowShown = true;
    bool m_onView = true;
    std::atomic<bool> m_onScreen{true};           // OnScreen, for the worker
    std::chrono::steady_clock::time_point m_painted;  // worker: the last paint handed to the GUI
    std::unique_ptr<CVarnokUSBDevice> m_model;
    std::unique_ptr<ItemHost> m_itemHost;
    HeadlessSelectorItem m_item;
    // Made for the worker's thread; they go there when it ends.
    QtTimerDriver* m_timers = nullptr;
    std::unique_ptr<Scheduled> m_scheduled;
    std::unique_ptr<SelectorTimerSchedule> m_schedule;
    std::unique_ptr<NotificationReaderSet> m_readers;
    LightingSession m_lighting;
    // Last: its thread ends before anything it runs goes.
    DeviceWorker m_worker;
};
