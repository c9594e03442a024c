/*
 * Stands in for hidraw with socket pairs: Connect hands the host one end and keeps the other, and
 * a service thread (Run) polls the kept ends plus an eventfd. Host packets go through ServeLocked
 * and HandleLocked into the product, and replies, spontaneous input and SendInput reports fan out
 * through DeliverLocked to every reading connection. Delayed replies, input timers and write
 * blocks are all driven by TimersLocked at the top of each loop. Any change to the connection list
 * bumps m_generation, so the poll set is rebuilt. Unplugging a product inside a pass is deferred
 * to EndPassLocked.
 */
#include "sim/SimService.h"

#include "platform/ThreadName.h"

#include "sim/SimProduct.h"

#include <linux/sockios.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace {

// Caps the reads per connection in one pass, so one busy connection cannot starve the others.
constexpr size_t kPacketsPerPass = 16;
constexpr size_t kReceiveBuffer = 4096;

// A write block fills the host's send buffer with packets of this size that
// start with the tag; they are dropped unread when the block ends.
constexpr size_t kFillerSize = 16384;
// It is compared with sizeof, which counts the terminating NUL, so only a packet holding the whole
// tag plus NUL matches.
constexpr char kFillerTag[] = "sim: write blocked";
// At most 1024 × 16384 bytes, 16 MiB, are pushed in one block; the loop usually ends earlier, when
// send finds the buffer full.
constexpr size_t kMaxFillers = 1024;

// The length is the packet's full size, since ServeLocked receives with MSG_TRUNC. A 16384-byte
// filler therefore still matches although only its first 4096 bytes were read, and only those
// bytes are compared.
bool IsFiller(const uint8_t* packet, size_t length)
{
    return length == kFillerSize && std::memcmp(packet, kFillerTag, sizeof kFillerTag) == 0;
}

} // namespace

// The thread starts last, after every member it reads has been set up.
SimService::SimService() : m_receiveBuffer(kReceiveBuffer), m_wake(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    if (!m_wake)
        throw std::system_error(errno, std::generic_category(), "emulator: cannot create its control eventfd");
    m_connections.reserve(32);
    m_delayed.reserve(64);
    m_unplugAfterPass.reserve(8);
    m_thread = std::thread([this] { Run(); });
}

// m_stop is set under the lock and then the eventfd is written, so a thread sleeping in poll
// wakes, sees the flag and returns before join.
SimService::~SimService()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    Wake();
    m_thread.join();
}

// The non-zero eventfd counter is what makes poll return; Run reads it back to zero.
void SimService::Wake()
{
    const uint64_t one = 1;
    (void)!::write(m_wake.Get(), &one, sizeof one);
}

// The client end is stat'ed to record its inode. HostEndOpen later uses that inode to tell this
// file from a later one that reuses the same number.
UniqueFd SimService::Connect(SimProduct& product, bool read, bool write)
{
    int ends[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0)
        return UniqueFd();
    UniqueFd client(ends[0]);
    UniqueFd server(ends[1]);
    struct stat facts {};
    if (::fstat(client.Get(), &facts) != 0)
        return UniqueFd();
    {
        std::lock_guard lock(m_mutex);
        // The plug state is checked under the same lock that Unplug takes, so a connection cannot
        // be added after UnplugLocked has swept the list.
        if (!product.Plugged()) {
            errno = ENODEV;
            return UniqueFd();
        }
        Connection connection;
        connection.fd = std::move(server);
        connection.clientFd = client.Get();
        connection.clientInode = facts.st_ino;
        connection.product = &product;
        connection.readable = read;
        connection.writable = write;
        m_connections.push_back(std::move(connection));
        // The generation bump and Wake make Run rebuild its poll set so that it includes the new
        // socket.
        ++m_generation;
    }
    Wake();
    return client;
}

void SimService::Plug(SimProduct& product)
{
    std::lock_guard lock(m_mutex);
    product.SetPlugged(true);
}

void SimService::Unplug(SimProduct& product)
{
    {
        std::lock_guard lock(m_mutex);
        UnplugLocked(product);
    }
    Wake();
}

