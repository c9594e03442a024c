/*
 * Runs one product model on its own worker thread. Observers, the busy count and the manager's
 * callbacks stay on the owner's thread, which is the thread of m_owner. Owner-side operations
 * enter through RunOperation: they are counted as busy, run on the worker, and then return to the
 * owner to be uncounted and to call done. The schedule's timers live on the worker too. After each
 * worker task the schedule is repaced, and when a page refresh is pending with nothing queued
 * behind, the model's page state is taken and delivered to observers on the owner's thread.
 */
#include "devices/discovery/DeviceSession.h"

#include "devices/discovery/DeviceAttach.h"
#include "devices/discovery/DeviceManagerListener.h"
#include "devices/discovery/DeviceSessionObserver.h"
#include "devices/models/VarnokUSBDevice.h"

#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <string>

// The model as the schedule drives it; the first exchange shows as busy.
class DeviceSession::Scheduled : public ScheduledDevice {
public:
    // Adapts the model to the schedule's interface, passing every call through except Connect,
    // which also reports connecting.
    explicit Scheduled(DeviceSession& page) : m_page(page) {}

    bool ChannelOpen() const override { return m_page.m_model->ChannelOpen(); }
    bool Wireless() const override { return m_page.m_model->Wireless(); }
    bool HasPowerIndicator() const override { return m_page.m_model->HasPowerIndicator(); }
    bool IsLinkUp() override { return m_page.m_model->IsLinkUp(); }
    void Connect() override
    {
        // SetConnecting queues both changes to the owner in order. Busy therefore covers the whole
        // connect even though Connect blocks the worker.
        m_page.SetConnecting(true);
        m_page.m_model->Connect();
        m_page.SetConnecting(false);
    }
    void PaintLights() override { m_page.m_model->PaintLights(); }
    bool LightsFeedDevice() const override { return m_page.m_model->LightsFeedDevice(); }
    void RefreshFromDevice() override { m_page.m_model->RefreshFromDevice(); }
    void QueryPower() override { m_page.m_model->QueryPower(); }

private:
    DeviceSession& m_page;
};

// The selector item's requests, made on the worker, reach the manager on the owner's thread.
class DeviceSession::ItemHost : public SelectorItemHost {
public:
    ItemHost(DeviceSession& page, SelectorItemHost& host) : m_page(page), m_host(host) {}

    void ItemShowRequested(int deviceIndex, bool shown) override
    {
        // The item calls from the worker, so the manager's handler is queued onto the owner's
        // thread.
        m_page.ToOwner([this, deviceIndex, shown] { m_host.ItemShowRequested(deviceIndex, shown); });
    }
    void ItemPresence(int deviceIndex, bool present) override
    {
        m_page.ToOwner([this, deviceIndex, present] { m_host.ItemPresence(deviceIndex, present); });
    }

private:
    DeviceSession& m_page;
    SelectorItemHost& m_host;
};

namespace {

// Somewhat under the page's frame of 40 ms, so that a paint timer at that
// pace is not halved by its jitter.
constexpr auto kGuiPaintGap = std::chrono::milliseconds(30);

std::string WorkerName(const CVarnokUSBDevice& model)
{
    // Thread names keep 15 characters: "gd-dev-" and the model folder.
    return "gd-dev-" + model.ModelFolder();
}

} // namespace

DeviceSession::DeviceSession(DeviceModel model, HidBackend& backend, SelectorItemHost& host, int deviceIndex,
                       DeviceManagerListener* listener)
    : m_deviceIndex(deviceIndex),
      m_listener(listener),
      m_onCode(std::move(model.onCode)),
      m_model(std::move(model.device)),
      m_itemHost(std::make_unique<ItemHost>(*this, host)),
      m_item(deviceIndex, *m_itemHost),
      m_lighting([this](Operation op, std::function<void()> done, bool tellPage) {
          RunOperation(std::move(op), std::move(done), tellPage);
      }),
      m_worker(WorkerName(*m_model))
{
    // The driver is moved to the worker thread so its timers fire there. It has no parent;
    // Shutdown deletes it.
    m_timers = new QtTimerDriver();
    m_timers->moveToThread(m_worker.Thread());
    m_scheduled = std::make_unique<Scheduled>(*this);
    // The schedule drives the Scheduled adapter rather than the model directly, so connects show
    // as busy.
    m_schedule = std::make_unique<SelectorTimerSchedule>(*m_timers, *m_scheduled, m_item);
    m_readers = std::make_unique<NotificationReaderSet>(backend, m_model->Kind(), *this);
    m_model->SetPageObserver(this);
}

DeviceSession::~DeviceSession() { Shutdown(); }

void DeviceSession::ToOwner(std::function<void()> fn)
{
    QMetaObject::invokeMethod(&m_owner, std::move(fn), Qt::QueuedConnection);
}

