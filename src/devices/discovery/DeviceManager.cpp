/*
 * Tracks supported HID devices and keeps one session page per device option. A discovery thread
 * runs DiscoveryLoop and lets the pacer decide when to list and probe. It hands each arrival, each
 * removal and the first finished scan to the owner's thread through Deliver, which waits for each
 * one to run. On arrival a page is created if needed and the slot is attached: event interfaces
 * open readers, command interfaces open the channel on the page's worker, and a second connected
 * half of a paired product switches the link instead. Selector items form one option group whose
 * flags go to the listener, and Recount reports when none is shown.
 */
#include "devices/discovery/DeviceManager.h"

#include "platform/ThreadName.h"

#include "devices/discovery/DeviceAttach.h"
#include "devices/discovery/DeviceManagerListener.h"
#include "devices/discovery/DeviceOptionTable.h"
#include "devices/discovery/DeviceSession.h"
#include "devices/discovery/DeviceSetup.h"
#include "devices/discovery/DiscoveryPacer.h"
#include "devices/models/VarnokUSBDevice.h"
#include "hid/CommandChannel.h"
#include "hid/CommandSet.h"
#include "hid/HidBackend.h"
#include "hid/SupportedDeviceTable.h"
#include "platform/DebugLog.h"

#include <QMetaObject>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

bool IsReceiver(DeviceKind kind) { return kind == DeviceKind::MouseReceiver || kind == DeviceKind::KeyboardReceiver; }
// The mouse and keyboard predicates include the receiver kinds, so they hold for both the cable
// and the wireless interface.
bool IsMouse(DeviceKind kind) { return kind == DeviceKind::Mouse || kind == DeviceKind::MouseReceiver; }
bool IsKeyboard(DeviceKind kind) { return kind == DeviceKind::Keyboard || kind == DeviceKind::KeyboardReceiver; }

// The table row with these values and role 0.
std::optional<size_t> CommandRow(uint16_t vendorId, uint16_t productId, DeviceKind kind)
{
    const auto& rows = SupportedDeviceTable::Rows();
    // Linear search; the first matching row wins.
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].vendorId == vendorId && rows[i].productId == productId && rows[i].kind == kind
            && rows[i].role == kRoleCommand)
            return i;
    return std::nullopt;
}

// Command row of an interface's product (the row itself, or the command row of its kind).
size_t CommandRowOf(size_t slotIndex)
{
    // The slot index is used directly as a table row, since scan slots and supported-table rows
    // share their indices.
    const SupportedDeviceEntry& row = SupportedDeviceTable::Row(slotIndex);
    if (row.role == kRoleCommand)
        return slotIndex;
    // With no command row for this product and kind, the interface's own row serves.
    return CommandRow(row.vendorId, row.productId, row.kind).value_or(slotIndex);
}

} // namespace

CDeviceManager::CDeviceManager(HidBackend& backend, DeviceModelFactory factory, DeviceManagerListener* listener)
    : m_backend(backend), m_factory(std::move(factory)), m_listener(listener), m_scan(backend)
{
}

CDeviceManager::~CDeviceManager()
{
    // Discovery stops before the pages shut down, so the thread queues no further arrival or
    // removal while they do.
    StopDiscovery();
    for (auto& page : m_pages)
        if (page)
            page->Shutdown();
}

const SupportedDeviceEntry& CDeviceManager::PageIdentity(size_t slotIndex)
{
    const size_t command = CommandRowOf(slotIndex);
    const SupportedDeviceEntry& row = SupportedDeviceTable::Row(command);
    // A paired receiver takes its partner's row as identity, so the cable and receiver of one
    // product share a page; an out-of-range partner leaves the receiver's own row.
    if (IsReceiver(row.kind) && row.paired && row.partner < SupportedDeviceTable::kRowCount)
        return SupportedDeviceTable::Row(row.partner);
    return row;
}

std::optional<size_t> CDeviceManager::OptionRowFor(size_t tableRow)
{
    if (tableRow >= SupportedDeviceTable::kRowCount)
        return std::nullopt;
    return DeviceSetup::OptionFor(DeviceSlot{SupportedDeviceTable::Row(tableRow)});
}