// Callers hold m_mutex. Closed host ends are pruned first. The ends of this product's live
// connections are then remembered, so HostDescriptors still counts them while the host keeps them
// open. The connections themselves are dropped, along with replies still waiting for the product.
void SimService::UnplugLocked(SimProduct& product)
{
    product.SetPlugged(false);
    std::erase_if(m_unpluggedEnds, [](const HostEnd& end) { return !HostEndOpen(end.fd, end.inode); });
    for (Connection& c : m_connections) {
        if (c.product == &product && !c.dead) {
            m_unpluggedEnds.push_back({c.clientFd, c.clientInode, &product});
            // Shut down first: the peer sees hang-up even while poll() still
            // holds this end.
            ::shutdown(c.fd.Get(), SHUT_RDWR);
            c.dead = true;
        }
    }
    std::erase_if(m_connections, [](const Connection& c) { return c.dead; });
    std::erase_if(m_delayed, [&product](const Delayed& d) { return d.product == &product; });
    ++m_generation;
}

bool SimService::SendInput(SimProduct& product, const uint8_t* report, size_t length)
{
    std::lock_guard lock(m_mutex);
    if (!product.Plugged())
        return false;
    // The report is traced as device-to-host before delivery, the same way immediate replies are
    // in HandleLocked.
    product.Trace().Record(SimDirection::DeviceToHost, report, length);
    DeliverLocked(product, report, length);
    return true;
}

void SimService::SetSpontaneousInput(SimProduct& product, uint32_t perSecond)
{
    {
        std::lock_guard lock(m_mutex);
        product.SpontaneousInput().SetRate(perSecond, Clock::now());
        // The product is removed and then re-added only if its rate is non-zero, so it is listed
        // at most once. Rate() is tested rather than perSecond because SetRate gives 0 for a
        // product without support.
        std::erase(m_inputProducts, &product);
        if (product.SpontaneousInput().Rate() > 0)
            m_inputProducts.push_back(&product);
    }
    Wake();
}

// A matching number alone is not enough: the host may have closed its end and opened another file
// under the same number.
bool SimService::HostEndOpen(int fd, ino_t inode)
{
    struct stat facts {};
    return ::fstat(fd, &facts) == 0 && facts.st_ino == inode;
}

// Counts the live connections whose host end is still open, plus the remembered ends of an
// unplugged node, after pruning those the host has since closed.
size_t SimService::HostDescriptors(SimProduct& product)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_unpluggedEnds, [](const HostEnd& end) { return !HostEndOpen(end.fd, end.inode); });
    size_t open = 0;
    for (const Connection& c : m_connections)
        open += c.product == &product && !c.dead && HostEndOpen(c.clientFd, c.clientInode) ? 1 : 0;
    for (const HostEnd& end : m_unpluggedEnds)
        open += end.product == &product ? 1 : 0;
    return open;
}

// False when the host end is gone or the ioctl fails; callers then skip the connection.
bool SimService::UnreadBytes(const Connection& connection, size_t& bytes) const
{
    if (!HostEndOpen(connection.clientFd, connection.clientInode))
        return false;
    int unread = 0;
    if (::ioctl(connection.clientFd, SIOCINQ, &unread) != 0 || unread < 0)
        return false;
    bytes = static_cast<size_t>(unread);
    return true;
}

// Each reading connection keeps lengths of the reports it sent. Reports are dropped from the front
// until their bytes fit the unread count. Example: three 8-byte reports queued (24 bytes) and 16
// unread means the host read one, so one length is popped. A connection already holding 63 reports
// drops the new one, and so does a failed send; both are counted.
void SimService::DeliverLocked(SimProduct& product, const uint8_t* report, size_t length)
{
    for (Connection& c : m_connections) {
        if (c.product != &product || !c.readable || c.dead)
            continue;
        size_t unread = 0;
        if (!UnreadBytes(c, unread))
            continue;  // the host closed its end; the next pass drops the connection
        // What the host read is gone from the front; whole reports only.
        while (!c.queued.empty() && c.queuedBytes > unread) {
            c.queuedBytes -= c.queued.front();
            c.queued.pop_front();
        }
        if (c.queued.size() >= kInputQueueReports) {
            product.CountDroppedInput();
            continue;
        }
        if (::send(c.fd.Get(), report, length, MSG_DONTWAIT | MSG_NOSIGNAL) == static_cast<ssize_t>(length)) {
            c.queued.push_back(static_cast<uint16_t>(length));
            c.queuedBytes += length;
        } else {
            product.CountDroppedInput();
        }
    }
}