void DeviceSession::AddObserver(DeviceSessionObserver* observer, QObject* lifetime)
{
    // Null pointers and observers already registered are ignored.
    if (!observer || std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
        return;
    m_observers.push_back(observer);
    // The connection goes with whichever of the two goes first.
    if (lifetime)
        QObject::connect(lifetime, &QObject::destroyed, &m_owner, [this, observer] { RemoveObserver(observer); });
}

void DeviceSession::RemoveObserver(DeviceSessionObserver* observer)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

void DeviceSession::Notify(const std::function<void(DeviceSessionObserver&)>& fn)
{
    // An observer may add or remove observers (a message box runs events):
    // each is looked up again before its call.
    const std::vector<DeviceSessionObserver*> observers = m_observers;
    for (DeviceSessionObserver* observer : observers)
        if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
            fn(*observer);
}

void DeviceSession::ToObservers(std::function<void(DeviceSessionObserver&)> fn)
{
    // The observers are looked up when the call runs: some may have gone meanwhile.
    auto call = [this, fn = std::move(fn)] { Notify(fn); };
    // On the owner's thread the observers are called at once; from any other thread the call is
    // queued there.
    if (QThread::currentThread() == m_owner.thread())
        call();
    else
        ToOwner(std::move(call));
}

void DeviceSession::Run(Operation op, std::function<void()> done)
{
    // m_lighting is sealed before op is queued.
    m_lighting.Seal();
    RunOperation(std::move(op), std::move(done));
}

void DeviceSession::RunOperation(Operation op, std::function<void()> done, bool tellPage)
{
    // On the worker, wherever op came from.
    auto run = [this, tellPage](Operation& work) {
        // While m_inOperation is set, a RefreshPage from the model only marks the publish as due,
        // so nothing is published partway through work.
        m_inOperation = true;
        work(*m_model);
        m_inOperation = false;
        AfterWork();
        // The last of a burst of operations tells the page what they left.
        m_publishDue = m_publishDue || tellPage;
        PublishIfDue();
    };
    // Calls made off the owner's thread, including the worker's own, skip m_queued and Busy, and
    // only done is sent back to the owner.
    if (QThread::currentThread() != m_owner.thread()) {
        // Not counted as busy: the count belongs to the owner's thread.
        m_worker.Post([this, run, op = std::move(op), done = std::move(done)]() mutable {
            run(op);
            if (done)
                ToOwner(std::move(done));
        });
        return;
    }
    // Busy is read before and after the increment so observers hear about it only when its value
    // changes.
    const bool wasBusy = Busy();
    ++m_queued;
    BusyChanged(wasBusy);
    m_worker.Post([this, run, op = std::move(op), done = std::move(done)]() mutable {
        run(op);
        // busy is captured before the decrement and done runs before BusyChanged, so observers
        // learn the session is idle only after done has finished.
        ToOwner([this, done = std::move(done)] {
            const bool busy = Busy();
            --m_queued;
            if (done)
                done();
            BusyChanged(busy);
        });
    });
}

void DeviceSession::Tell(Operation op)
{
    // The op runs on the worker without counting as busy. Post still repaces the schedule and may
    // publish afterwards.
    Post([this, op = std::move(op)] { op(*m_model); });
}

void DeviceSession::ArmTimer(int id, int ms)
{
    Post([this, id, ms] { m_schedule->Arm(id, ms); });
}

void DeviceSession::Post(std::function<void()> fn)
{
    // Every worker task goes through this wrapper, so the schedule is repaced and any pending
    // publish is tried after each one.
    m_worker.Post([this, fn = std::move(fn)] {
        fn();
        AfterWork();
        PublishIfDue();
    });
}

void DeviceSession::PublishIfDue()
{
    // What comes after tells the page instead, once it ran.
    if (m_publishDue && m_worker.QueuedBehind() == 0)
        Publish();
}

bool DeviceSession::WaitIdle(std::chrono::milliseconds limit)
{
    // Queues an empty task and waits for it within the limit, so anything posted before it has
    // already run.
    return m_worker.Call([] {}, limit);
}

void DeviceSession::Publish()
{
    // The flag is cleared on the worker before the state is taken. m_state itself is only written
    // on the owner's thread.
    m_publishDue = false;
    PageState state = m_model->TakePageState();
    ToOwner([this, state = std::move(state)]() mutable {
        m_state = std::move(state);
        Notify([this](DeviceSessionObserver& observer) { observer.StateChanged(m_state); });
    });
}

void DeviceSession::SetConnecting(bool connecting)
{
    // The connecting flag and the count of finished connects change only on the owner's thread, as
    // Busy reads them there.
    ToOwner([this, connecting] {
        const bool wasBusy = Busy();
        m_connecting = connecting;
        if (!connecting)
            ++m_connectsDone;
        BusyChanged(wasBusy);
    });
}

void DeviceSession::BusyChanged(bool wasBusy)
{
    const bool busy = Busy();
    if (busy != wasBusy)
        Notify([busy](DeviceSessionObserver& observer) { observer.Busy(busy); });
}

void DeviceSession::SetWindowShown(bool shown)
{
    // Unchanged values return early, so observers are not renotified and no work is posted.
    if (shown == m_windowShown)
        return;
    m_windowShown = shown;
    OnScreenChanged();
}

void DeviceSession::SetOnView(bool onView)
{
    if (onView == m_onView)
        return;
    m_onView = onView;
    OnScreenChanged();
}

void DeviceSession::OnScreenChanged()
{
    const bool shown = OnScreen();
    // PaintLights reads the atomic copy from the worker. The model is told directly, while the
    // schedule is updated on the worker that owns its timers.
    m_onScreen.store(shown);
    m_model->SetWindowShown(shown);
    Post([this, shown] { m_schedule->SetPageShown(shown); });
}

void DeviceSession::AfterWork()
{
    // Shutdown resets m_schedule, so later work must not assume it exists.
    if (m_schedule)
        m_schedule->Repace();
    m_model->WakePreview();
}

void DeviceSession::Shutdown()
{
    if (m_readers)
        m_readers->CloseAll();
    // Nothing queued waits for the product once its channel is closed.
    m_model->ChannelA().SetOpen(false);
    // The schedule, its adapter and the timer driver are torn down through the worker's Stop. The
    // model's observer is cleared only after that returns.
    m_worker.Stop([this] {
        DeviceAttach::Detach(m_model->ChannelA());
        m_schedule.reset();
        m_scheduled.reset();
        delete m_timers;
        m_timers = nullptr;
    });
    m_model->SetPageObserver(nullptr);
}

void DeviceSession::ArmRefresh(int ms) { ArmTimer(SelectorTimerSchedule::kRefresh, ms); }

void DeviceSession::ReactiveTrigger()
{
    if (LightingPreview* preview = m_model->Preview())
        preview->TriggerReactive();
}

void DeviceSession::DeviceCode(uint16_t code)
{
    // Unlike the reader's other calls, m_onCode runs on the worker thread.
    if (m_onCode)
        Post([this, code] { m_onCode(code); });
}

void DeviceSession::CodeReceived(uint16_t code)
{
    // The model records the code on the reader's thread, and the listener hears it on the owner's
    // thread.
    m_model->NoteReaderCode(code);
    if (m_listener)
        ToOwner([this, code] { m_listener->DeviceCode(m_deviceIndex, code); });
}

void DeviceSession::RefreshPage(CVarnokUSBDevice& /*device*/)
{
    // Calls from any other thread are re-run on the worker, where m_publishDue and m_inOperation
    // are kept.
    if (!m_worker.OnWorkerThread()) {
        Post([this] { RefreshPage(*m_model); });
        return;
    }
    // An operation tells the page when it ends; queued work does after it.
    m_publishDue = true;
    // Inside an operation the publish waits until that operation's run step, when the work is
    // done.
    if (!m_inOperation)
        PublishIfDue();
}

void DeviceSession::ShowMessage(const std::string& textKey, std::optional<int> number)
{
    ToObservers([textKey, number](DeviceSessionObserver& observer) { observer.ShowMessage(textKey, number); });
}

void DeviceSession::LightingEditorState(const LightInfoRecord& lightInfo)
{
    ToObservers([lightInfo](DeviceSessionObserver& observer) { observer.LightingEditorState(lightInfo); });
}

void DeviceSession::PaintLights(CVarnokUSBDevice& /*device*/)
{
    // A page off screen is not painted; one on screen at most at the pace it repaints.
    if (!m_onScreen.load())
        return;
    const auto now = std::chrono::steady_clock::now();
    // For example, with calls at 0, 20 and 35 ms, the call at 0 paints, 20 is dropped because 20
    // is under 30, and 35 paints.
    if (now - m_painted < kGuiPaintGap)
        return;
    m_painted = now;
    ToObservers([](DeviceSessionObserver& observer) { observer.PaintLights(); });
}

void DeviceSession::SelectFunctionTabs(int functionSwitch, int keyFunctionSwitch)
{
    ToObservers([=](DeviceSessionObserver& observer) { observer.SelectFunctionTabs(functionSwitch, keyFunctionSwitch); });
}

void DeviceSession::PowerRecord(const std::array<uint8_t, 6>& record, int batteryLevel)
{
    ToObservers([record, batteryLevel](DeviceSessionObserver& observer) { observer.PowerRecord(record, batteryLevel); });
    // Unlike the per-page version, the listener is queued onto the owner's thread here.
    if (m_listener)
        ToOwner([this, record, batteryLevel] { m_listener->PowerRecord(m_deviceIndex, record, batteryLevel); });
}

void DeviceSession::DeviceCode(int code)
{
    ToObservers([code](DeviceSessionObserver& observer) { observer.DeviceCode(code); });
}

void DeviceSession::ProfileNumber(int profile)
{
    ToObservers([profile](DeviceSessionObserver& observer) { observer.ProfileNumber(profile); });
}

void DeviceSession::AudioValue(const std::string& name, double value)
{
    ToObservers([name, value](DeviceSessionObserver& observer) { observer.AudioValue(name, value); });
}

void DeviceSession::EnableKeyButton(int logicalKey, bool enabled)
{
    ToObservers([=](DeviceSessionObserver& observer) { observer.EnableKeyButton(logicalKey, enabled); });
}
