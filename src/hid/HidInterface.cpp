/*
 * Opens one top-level collection of a HID node through a backend, and derives the report lengths,
 * field counts and a decoder from the node's parsed report descriptor. Every read, write and
 * output report is bracketed by BeginIo and EndIo, which count calls in progress under m_mutex.
 * Close sets the close flag, signals the wake eventfd and waits for that count to reach zero
 * before ResetState releases the descriptor and layout. A blocked call waits in WaitFor, which
 * polls the node together with the wake event, or, without one, rechecks the close flag every
 * kCloseCheckMs. m_readMutex lets one reader at a time use the scratch buffer and guards the
 * collection and decoder against a concurrent Open or Close.
 */
#include "hid/HidInterface.h"

#include "hid/DefaultHidBackend.h"
#include "hid/HidBackend.h"
#include "hid/HidPath.h"
#include "hid/ReportDescriptorParser.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>

namespace {

// Monotonic clock, so deadlines do not move when the wall clock is changed.
int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The smallest scratch buffer Open allocates, however short the descriptor's input reports are.
constexpr size_t kMinScratch = 65;

} // namespace

HidInterface::HidInterface() : HidInterface(DefaultHidBackend()) {}

// If the wake event cannot be made here, Open tries again.
HidInterface::HidInterface(HidBackend& backend)
    : m_backend(backend), m_cancel(backend.CreateWakeEvent())
{
}

// Close waits for calls in progress, so destruction never frees state that a blocked call is still
// using.
HidInterface::~HidInterface() { Close(); }

bool HidInterface::IsOpen() const
{
    std::lock_guard lock(m_mutex);
    return m_fd.Valid() && !m_closing;
}

// Collection number 0 means the node's only collection; n picks the n-th, counting from 1. For
// example, 2 on a node with three collections gives index 1.
bool HidInterface::Open(const std::string& path, bool read, bool write, bool /*overlapped*/, bool /*exclusive*/)
{
    // Closing first means a failed Open leaves the interface closed rather than still holding the
    // previous node.
    Close();
    const std::string node(HidPath::NodePart(path));
    const auto facts = m_backend.QueryNode(node);
    if (!facts)
        return false;
    auto descriptor = ReportDescriptorParser::Parse(facts->reportDescriptor);
    if (!descriptor || descriptor->collections.empty())
        return false;
    const uint16_t collectionNumber = HidPath::CollectionNumber(path);
    size_t index = 0;
    if (collectionNumber == 0) {
        if (descriptor->collections.size() != 1)
            return false;  // a path must name one collection of a node that has several
    } else {
        index = collectionNumber - 1u;
        if (index >= descriptor->collections.size())
            return false;
    }
    UniqueFd fd = m_backend.OpenNode(node, read, write);
    if (!fd)
        return false;

    HidCollectionInfo& collection = descriptor->collections[index];
    HidCaps caps;
    caps.usagePage = collection.usagePage;
    caps.usage = collection.usage;
    caps.inputReportLength = collection.ReportLength(HidReportType::Input);
    caps.outputReportLength = collection.ReportLength(HidReportType::Output);
    caps.featureReportLength = collection.ReportLength(HidReportType::Feature);
    // Counts fields per report type, split into button and value fields, and stops at 0xFFFF so
    // the 16-bit counters cannot wrap.
    for (const auto& field : collection.fields) {
        const auto type = static_cast<size_t>(field.type);
        auto& counter = field.IsButton() ? caps.buttonCaps[type] : caps.valueCaps[type];
        if (counter < 0xFFFF)
            ++counter;
    }
    // A read on a shared node can return another collection's report before it is filtered, so the
    // scratch buffer must fit the longest input report of any collection.
    size_t longestInput = 0;
    for (const auto& c : descriptor->collections)
        longestInput = std::max<size_t>(longestInput, c.ReportLength(HidReportType::Input));

    // Everything below is set under m_mutex, and BeginIo takes the same lock, so a call never sees
    // a half-set interface.
    std::lock_guard lock(m_mutex);
    // No call can be waiting while the interface is closed: a wake event that
    // could not be made before is tried again here.
    if (!m_cancel)
        m_cancel = m_backend.CreateWakeEvent();
    m_path = path;
    m_attributes = {facts->vendorId, facts->productId, facts->version};
    m_caps = caps;
    m_interfaceNumber = HidPath::InterfaceNumber(path);
    m_collectionNumber = collectionNumber;
    m_nodeUsesReportIds = descriptor->usesReportIds;
    // A single collection owns every report of its node, including ones its
    // descriptor does not declare (the headset answers command frames).
    m_filterByReportId = descriptor->collections.size() > 1;
    m_reportBuffers[0].assign(caps.inputReportLength, 0);
    m_reportBuffers[1].assign(caps.outputReportLength, 0);
    m_reportBuffers[2].assign(caps.featureReportLength, 0);
    {
        std::lock_guard readLock(m_readMutex);
        // The decoder copies from collection before collection is moved into m_collection.
        // Swapping these two lines would build the decoder from a moved-from object.
        m_decoder = ReportDecoder(collection);
        m_collection = std::move(collection);
        m_scratch.assign(std::max(longestInput + 1, kMinScratch), 0);
    }
    m_fd = std::move(fd);
    return true;
}

