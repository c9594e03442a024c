#pragma once

#include "hid/HidNodeMonitor.h"

#include <memory>
#include <string>

struct udev;
struct udev_monitor;

// hidraw nodes added, removed or changed, as libudev reports them: from the
// udev daemon once it has handled a node (rules and permissions applied), or
// straight from the kernel's uevents where no daemon runs (containers, a bare
// test guest).
class UdevNodeMonitor : public HidNodeMonitor {
public:
    // The daemon's events when its control socket is in udevRunDir, else the
    // kernel's; nullptr when neither can be listened to.
    static std::unique_ptr<UdevNodeMonitor> Create(const std::string& udevRunDir = "/run/udev");

    ~UdevNodeMonitor() override;
    UdevNodeMonitor(const UdevNodeMonitor&) = delete;
    UdevNodeMonitor& operator=(const UdevNodeMonitor&) = delete;

    int Fd() const override;
    bool TakeChanges() override;

    // "udev" or "kernel".
    const std::string& Source() const { return m_source; }

private:
    UdevNodeMonitor(udev* context, udev_monitor* monitor, std::string source);

    udev* m_udev;
    udev_monitor* m_monitor;
    std::string m_source;
};
