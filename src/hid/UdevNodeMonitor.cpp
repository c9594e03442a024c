#include "hid/UdevNodeMonitor.h"

#include <libudev.h>
#include <unistd.h>

#include <cerrno>

std::unique_ptr<UdevNodeMonitor> UdevNodeMonitor::Create(const std::string& udevRunDir)
{
    // Without a daemon the "udev" source is accepted but never sends anything.
    const std::string source = ::access((udevRunDir + "/control").c_str(), F_OK) == 0 ? "udev" : "kernel";
    udev* context = udev_new();
    if (!context)
        return nullptr;
    udev_monitor* monitor = udev_monitor_new_from_netlink(context, source.c_str());
    if (!monitor) {
        udev_unref(context);
        return nullptr;
    }
    std::unique_ptr<UdevNodeMonitor> result(new UdevNodeMonitor(context, monitor, source));
    if (udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", nullptr) < 0
        || udev_monitor_enable_receiving(monitor) < 0 || udev_monitor_get_fd(monitor) < 0)
        return nullptr;
    return result;
}

UdevNodeMonitor::UdevNodeMonitor(udev* context, udev_monitor* monitor, std::string source)
    : m_udev(context), m_monitor(monitor), m_source(std::move(source))
{
}

UdevNodeMonitor::~UdevNodeMonitor()
{
    udev_monitor_unref(m_monitor);
    udev_unref(m_udev);
}

int UdevNodeMonitor::Fd() const { return udev_monitor_get_fd(m_monitor); }

bool UdevNodeMonitor::TakeChanges()
{
    // The socket does not block; events of other subsystems are dropped
    // inside receive, which ends with EAGAIN once the queue is empty.
    bool changed = false;
    for (;;) {
        errno = 0;
        udev_device* device = udev_monitor_receive_device(m_monitor);
        if (!device) {
            // Anything but an empty queue (ENOBUFS: the kernel dropped events) may hide a change.
            if (errno != 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                changed = true;
            return changed;
        }
        udev_device_unref(device);
        changed = true;
    }
}