// Due replies are traced and delivered in the order they were queued. The rest are compacted in
// place, keeping their order, and the earliest remaining due time is returned.
SimService::Clock::time_point SimService::FlushDelayedLocked(Clock::time_point now)
{
    auto next = Clock::time_point::max();
    size_t kept = 0;
    for (size_t i = 0; i < m_delayed.size(); ++i) {
        Delayed& d = m_delayed[i];
        if (d.due <= now) {
            d.product->Trace().Record(SimDirection::DeviceToHost, d.report.data(), d.report.size());
            DeliverLocked(*d.product, d.report.data(), d.report.size());
            continue;
        }
        next = std::min(next, d.due);
        if (kept != i)
            m_delayed[kept] = d;
        ++kept;
    }
    m_delayed.resize(kept);
    return next;
}

// The report buffer is shared across products; NextReport zero-fills it each time. Each product
// catches up by at most 64 reports per call, one more than a file's queue holds. The returned time
// is the earliest next report over all products with input.
SimService::Clock::time_point SimService::EmitSpontaneousLocked(Clock::time_point now)
{
    auto next = Clock::time_point::max();
    std::array<uint8_t, SimSpontaneousInput::kMaxReportSize> report{};
    for (SimProduct* product : m_inputProducts) {
        SimSpontaneousInput& input = product->SpontaneousInput();
        // Not recorded in the trace: it would push the commands out of its ring.
        const size_t due = input.Due(now, kInputQueueReports + 1);
        for (size_t i = 0; i < due && product->Plugged(); ++i) {
            const size_t length = input.NextReport(report);
            DeliverLocked(*product, report.data(), length);
        }
        next = std::min(next, input.NextDue());
    }
    return next;
}

// One block is started per report number: each connection remembers the number it was blocked
// before (ReportsSeen()+1) and is not blocked again for that number. A blocked connection is left
// out of poll, so the fillers stay in its buffer until it is read again, and ServeLocked then
// discards them.
void SimService::BlockWritesLocked(SimProduct& product, Clock::time_point now)
{
    const uint32_t blockMs = product.Faults().NextWriteBlockMs();
    if (blockMs == 0)
        return;
    const uint32_t next = product.Faults().ReportsSeen() + 1;
    std::vector<uint8_t> filler(kFillerSize, 0);
    std::memcpy(filler.data(), kFillerTag, sizeof kFillerTag);
    for (Connection& c : m_connections) {
        if (c.product != &product || !c.writable || c.dead || c.blocked || c.blockedBeforeReport == next)
            continue;
        size_t unread = 0;
        if (!UnreadBytes(c, unread))
            continue;
        // The host's end fills up: its next write finds no room, as a write
        // that waits on the device.
        for (size_t n = 0; n < kMaxFillers; ++n) {
            if (::send(c.clientFd, filler.data(), filler.size(), MSG_DONTWAIT | MSG_NOSIGNAL) < 0)
                break;
        }
        c.blocked = true;
        c.blockedUntil = now + std::chrono::milliseconds(blockMs);
        c.blockedBeforeReport = next;
        ++m_generation;
    }
}