void HidInterface::Close()
{
    std::unique_lock lock(m_mutex);
    // A second closer waits for the first one to finish, so it never returns while I/O is still
    // winding down.
    if (m_closing) {
        // Another thread is closing: return once it is done.
        m_idle.wait(lock, [this] { return !m_closing; });
        return;
    }
    if (!m_fd.Valid())
        return;
    // m_closing makes BeginIo refuse new calls. m_closeRequested is atomic, so WaitFor can read it
    // without taking m_mutex.
    m_closing = true;
    m_closeRequested.store(true);
    // The event stays readable until it is drained after every call has ended, so one write wakes
    // every poller.
    if (m_inProgress > 0 && m_cancel) {
        const uint64_t one = 1;
        (void)!::write(m_cancel.Get(), &one, sizeof one);
    }
    // The wait releases m_mutex, so EndIo can decrement the count.
    m_idle.wait(lock, [this] { return m_inProgress == 0; });
    // Drains the counter so the next Open starts with an unsignalled event. When nothing was
    // written, the non-blocking read simply fails.
    if (m_cancel) {
        uint64_t drained = 0;
        (void)!::read(m_cancel.Get(), &drained, sizeof drained);
    }
    ResetState();
    m_closeRequested.store(false);
    m_closing = false;
    // Wakes any thread that is waiting in the first branch of Close.
    m_idle.notify_all();
}

// Runs with m_mutex held and no I/O in progress. It then takes m_readMutex, in the same order as
// Open.
void HidInterface::ResetState()
{
    m_fd.Reset();
    m_caps = {};
    m_attributes = {};
    {
        std::lock_guard readLock(m_readMutex);
        m_collection = {};
        m_decoder = {};
    }
    for (auto& buffer : m_reportBuffers)
        buffer = {};
    m_nodeUsesReportIds = false;
    m_filterByReportId = false;
}

// The returned fd stays usable until EndIo, because Close resets m_fd only after m_inProgress
// reaches zero.
bool HidInterface::BeginIo(int& fd)
{
    std::lock_guard lock(m_mutex);
    if (!m_fd.Valid() || m_closing)
        return false;
    ++m_inProgress;
    fd = m_fd.Get();
    return true;
}

void HidInterface::EndIo()
{
    std::lock_guard lock(m_mutex);
    if (--m_inProgress == 0)
        m_idle.notify_all();
}

