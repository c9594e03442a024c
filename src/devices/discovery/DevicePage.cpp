/*
 * Binds one product model to its selector item, a timer schedule running on a Qt timer driver, and
 * a set of notification readers. It passes the model's page callbacks on to an optional GUI
 * observer. Reader threads and the model may call in from other threads. ToGui and Post queue that
 * work onto the thread of m_timers, while calls already on that thread run at once. Shutdown, also
 * run by the destructor, stops the readers and timers and then detaches the page from the model.
 */
#include "devices/discovery/DevicePage.h"

#include "devices/discovery/DeviceManagerListener.h"
#include "devices/models/VarnokUSBDevice.h"

#include <QMetaObject>
#include <QThread>

DevicePage::DevicePage(DeviceModel model, HidBackend& backend, SelectorItemHost& host, int deviceIndex,
                       DeviceManagerListener* listener)
    : m_deviceIndex(deviceIndex),
      m_listener(listener),
      m_onCode(std::move(model.onCode)),
      m_model(std::move(model.device)),
      m_item(deviceIndex, host)
{
    // These are built in the body, after m_model, m_timers and m_item exist, because both take
    // references to them. The readers get *this as the sink they report to.
    m_schedule = std::make_unique<SelectorTimerSchedule>(m_timers, *m_model, m_item);
    m_readers = std::make_unique<NotificationReaderSet>(backend, m_model->Kind(), *this);
    // The page registers as observer last, once everything the model's callbacks reach has been
    // built.
    m_model->SetPageObserver(this);
}

DevicePage::~DevicePage() { Shutdown(); }

void DevicePage::SetWindowShown(bool shown)
{
    m_model->SetWindowShown(shown);
    m_schedule->SetWindowShown(shown);
}

void DevicePage::Shutdown()
{
    // Readers are closed first so that no reader thread calls into the page while the timers are
    // being killed.
    if (m_readers)
        m_readers->CloseAll();
    if (m_schedule)
        m_schedule->KillAll();
    m_model->SetPageObserver(nullptr);
}

void DevicePage::Post(std::function<void()> fn)
{
    // The call is queued even when the caller is already on that thread, so fn always runs later
    // from the event loop.
    QMetaObject::invokeMethod(&m_timers, std::move(fn), Qt::QueuedConnection);
}

void DevicePage::ArmRefresh(int ms)
{
    // Reader threads call this, so the timer is armed on the timer driver's thread rather than the
    // caller's.
    Post([this, ms] { m_schedule->Arm(SelectorTimerSchedule::kRefresh, ms); });
}

void DevicePage::ReactiveTrigger()
{
    // This runs directly on the reader's thread, and only when the model has a preview.
    if (LightingPreview* preview = m_model->Preview())
        preview->TriggerReactive();
}

void DevicePage::DeviceCode(uint16_t code)
{
    // m_onCode is called directly on the reader's thread; nothing is queued.
    if (m_onCode)
        m_onCode(code);
}

void DevicePage::CodeReceived(uint16_t code)
{
    // The model records the code on the calling thread, while the listener hears it later on the
    // timers' thread.
    m_model->NoteReaderCode(code);
    if (m_listener)
        Post([this, code] { m_listener->DeviceCode(m_deviceIndex, code); });
}

void DevicePage::ToGui(std::function<void(DevicePageObserver&)> fn)
{
    // On the timers' thread the observer is called immediately, and skipped when none is set.
    if (QThread::currentThread() == m_timers.thread()) {
        if (m_gui)
            fn(*m_gui);
        return;
    }
    // The observer is looked up when the call runs: it may have gone meanwhile.
    Post([this, fn = std::move(fn)] {
        if (m_gui)
            fn(*m_gui);
    });
}

void DevicePage::RefreshPage(CVarnokUSBDevice& /*device*/)
{
    ToGui([this](DevicePageObserver& gui) { gui.RefreshPage(*m_model); });
}

void DevicePage::ShowMessage(const std::string& textKey, std::optional<int> number)
{
    ToGui([textKey, number](DevicePageObserver& gui) { gui.ShowMessage(textKey, number); });
}

void DevicePage::LightingEditorState(const LightInfoRecord& lightInfo)
{
    ToGui([lightInfo](DevicePageObserver& gui) { gui.LightingEditorState(lightInfo); });
}

void DevicePage::PaintLights(CVarnokUSBDevice& /*device*/)
{
    ToGui([this](DevicePageObserver& gui) { gui.PaintLights(*m_model); });
}

void DevicePage::SelectFunctionTabs(int functionSwitch, int keyFunctionSwitch)
{
    ToGui([=](DevicePageObserver& gui) { gui.SelectFunctionTabs(functionSwitch, keyFunctionSwitch); });
}

void DevicePage::PowerRecord(const std::array<uint8_t, 6>& record, int batteryLevel)
{
    ToGui([record, batteryLevel](DevicePageObserver& gui) { gui.PowerRecord(record, batteryLevel); });
    // Unlike the GUI observer, the listener is called directly on whichever thread the model used.
    if (m_listener)
        m_listener->PowerRecord(m_deviceIndex, record, batteryLevel);
}

void DevicePage::DeviceCode(int code)
{
    ToGui([code](DevicePageObserver& gui) { gui.DeviceCode(code); });
}

void DevicePage::ProfileNumber(int profile)
{
    ToGui([profile](DevicePageObserver& gui) { gui.ProfileNumber(profile); });
}

void DevicePage::AudioValue(const std::string& name, double value)
{
    ToGui([name, value](DevicePageObserver& gui) { gui.AudioValue(name, value); });
}

void DevicePage::KeySelected(int keyIndex)
{
    ToGui([keyIndex](DevicePageObserver& gui) { gui.KeySelected(keyIndex); });
}

void DevicePage::EnableKeyButton(int logicalKey, bool enabled)
{
    ToGui([=](DevicePageObserver& gui) { gui.EnableKeyButton(logicalKey, enabled); });
}