// Expired blocks end first, so a connection freed now can take a new block in the same call.
// Blocks are then asked for on every product with a writable, unblocked connection. The result is
// the earliest time a remaining block ends.
SimService::Clock::time_point SimService::UpdateWriteBlocksLocked(Clock::time_point now)
{
    for (Connection& c : m_connections) {
        if (c.blocked && c.blockedUntil <= now) {
            c.blocked = false;
            ++m_generation;
        }
    }
    for (Connection& c : m_connections) {
        if (!c.dead && c.writable && !c.blocked && c.product->Plugged())
            BlockWritesLocked(*c.product, now);
    }
    auto next = Clock::time_point::max();
    for (const Connection& c : m_connections) {
        if (c.blocked)
            next = std::min(next, c.blockedUntil);
    }
    return next;
}

// Combines the three timers into a poll timeout. Rounding up keeps poll from waking just before
// the event and spinning: 2.3 ms gives 3. The wait is clamped to 0–60000 ms, and -1 means wait
// forever.
int SimService::TimersLocked()
{
    const auto now = Clock::now();
    auto next = UpdateWriteBlocksLocked(now);
    next = std::min(next, FlushDelayedLocked(now));
    next = std::min(next, EmitSpontaneousLocked(now));
    if (next == Clock::time_point::max())
        return -1;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - now).count();
    return static_cast<int>(std::clamp<int64_t>(wait, 0, 60000));
}

// Reads at most 16 packets and returns true only when all 16 were taken, meaning more may be
// waiting. It stops without marking the connection dead when the product is unplugged or the
// connection is blocked.
bool SimService::ServeLocked(Connection& connection)
{
    SimProduct& product = *connection.product;
    for (size_t n = 0; n < kPacketsPerPass; ++n) {
        if (!product.Plugged() || connection.blocked)
            return false;
        ssize_t got = ::recv(connection.fd.Get(), m_receiveBuffer.data(), m_receiveBuffer.size(),
                             MSG_DONTWAIT | MSG_TRUNC);
        // On a SOCK_SEQPACKET pair, a zero-length receive means the peer closed.
        if (got == 0) {
            connection.dead = true;  // the host closed its descriptor
            return false;
        }
        if (got < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                connection.dead = true;
            return false;
        }
        if (IsFiller(m_receiveBuffer.data(), static_cast<size_t>(got)))
            continue;
        // With MSG_TRUNC, recv returns the packet's real length, so a report longer than the
        // buffer is cut to the 4096 bytes actually read.
        got = std::min<ssize_t>(got, static_cast<ssize_t>(m_receiveBuffer.size()));
        if (!connection.writable)
            continue;  // a descriptor opened without write access sends nothing
        if (!HandleLocked(product, m_receiveBuffer.data(), static_cast<size_t>(got)))
            return false;
    }
    return true;
}

// A delayed reply is traced only when FlushDelayedLocked sends it. On unplugAfter, the product is
// marked unplugged at once so the rest of the pass refuses its reports. The full UnplugLocked
// waits for EndPassLocked, because it erases from m_connections while Run or Output may still hold
// a reference into it.
bool SimService::HandleLocked(SimProduct& product, const uint8_t* report, size_t length)
{
    const SimOutcome outcome = product.HandleOutput(report, length);
    // Before the reply goes out: the host's next write must already find the block.
    BlockWritesLocked(product, Clock::now());
    for (size_t i = 0; i < outcome.count; ++i) {
        const SimFrame& reply = outcome.reports[i];
        if (outcome.delayMs == 0) {
            product.Trace().Record(SimDirection::DeviceToHost, reply.data(), reply.size());
            DeliverLocked(product, reply.data(), reply.size());
        } else {
            m_delayed.push_back(
                Delayed{Clock::now() + std::chrono::milliseconds(outcome.delayMs), &product, reply});
        }
    }
    if (!outcome.unplugAfter)
        return true;
    product.SetPlugged(false);
    m_unplugAfterPass.push_back(&product);
    return false;
}

// Runs the deferred unplugs and then drops every connection marked dead; a generation bump forces
// Run to rebuild its poll set.
bool SimService::EndPassLocked()
{
    bool changed = !m_unplugAfterPass.empty();
    for (SimProduct* product : m_unplugAfterPass)
        UnplugLocked(*product);
    m_unplugAfterPass.clear();
    if (std::erase_if(m_connections, [](const Connection& c) { return c.dead; }) > 0) {
        ++m_generation;
        changed = true;
    }
    return changed;
}