HidInterface::Wait HidInterface::WaitFor(int fd, short events, bool unlimited, int64_t deadlineNs) const
{
    const bool cancellable = m_cancel.Valid();
    for (;;) {
        if (m_closeRequested.load())
            return Wait::Cancelled;
        int timeout = -1;
        if (!unlimited) {
            // Rounds the remaining time up to whole milliseconds so poll does not return before
            // the deadline. For example, 1.2 ms left gives (1,200,000 + 999,999) / 1,000,000 = 2
            // ms.
            const int64_t left = deadlineNs - NowNs();
            timeout = left <= 0 ? 0 : static_cast<int>(std::min<int64_t>((left + 999999) / 1000000, INT_MAX));
        }
        // Without a wake event the timeout is capped at kCloseCheckMs. An unlimited wait or 200 ms
        // left both become 50 ms, and the loop re-checks m_closeRequested each time round.
        if (!cancellable)
            timeout = timeout < 0 ? kCloseCheckMs : std::min(timeout, kCloseCheckMs);
        pollfd fds[2] = {{m_cancel.Get(), POLLIN, 0}, {fd, events, 0}};
        // Both entries are always filled. Without a wake event only fds[1] goes to poll, so the
        // checks on fds[1] below still hold.
        pollfd* first = cancellable ? fds : fds + 1;
        const int ready = ::poll(first, cancellable ? 2 : 1, timeout);
        if (ready < 0) {
            // On EINTR the loop retries and recomputes the remaining time from the clock.
            if (errno == EINTR)
                continue;
            return Wait::Failed;
        }
        // Cancellation is checked before readiness, so Close wins even when data has arrived.
        if (cancellable && (fds[0].revents & POLLIN))
            return Wait::Cancelled;
        if (fds[1].revents & events)
            return Wait::Ready;
        // Errors are checked only after the wanted events, so data queued alongside a hang-up is
        // still read.
        if (fds[1].revents & (POLLERR | POLLHUP | POLLNVAL))
            return Wait::Failed;
        // With the 50 ms cap, poll can time out before the deadline; the loop then waits again.
        if (ready == 0 && !unlimited && NowNs() >= deadlineNs)
            return Wait::TimedOut;
    }
}

bool HidInterface::Read(uint8_t* buffer, size_t length, size_t& bytesRead, uint32_t timeoutMs)
{
    bytesRead = 0;
    if (buffer == nullptr || length == 0)
        return false;
    int fd = -1;
    if (!BeginIo(fd))
        return false;
    // m_reading rises before the read lock is taken, so IsReading is also true while a Read waits
    // for another reader.
    ++m_reading;
    const bool ok = ReadLocked(fd, buffer, length, bytesRead, timeoutMs);
    --m_reading;
    EndIo();
    return ok;
}

