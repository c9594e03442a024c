#pragma once

#include "platform/UniqueFd.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

// One HID node served the way hidraw serves it. The device writes input
// reports to its end of a socket pair and reads the output reports of every
// open file there. Every open file gets its own SOCK_SEQPACKET pair: each
// input report of the node goes to every open file, and a file that already
// holds 64 unread reports loses the new one (the newest is dropped).
class HidrawNode {
public:
    static constexpr size_t kQueueLimit = 64;

    HidrawNode()
    {
        int fds[2] = {-1, -1};
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) == 0) {
            m_host = UniqueFd(fds[0]);
            m_deviceEnd = UniqueFd(fds[1]);
            const int flags = ::fcntl(fds[1], F_GETFL);
            ::fcntl(fds[1], F_SETFL, flags & ~O_NONBLOCK);  // the device side blocks
        }
        m_thread = std::thread([this] { Run(); });
    }
    ~HidrawNode()
    {
        m_stop = true;
        Wake();
        m_thread.join();
    }
    HidrawNode(const HidrawNode&) = delete;
    HidrawNode& operator=(const HidrawNode&) = delete;

    // The device's end; taken once.
    UniqueFd TakeDeviceEnd() { return std::move(m_deviceEnd); }

    // A new open file of the node (non-blocking).
    UniqueFd Open()
    {
        int fds[2] = {-1, -1};
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0)
            return UniqueFd();
        // A small send buffer, so that a device that stops taking output
        // reports makes a writer wait after a few of them.
        const int small = 1;
        ::setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
        File file;
        file.peer = UniqueFd(fds[1]);
        // Kept only to count the file's unread reports; a closed file simply
        // keeps a full queue until the node goes.
        file.client = UniqueFd(::fcntl(fds[0], F_DUPFD_CLOEXEC, 0));
        {
            std::lock_guard lock(m_mutex);
            if (m_gone)
                return UniqueFd();
            m_files.push_back(std::move(file));
        }
        Wake();
        return UniqueFd(fds[0]);
    }

    // The unread input reports of each file opened so far, in order of opening.
    std::vector<size_t> QueueLengths()
    {
        std::lock_guard lock(m_mutex);
        std::vector<size_t> lengths;
        for (auto& file : m_files)
            lengths.push_back(Unread(file));
        return lengths;
    }

    // The input reports the node has taken from the device so far, each
    // queued on the open files or dropped where full.
    size_t InputReports() const { return m_inputReports.load(); }

    // While stalled the device takes no output report: writers find the file
    // full and wait, as a USB write does that the device does not complete.
    // Once this returns, no further output report is taken until released.
    void StallOutput(bool stall)
    {
        {
            std::lock_guard lock(m_mutex);
            m_stallOutput = stall;
        }
        Wake();
    }

private:
    struct File {
        UniqueFd peer;
        UniqueFd client;
        std::deque<size_t> sizes;  // lengths of the reports sent and perhaps unread, oldest first
    };

    void Wake()
    {
        const uint64_t one = 1;
        (void)!::write(m_wake.Get(), &one, sizeof one);
    }

    // The reports still queued on the file: the newest ones whose lengths add
    // up to the bytes its socket holds.
    static size_t Unread(File& file)
    {
        int bytes = 0;
        if (::ioctl(file.client.Get(), FIONREAD, &bytes) != 0)
            bytes = 0;
        size_t total = std::accumulate(file.sizes.begin(), file.sizes.end(), size_t{0});
        while (!file.sizes.empty() && total > static_cast<size_t>(bytes)) {
            total -= file.sizes.front();
            file.sizes.pop_front();
        }
        return file.sizes.size();
    }

    void Deliver(const uint8_t* report, size_t length)
    {
        std::lock_guard lock(m_mutex);
        for (auto& file : m_files) {
            if (Unread(file) >= kQueueLimit)
                continue;
            if (::send(file.peer.Get(), report, length, MSG_DONTWAIT | MSG_NOSIGNAL) == static_cast<ssize_t>(length))
                file.sizes.push_back(length);
        }
        ++m_inputReports;
    }

    // The device end closed: every file sees the node gone.
    void Disconnect()
    {
        std::lock_guard lock(m_mutex);
        m_gone = true;
        m_files.clear();
        m_host.Reset();
    }

    void Run()
    {
        std::vector<uint8_t> buffer(4096);
        while (!m_stop) {
            std::vector<pollfd> fds{{m_wake.Get(), POLLIN, 0}, {m_host.Get(), POLLIN, 0}};
            {
                std::lock_guard lock(m_mutex);
                if (!m_stallOutput)
                    for (const auto& file : m_files)
                        fds.push_back({file.peer.Get(), POLLIN, 0});
            }
            if (::poll(fds.data(), fds.size(), -1) < 0)
                continue;
            if (fds[0].revents & POLLIN) {
                uint64_t count = 0;
                (void)!::read(m_wake.Get(), &count, sizeof count);
            }
            if (fds[1].revents & POLLIN) {
                const ssize_t n = ::recv(m_host.Get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
                if (n > 0) {
                    Deliver(buffer.data(), static_cast<size_t>(n));
                } else if (n == 0) {
                    Disconnect();
                    continue;
                }
            } else if (fds[1].revents & (POLLHUP | POLLERR)) {
                Disconnect();
                continue;
            }
            std::lock_guard lock(m_mutex);  // a stall set after the poll holds from here on
            for (size_t i = 2; i < fds.size() && !m_stallOutput; ++i) {
                if (!(fds[i].revents & POLLIN))
                    continue;
                const ssize_t n = ::recv(fds[i].fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
                if (n > 0)
                    (void)!::send(m_host.Get(), buffer.data(), static_cast<size_t>(n), MSG_NOSIGNAL);
            }
        }
    }

    UniqueFd m_wake{::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
    UniqueFd m_host;
    UniqueFd m_deviceEnd;
    std::mutex m_mutex;
    std::vector<File> m_files;
    bool m_gone = false;
    std::atomic<bool> m_stallOutput{false};
    std::atomic<size_t> m_inputReports{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
