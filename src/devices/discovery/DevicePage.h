#pragma once

#include "devices/discovery/HeadlessSelectorItem.h"
#include "devices/discovery/QtTimerDriver.h"
#include "devices/discovery/SelectorTimerSchedule.h"
#include "devices/events/NotificationReaderSet.h"
#include "devices/events/NotificationSink.h"
#include "devices/models/DeviceModelFactory.h"
#include "devices/models/DevicePageObserver.h"

#include <functional>
#include <memory>

class CVarnokUSBDevice;
class DeviceManagerListener;
class HidBackend;

// One product model's page as the device manager keeps it: the model, its
// selector item with the timer schedule that drives it, and its event
// readers. Lives on the owner's thread; what the readers report is queued
// there.
class DevicePage : public NotificationSink, public DevicePageObserver {
public:
    DevicePage(DeviceModel model, HidBackend& backend, SelectorItemHost& host, int deviceIndex,
               DeviceManagerListener* listener);
    ~DevicePage() override;
    DevicePage(const DevicePage&) = delete;
    DevicePage& operator=(const DevicePage&) = delete;

    CVarnokUSBDevice& Model() { return *m_model; }
    HeadlessSelectorItem& Item() { return m_item; }
    SelectorTimerSchedule& Schedule() { return *m_schedule; }
    NotificationReaderSet& Readers() { return *m_readers; }
    TimerDriver& Timers() { return m_timers; }
    int DeviceIndex() const { return m_deviceIndex; }

    // Whether the window that shows this page is on screen: the model's
    // preview and the painting timer follow it.
    void SetWindowShown(bool shown);

    // Stops the timers and the readers (before the model goes).
    void Shutdown();

    // NotificationSink (reader threads).
    void ArmRefresh(int ms) override;
    void ReactiveTrigger() override;
    void DeviceCode(uint16_t code) override;
    void CodeReceived(uint16_t code) override;

    // The page's widgets: every model call is handed on, on the owner's
    // thread (calls from other threads are queued there). Null: none.
    void SetGuiObserver(DevicePageObserver* observer) { m_gui = observer; }
    DevicePageObserver* GuiObserver() const { return m_gui; }

    // DevicePageObserver (the model's calls).
    void RefreshPage(CVarnokUSBDevice& device) override;
    void ShowMessage(const std::string& textKey, std::optional<int> number) override;
    void LightingEditorState(const LightInfoRecord& lightInfo) override;
    void PaintLights(CVarnokUSBDevice& device) override;
    void SelectFunctionTabs(int functionSwitch, int keyFunctionSwitch) override;
    void PowerRecord(const std::array<uint8_t, 6>& record, int batteryLevel) override;
    void DeviceCode(int code) override;
    void ProfileNumber(int profile) override;
    void AudioValue(const std::string& name, double value) override;
    void KeySelected(int keyIndex) override;
    void EnableKeyButton(int logicalKey, bool enabled) override;

private:
    // Runs fn on the owner's thread (dropped once the page is gone).
    void Post(std::function<void()> fn);
    // Runs fn with the GUI observer: at once on the owner's thread, queued from another.
    void ToGui(std::function<void(DevicePageObserver&)> fn);

    int m_deviceIndex;
    DeviceManagerListener* m_listener;
    std::function<void(int)> m_onCode;
    DevicePageObserver* m_gui = nullptr;
    std::unique_ptr<CVarnokUSBDevice> m_model;
    QtTimerDriver m_timers;
    HeadlessSelectorItem m_item;
    std::unique_ptr<SelectorTimerSchedule> m_schedule;
    // Last: the readers stop before anything they call goes.
    std::unique_ptr<NotificationReaderSet> m_readers;
};