// Connections are searched newest first. Earlier writes on the connection are drained before this
// report, which keeps their order. A blocked connection is not drained, and the report is taken
// ahead of them. A found connection that died or lost its product fails with EPIPE.
bool SimService::Output(int clientFd, const uint8_t* report, size_t length)
{
    bool wake = false;
    bool taken = false;
    bool found = false;
    {
        std::lock_guard lock(m_mutex);
        // The newest first: a number the host closed and got again belongs to the newer connection.
        auto it = std::find_if(m_connections.rbegin(), m_connections.rend(),
                               [clientFd](const Connection& c) { return c.clientFd == clientFd && !c.dead; });
        if (it != m_connections.rend() && it->product->Plugged()) {
            found = true;
            Connection& connection = *it;
            SimProduct& product = *connection.product;
            const uint64_t generation = m_generation;
            const size_t delayed = m_delayed.size();
            // What the host wrote before goes first (unless those writes are
            // held up: the control pipe does not wait for them).
            while (ServeLocked(connection)) {
            }
            if (!connection.dead && product.Plugged()) {
                taken = true;
                if (connection.writable)
                    HandleLocked(product, report, length);
            }
            EndPassLocked();
            // Wakes the service thread only when connections or delayed replies changed, so it
            // rebuilds its poll set or shortens its timeout.
            wake = m_generation != generation || m_delayed.size() != delayed;
        }
    }
    if (wake)
        Wake();
    if (!found) {
        // Not a live connection of the emulator: fails as a send on it would.
        const ssize_t sent = ::send(clientFd, report, length, MSG_DONTWAIT | MSG_NOSIGNAL);
        return sent == static_cast<ssize_t>(length);
    }
    if (!taken)
        errno = EPIPE;
    return taken;
}

void SimService::Run()
{
    NameThisThread("gd-sim");
    std::vector<pollfd> fds;
    fds.reserve(33);
    // Starting at UINT64_MAX forces the poll set to be built on the first pass. fds[0] is the
    // eventfd, and fds[i] pairs with m_connections[i-1] only while the generation stays the same.
    uint64_t built = UINT64_MAX;
    for (;;) {
        int timeout = -1;
        {
            std::lock_guard lock(m_mutex);
            if (m_stop)
                return;
            timeout = TimersLocked();
            EndPassLocked();
            if (built != m_generation) {
                fds.clear();
                fds.push_back({m_wake.Get(), POLLIN, 0});
                // A blocked connection is not read: its writes wait.
                for (const Connection& c : m_connections)
                    fds.push_back({c.fd.Get(), static_cast<short>(c.blocked ? 0 : POLLIN), 0});
                built = m_generation;
            }
        }
        // Time-out: timers run at the top; interrupted: poll again.
        if (::poll(fds.data(), fds.size(), timeout) <= 0)
            continue;
        if (fds[0].revents & POLLIN) {
            uint64_t count = 0;
            (void)!::read(m_wake.Get(), &count, sizeof count);
        }
        std::lock_guard lock(m_mutex);
        if (m_stop)
            return;
        // Any change since the build breaks the pairing of fds with m_connections, so the results
        // are thrown away and the loop polls again.
        if (built != m_generation)
            continue;  // descriptors changed while polling; ready ones stay ready
        for (size_t i = 1; i < fds.size(); ++i) {
            const short events = fds[i].revents;
            if (events == 0)
                continue;
            // A blocked connection is polled with no events, so only hang-up, error or an invalid
            // descriptor show here. Those mark it dead, as does any event without POLLIN on an
            // unblocked connection.
            Connection& c = m_connections[i - 1];
            if (c.dead || !c.product->Plugged())
                continue;
            if (c.blocked && !(events & (POLLHUP | POLLERR | POLLNVAL)))
                continue;
            if ((events & POLLIN) && !c.blocked)
                ServeLocked(c);
            else
                c.dead = true;  // hang-up or error without data
        }
        EndPassLocked();
    }
}