// --- discovery thread ------------------------------------------------------

void CDeviceManager::StartDiscovery()
{
    m_discovery.Start([this](StoppableThread& thread) { DiscoveryLoop(thread); });
}

void CDeviceManager::StopDiscovery() { m_discovery.Stop(std::chrono::milliseconds(1000)); }

bool CDeviceManager::DiscoveryRunning() const { return m_discovery.Running(); }

bool CDeviceManager::Deliver(StoppableThread& thread, std::function<void()> fn)
{
    struct Done {
        std::mutex mutex;
        std::condition_variable cv;
        bool done = false;
    };
    // Shared ownership lets the queued lambda still write done after this function has already
    // returned false on a stop.
    auto done = std::make_shared<Done>();
    QMetaObject::invokeMethod(
        &m_owner,
        [fn = std::move(fn), done] {
            fn();
            std::lock_guard lock(done->mutex);
            done->done = true;
            done->cv.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(done->mutex);
    while (!done->done) {
        // The stop is observed while waiting, so a stopping owner never deadlocks.
        if (thread.StopRequested())
            return false;
        // A 5 ms poll lets a stop request end the wait even when the owner thread never runs the
        // call.
        done->cv.wait_for(lock, std::chrono::milliseconds(5));
    }
    return true;
}

void CDeviceManager::DiscoveryLoop(StoppableThread& thread)
{
    // Named for tools that look at threads (bench/watch_cpu.sh counts its wake-ups).
    NameThisThread("gd-discovery");
    // Watched before the first listing, so that no node comes unnoticed in between.
    const std::unique_ptr<HidNodeMonitor> monitor = m_backend.WatchNodes();
    // The pacer is told whether node-change notifications are available.
    DiscoveryPacer pacer(monitor != nullptr);
    bool firstScanDue = true;
    auto due = std::chrono::steady_clock::now() + DiscoveryPacer::kFirstPause;
    for (;;) {
        const auto wait = pacer.NextWait();
        std::optional<std::chrono::milliseconds> left;
        if (wait) {
            const auto now = std::chrono::steady_clock::now();
            // The time left is rounded up to whole milliseconds, so the wait does not end just
            // short of due; a due time already past gives zero.
            left = due > now ? std::chrono::ceil<std::chrono::milliseconds>(due - now) : std::chrono::milliseconds(0);
        }
        // With no wait from the pacer, left stays empty; without a monitor there is no descriptor
        // to watch (-1).
        const auto woken = thread.WaitForStopOr(monitor ? monitor->Fd() : -1, left);
        if (woken == StoppableThread::Woken::Stop)
            break;
        // A node notification marks the pacer and runs a pass at once; any other wake runs a pass
        // only once due has been reached.
        if (woken == StoppableThread::Woken::Ready && monitor->TakeChanges())
            pacer.Notified();
        else if (!wait || std::chrono::steady_clock::now() < due)
            continue;  // nothing for discovery yet

        int changes = 0;
        // Listing happens only when the pacer asks for it and some slot is still free; each
        // arrival is counted and then delivered.
        if (pacer.ListingDue() && m_scan.AnyFree()) {
            const bool listed = m_scan.Fill([&](size_t slot) {
                ++changes;
                return Deliver(thread, [this, slot] { OnArrival(slot); });
            });
            // Fill reports false when a delivery was cut off by a stop, and the thread then
            // returns at once, skipping the exit log below.
            if (!listed)
                return;
            // FirstScanDone is delivered once, after the first listing that completes.
            if (firstScanDue) {
                firstScanDue = false;
                if (!Deliver(thread, [this] { FirstScanDone(); }))
                    break;
            }
        }
        // Probing runs on every pass, so removals are found even when no listing is due.
        m_scan.Probe([&](size_t slot) {
            ++changes;
            return Deliver(thread, [this, slot] { OnRemoval(slot); });
        });
        // The pacer learns whether this pass changed anything and whether any device is connected,
        // and picks its next wait from that.
        pacer.PassDone(changes > 0, m_scan.AnyConnected());
        // due is re-based on the current time, so a slow pass does not shorten the next wait.
        if (const auto next = pacer.NextWait())
            due = std::chrono::steady_clock::now() + *next;
    }
    DebugOutput("抓取设备线程设定退出");
}

bool CDeviceManager::ScanNow()
{
    // Owner-thread variant: callbacks run directly and always continue. listed stays true when no
    // slot is free to fill.
    bool listed = true;
    if (m_scan.AnyFree()) {
        listed = m_scan.Fill([this](size_t slot) {
            OnArrival(slot);
            return true;
        });
        if (listed)
            FirstScanDone();
    }
    m_scan.Probe([this](size_t slot) {
        OnRemoval(slot);
        return true;
    });
    return listed;
}

void CDeviceManager::FirstScanDone()
{
    // Idempotent: the listener hears InstanceNotification once, whichever of the two scan paths
    // gets there first.
    if (m_firstScanDone)
        return;
    m_firstScanDone = true;
    if (m_listener)
        m_listener->InstanceNotification();
}

// --- pages -----------------------------------------------------------------

void CDeviceManager::PreCreatePages()
{
    // Pages for option rows 0 and 1 are made in advance; an option without a matching command row
    // is skipped and an existing page is kept.
    for (size_t option : {size_t{0}, size_t{1}}) {
        const DeviceOption& row = DeviceOptionTable::Row(option);
        auto tableRow = CommandRow(static_cast<uint16_t>(row.vendorId), static_cast<uint16_t>(row.productId),
                                   static_cast<DeviceKind>(row.kind));
        if (tableRow && !m_pages[option])
            CreatePage(*tableRow);
    }
}

DeviceSession* CDeviceManager::CreatePage(size_t tableRow)
{
    const auto option = OptionRowFor(tableRow);
    if (!option || !m_factory)
        return nullptr;
    // At most one page per option: a later call for the same option returns the existing page.
    if (m_pages[*option])
        return m_pages[*option].get();
    const DeviceOption& optionRow = DeviceOptionTable::Row(*option);
    DeviceModel model = m_factory(static_cast<DeviceKind>(optionRow.kind), m_backend);
    // A factory that yields no device leaves the option without a page, and a later arrival tries
    // again.
    if (!model.device)
        return nullptr;

    // The page's identity is its product's command row (the cable row of a paired product).
    model.device->SetUp(DeviceSetup::ForOption(*option, DeviceSlot{PageIdentity(tableRow)}));
    model.device->SetModelIndex(optionRow.modelIndex);
    model.device->InitPage();

    m_pages[*option] =
        std::make_unique<DeviceSession>(std::move(model), m_backend, *this, static_cast<int>(*option), m_listener);
    // The new page starts with the current window-shown state, so pages made later match those
    // made earlier.
    m_pages[*option]->SetWindowShown(m_windowShown);
    if (m_listener)
        m_listener->PageCreated(static_cast<int>(*option), *m_pages[*option]);
    return m_pages[*option].get();
}

void CDeviceManager::SetWindowShown(bool shown)
{
    m_windowShown = shown;
    for (const auto& page : m_pages)
        if (page)
            page->SetWindowShown(shown);
}

DeviceSession* CDeviceManager::Page(int deviceIndex)
{
    // Out-of-range indices, negative ones included, give nullptr rather than touching m_pages.
    if (deviceIndex < 0 || static_cast<size_t>(deviceIndex) >= m_pages.size())
        return nullptr;
    return m_pages[static_cast<size_t>(deviceIndex)].get();
}

DeviceSession* CDeviceManager::FindPage(const SupportedDeviceEntry& identity)
{
    // The first page whose model slot has the same identity is returned.
    for (auto& page : m_pages)
        if (page && SameIdentity(page->Model().Slot(), identity))
            return page.get();
    return nullptr;
}

// --- arrival and removal -----------------------------------------------------

void CDeviceManager::OnArrival(size_t slotIndex)
{
    if (slotIndex >= m_scan.Count())
        return;
    const DeviceSlot slot = m_scan.Slot(slotIndex);
    if (IsKeyboard(slot.kind))
        DebugOutput("添加一个键盘设备");
    else if (IsMouse(slot.kind))
        DebugOutput("添加一个鼠标设备");
    else if (slot.kind == DeviceKind::MousePad || slot.kind == DeviceKind::Headset)
        DebugOutput("添加一个鼠标垫设备");
    // A page is made only when none has this product's identity; it is created from the command
    // row so the option is looked up on that row.
    if (!FindPage(PageIdentity(slotIndex)))
        CreatePage(CommandRowOf(slotIndex));
    Attach(slotIndex);
    Recount();
    if (m_listener)
        m_listener->DeviceArrived(slotIndex, slot);
}

void CDeviceManager::Attach(size_t slotIndex)
{
    const DeviceSlot slot = m_scan.Slot(slotIndex);
    // An event interface only opens the readers of an existing page; it never opens the channel or
    // shows an item.
    if (slot.role == kRoleEvent) {
        if (DeviceSession* page = FindPage(PageIdentity(slotIndex)))
            page->Readers().Open(slot.kind, slot.path);
        return;
    }
    AttachCommand(slotIndex, slot);
}

bool CDeviceManager::PartnerConnected(size_t slotIndex) const
{
    const SupportedDeviceEntry& row = SupportedDeviceTable::Row(slotIndex);
    // The partner counts only when it is connected, has a path and points back; for example, cable
    // row 3 with partner 7 needs slot 7's partner to be 3.
    if (!row.paired || row.partner >= m_scan.Count())
        return false;
    const DeviceSlot partner = m_scan.Slot(row.partner);
    return partner.connected != 0 && !partner.path.empty() && partner.partner == slotIndex;
}

void CDeviceManager::AttachCommand(size_t slotIndex, const DeviceSlot& slot)
{
    const bool pairedKind = IsMouse(slot.kind) || IsKeyboard(slot.kind);
    // When both halves are connected the channel is not reopened: a cable arrival switches the
    // link, and a receiver arrival does nothing.
    if (pairedKind && slot.paired && PartnerConnected(slotIndex)) {
        if (!IsReceiver(slot.kind))
            LinkSwitch(slotIndex);
        return;
    }
    // Paired kinds use the shared product identity; the pad and the headset use their own row.
    const SupportedDeviceEntry& identity = pairedKind ? PageIdentity(slotIndex) : slot;
    DeviceSession* page = FindPage(identity);
    if (!page)
        return;
    bool& attached = m_attached[static_cast<size_t>(page->DeviceIndex())];
    // m_attached guards paired kinds only, so a second interface of the same product does not
    // queue another attach.
    if (pairedKind && attached)
        return;
    attached = true;
    // The channel is opened on the product's worker, behind what it still runs.
    page->Run([slot, identity = DeviceSlot{identity}](CVarnokUSBDevice& model) {
        if (!model.ChannelA().IsOpen() && DeviceAttach::Attach(model.ChannelA(), slot))
            model.SetSlot(identity);
    });
    // A failed open still shows the item; the first exchange then fails.
    if (!IsReceiver(slot.kind))
        ShowItem(*page, !AnyItemShown());
    page->ArmTimer(SelectorTimerSchedule::kConnect, 500);
}

void CDeviceManager::OnRemoval(size_t slotIndex)
{
    if (slotIndex >= m_scan.Count())
        return;
    const SupportedDeviceEntry& row = SupportedDeviceTable::Row(slotIndex);
    if (IsKeyboard(row.kind))
        DebugOutput("删除一个键盘设备");
    else if (IsMouse(row.kind))
        DebugOutput("删除一个鼠标设备");
    else if (row.kind == DeviceKind::MousePad || row.kind == DeviceKind::Headset)
        DebugOutput("删除一个鼠标垫设备");
    if (row.role == kRoleEvent) {
        if (DeviceSession* page = FindPage(PageIdentity(slotIndex)))
            page->Readers().Close(row.kind);
    } else {
        DetachCommand(slotIndex);
        Recount();
    }
    if (m_listener)
        m_listener->DeviceRemoved(slotIndex, m_scan.Slot(slotIndex));
}

void CDeviceManager::DetachCommand(size_t slotIndex)
{
    const SupportedDeviceEntry& row = SupportedDeviceTable::Row(slotIndex);
    const bool pairedKind = IsMouse(row.kind) || IsKeyboard(row.kind);
    if (pairedKind) {
        DebugOutput(IsMouse(row.kind) ? "鼠标设备丢失" : "键盘设备丢失");
        if (row.paired && PartnerConnected(slotIndex)) {
            if (!IsReceiver(row.kind))
                LinkSwitch(slotIndex);
            return;
        }
    }
    DeviceSession* page = FindPage(pairedKind ? PageIdentity(slotIndex) : row);
    if (!page)
        return;
    // Cleared so that the product's next arrival attaches again.
    m_attached[static_cast<size_t>(page->DeviceIndex())] = false;
    // Nothing new starts on the channel; what is queued fails at once.
    page->Model().ChannelA().SetOpen(false);
    // The worker closes both interfaces and then stops the page's timers, behind whatever it still
    // has queued.
    page->Run([page](CVarnokUSBDevice& model) {
        DeviceAttach::Detach(model.ChannelA());
        // Nothing is left for the timers to drive.
        page->Schedule().KillAll();
    });
    // Removing a selected item passes the selection to another shown item.
    RemoveItem(*page);
}

// --- link switch ---------------------------------------------------------------

void CDeviceManager::LinkSwitch(size_t cableIndex)
{
    const SupportedDeviceEntry& cableRow = SupportedDeviceTable::Row(cableIndex);
    if (cableRow.partner >= m_scan.Count())
        return;
    // The page is looked up by the cable row first, then by the receiver row.
    DeviceSession* page = FindPage(cableRow);
    if (!page)
        page = FindPage(SupportedDeviceTable::Row(cableRow.partner));
    if (!page)
        return;
    // Paths are copied now, because the worker runs later and reads no scan state.
    const std::string cablePath = m_scan.Slot(cableIndex).path;
    const std::string receiverPath = m_scan.Slot(cableRow.partner).path;
    page->Run([this, page, cablePath, receiverPath](CVarnokUSBDevice&) {
        // Only a successful switch onto the cable reports the device reachable, posted back to the
        // owner thread.
        if (SwitchLink(*page, cablePath, receiverPath)) {
            const int deviceIndex = page->DeviceIndex();
            QMetaObject::invokeMethod(
                &m_owner, [this, deviceIndex] { OnReachable(deviceIndex, true); }, Qt::QueuedConnection);
        }
    });
}

bool CDeviceManager::SwitchLink(DeviceSession& page, const std::string& cablePath, const std::string& receiverPath)
{
    CVarnokUSBDevice& model = page.Model();
    CommandChannel& channel = model.ChannelA();
    const bool wasWireless = channel.IsWireless();
    // The target is the other link: when the channel is wireless it moves to the cable path,
    // otherwise to the receiver path.
    const std::string& path = wasWireless ? cablePath : receiverPath;

    bool opened;
    {
        channel.SetOpen(false);
        HidInterface& next = wasWireless ? channel.Cable() : channel.Receiver();
        HidInterface& previous = wasWireless ? channel.Receiver() : channel.Cable();
        // Closed before the lock is taken, as in DeviceAttach: a write in
        // progress can keep the close waiting for seconds. The link left
        // behind is not used until the next switch reopens it.
        next.Close();
        previous.Close();
        std::lock_guard lock(channel.ExchangeLock());
        // An empty path fails without an open attempt.
        opened = !path.empty() && next.Open(path, true, true);
        if (opened)
            channel.SetOpen(true);
    }
    // On failure both links stay closed and the channel stays marked closed.
    if (!opened)
        return false;

    CommandSet commands(channel);
    if (!wasWireless) {
        channel.SetMode(kChannelWireless);
        if (model.HasPowerIndicator()) {
            // Up to kLinkStatusTries link-status queries, with kLinkStatusPause after each
            // failure; the failure log is skipped after the last try.
            for (int attempt = 0; attempt < kLinkStatusTries; ++attempt) {
                if (commands.CMD_LINK_STATUS())
                    break;
                std::this_thread::sleep_for(kLinkStatusPause);
                if (attempt < kLinkStatusTries - 1)
                    DebugOutput("获取2.4G模式失败");
            }
            DebugOutput("获取2");
            model.QueryPower();
        }
        commands.CMD_CONFIG_BEGIN();
        page.Schedule().StartLinkWatch(SelectorTimerSchedule::kLinkWatchStartMs);
        // A switch onto the receiver returns false after starting the link watch, so LinkSwitch
        // posts no reachability for it.
        return false;
    }
    channel.SetMode(kChannelCable);
    // After a switch onto the cable, the connect timer is armed on the schedule at 500.
    page.Schedule().Arm(SelectorTimerSchedule::kConnect, 500);
    if (model.HasPowerIndicator())
        model.QueryPower();
    return true;
}

// --- reachability and selector items ------------------------------------------

void CDeviceManager::OnReachable(int deviceIndex, bool reachable)
{
    DeviceSession* page = Page(deviceIndex);
    if (!page)
        return;
    if (m_listener)
        m_listener->Reachability(deviceIndex, reachable);
    // An unreachable device loses its item; a reachable one gets it back only when it is hidden.
    if (!reachable) {
        RemoveItem(*page);
        DebugOutput("2.4gcesvdfherhue 1");
    } else if (!page->Item().Shown()) {
        // The item is selected only when no other item is shown.
        ShowItem(*page, !AnyItemShown());
    }
}

void CDeviceManager::ItemShowRequested(int deviceIndex, bool shown)
{
    DeviceSession* page = Page(deviceIndex);
    if (!page)
        return;
    if (shown)
        ShowItem(*page, !AnyItemShown());
    else
        RemoveItem(*page);
}

void CDeviceManager::ItemPresence(int deviceIndex, bool present) { OnReachable(deviceIndex, present); }

void CDeviceManager::ItemSelected(int deviceIndex)
{
    DeviceSession* chosen = Page(deviceIndex);
    // Selecting a hidden or unknown item changes nothing.
    if (!chosen || !chosen->Item().Shown())
        return;
    for (auto& page : m_pages)
        if (page)
            page->Item().RecordSelected(page.get() == chosen);
}

bool CDeviceManager::AnyItemShown() const
{
    for (const auto& page : m_pages)
        if (page && page->Item().Shown())
            return true;
    return false;
}

// -1 when no shown item is selected.
int CDeviceManager::CurrentDevice() const
{
    for (const auto& page : m_pages)
        if (page && page->Item().Shown() && page->Item().Selected())
            return page->DeviceIndex();
    return -1;
}

void CDeviceManager::ShowItem(DeviceSession& page, bool select)
{
    HeadlessSelectorItem& item = page.Item();
    item.RecordShown(true);
    if (select) {
        // One option group: selecting one item unselects the others.
        for (auto& other : m_pages)
            if (other && other.get() != &page && other->Item().Selected()) {
                other->Item().RecordSelected(false);
                if (m_listener)
                    m_listener->ItemChanged(other->DeviceIndex(), other->Item().Shown(), false);
            }
        item.RecordSelected(true);
    }
    if (m_listener)
        m_listener->ItemChanged(page.DeviceIndex(), true, item.Selected());
    Recount();
}

void CDeviceManager::RemoveItem(DeviceSession& page)
{
    HeadlessSelectorItem& item = page.Item();
    if (!item.Shown())
        return;
    const bool wasSelected = item.Selected();
    // The first other shown page, in option order, is the candidate for the selection.
    DeviceSession* another = nullptr;
    for (auto& other : m_pages)
        if (other && other.get() != &page && other->Item().Shown() && !another)
            another = other.get();
    // Flags are cleared before ShowItem runs, so its scan of selected items no longer finds this
    // page.
    item.RecordShown(false);
    item.RecordSelected(false);
    if (m_listener)
        m_listener->ItemChanged(page.DeviceIndex(), false, false);
    // The selection moves only when this item held it; for example, removing selected page 0 while
    // page 2 is shown selects page 2.
    if (wasSelected && another)
        ShowItem(*another, true);
    Recount();
}

void CDeviceManager::Recount()
{
    const bool none = !AnyItemShown();
    // Only transitions reach the listener; repeated calls with the same outcome stay silent.
    if (none == m_noDeviceLink)
        return;
    m_noDeviceLink = none;
    if (m_listener)
        m_listener->NoDeviceLink(none);
}