bool HidInterface::ReadLocked(int fd, uint8_t* buffer, size_t length, size_t& bytesRead, uint32_t timeoutMs)
{
    std::lock_guard readLock(m_readMutex);
    const bool unlimited = timeoutMs == kNoTimeLimit;
    // The deadline is computed once, so EAGAIN retries and skipped reports all share one time
    // limit.
    const int64_t deadline = unlimited ? 0 : NowNs() + int64_t{timeoutMs} * 1000000;
    // Without report IDs the node sends bare data; room is kept for the 0 ID byte.
    const size_t skip = m_nodeUsesReportIds ? 0 : 1;
    uint8_t* scratch = m_scratch.data();
    const size_t room = m_scratch.size() - skip;
    for (;;) {
        const Wait wait = WaitFor(fd, POLLIN, unlimited, deadline);
        if (wait != Wait::Ready)
            return false;
        const ssize_t got = ::read(fd, scratch + skip, room);
        if (got < 0) {
            // Readable per poll but nothing left to read: wait again within the same deadline.
            if (errno == EAGAIN || errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            return false;  // the other end is gone
        if (skip)
            scratch[0] = 0;
        const size_t total = static_cast<size_t>(got) + skip;
        // Filtering is done only on nodes with several collections.
        if (m_filterByReportId && !m_collection.HasReportId(HidReportType::Input, scratch[0]))
            continue;  // a report of another collection of this node
        // Example: total 9 with length 64 copies 9 bytes and zeroes 55. With length 4 the report
        // is cut to 4 bytes and bytesRead is 4.
        const size_t copied = std::min(total, length);
        std::memcpy(buffer, scratch, copied);
        std::memset(buffer + copied, 0, length - copied);
        bytesRead = copied;
        return true;
    }
}

// Relies on the non-blocking fd: read fails once the queue is empty. Reports are neither filtered
// nor given an ID byte, and the kMaxDiscard cap stops a streaming device from keeping this loop
// going.
size_t HidInterface::DiscardInput()
{
    int fd = -1;
    if (!BeginIo(fd))
        return 0;
    size_t discarded = 0;
    {
        std::lock_guard readLock(m_readMutex);
        while (discarded < kMaxDiscard) {
            const ssize_t got = ::read(fd, m_scratch.data(), m_scratch.size());
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;  // EAGAIN: nothing more queued
            ++discarded;
        }
    }
    EndIo();
    return discarded;
}

bool HidInterface::Write(const uint8_t* buffer, size_t length, size_t& bytesWritten, uint32_t timeoutMs)
{
    bytesWritten = 0;
    if (buffer == nullptr || length == 0)
        return false;
    int fd = -1;
    if (!BeginIo(fd))
        return false;
    const bool unlimited = timeoutMs == kNoTimeLimit;
    const int64_t deadline = unlimited ? 0 : NowNs() + int64_t{timeoutMs} * 1000000;
    bool ok = false;
    for (;;) {
        // The time limit holds only for waiting for room (EAGAIN). On a USB
        // hidraw node write() sends the report synchronously (an interrupt OUT
        // transfer, or SET_REPORT on the control pipe) and sleeps in the kernel
        // until the transfer ends or the USB core gives up after about 5 s,
        // O_NONBLOCK or not: a device that does not take the report keeps this
        // call, and a Close waiting for it, that long. SetOutputReport is the same.
        const ssize_t put = ::write(fd, buffer, length);
        if (put >= 0) {
            // A short write counts as failure, but bytesWritten still reports how much went out.
            bytesWritten = static_cast<size_t>(put);
            ok = bytesWritten == length;
            break;
        }
        if (errno == EINTR)
            continue;
        // Any error but EAGAIN ends the call. EAGAIN waits for POLLOUT within the deadline, then
        // writes again.
        if (errno != EAGAIN || WaitFor(fd, POLLOUT, unlimited, deadline) != Wait::Ready)
            break;
    }
    EndIo();
    return ok;
}

bool HidInterface::SetOutputReport(const uint8_t* report, size_t length)
{
    int fd = -1;
    if (report == nullptr || length == 0 || !BeginIo(fd))
        return false;
    // The backend call sits between BeginIo and EndIo, so Close waits for it. It has no time limit
    // or wake-up.
    const bool ok = m_backend.SetOutputReport(fd, report, length);
    EndIo();
    return ok;
}

bool HidInterface::DecodeInputReport(const uint8_t* report, size_t length)
{
    if (report == nullptr || length == 0 || !IsOpen())
        return false;
    std::lock_guard readLock(m_readMutex);
    // report[0] is the report ID. It is checked against this collection even on a node with a
    // single collection.
    if (!m_collection.HasReportId(HidReportType::Input, report[0]))
        return false;
    m_decoder.Decode(report, length);
    return true;
}

std::vector<HidDecodedData> HidInterface::InputData() const
{
    std::lock_guard readLock(m_readMutex);
    // Returns a copy made under the lock, so the caller's data survives a later Decode or Close.
    return m_decoder.Elements();
}

uint16_t HidInterface::EventCode() const
{
    std::lock_guard readLock(m_readMutex);
    return m_decoder.FirstUsage();
}
