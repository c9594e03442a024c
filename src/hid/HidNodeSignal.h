#pragma once

#include "hid/HidNodeMonitor.h"
#include "platform/UniqueFd.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// Hot-plug notices of a backend that makes its own nodes: every monitor
// handed out gets each Notify(). Header-only, for backends outside the HID
// library (the emulator).
class HidNodeSignal {
public:
    HidNodeSignal();
    HidNodeSignal(const HidNodeSignal&) = delete;
    HidNodeSignal& operator=(const HidNodeSignal&) = delete;

    // From any thread.
    void Notify();
    // nullptr when no event descriptor can be made.
    std::unique_ptr<HidNodeMonitor> Watch();

private:
    class Monitor;
    struct Watchers {
        std::mutex mutex;
        std::vector<int> fds;
    };
    std::shared_ptr<Watchers> m_watchers;  // shared with the monitors, which may outlive the signal
};

class HidNodeSignal::Monitor : public HidNodeMonitor {
public:
    Monitor(UniqueFd fd, std::shared_ptr<Watchers> watchers) : m_fd(std::move(fd)), m_watchers(std::move(watchers))
    {
        std::lock_guard lock(m_watchers->mutex);
        m_watchers->fds.push_back(m_fd.Get());
    }
    ~Monitor() override
    {
        std::lock_guard lock(m_watchers->mutex);
        std::erase(m_watchers->fds, m_fd.Get());
    }
    Monitor(const Monitor&) = delete;
    Monitor& operator=(const Monitor&) = delete;

    int Fd() const override { return m_fd.Get(); }
    bool TakeChanges() override
    {
        uint64_t count = 0;
        return ::read(m_fd.Get(), &count, sizeof count) == static_cast<ssize_t>(sizeof count) && count > 0;
    }

private:
    UniqueFd m_fd;
    std::shared_ptr<Watchers> m_watchers;
};

inline HidNodeSignal::HidNodeSignal() : m_watchers(std::make_shared<Watchers>()) {}

inline void HidNodeSignal::Notify()
{
    const uint64_t one = 1;
    std::lock_guard lock(m_watchers->mutex);
    for (int fd : m_watchers->fds)
        (void)!::write(fd, &one, sizeof one);
}

inline std::unique_ptr<HidNodeMonitor> HidNodeSignal::Watch()
{
    UniqueFd fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!fd)
        return nullptr;
    return std::make_unique<Monitor>(std::move(fd), m_watchers);
}
