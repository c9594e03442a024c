/*
 * Runs the devices and watch commands. devices does one scan and prints each connected command
 * interface with its option-table row, kind, link type and ids. watch attaches one product through
 * a device manager inside a Qt event loop and prints that product's codes, reachability and power
 * records until a timer quits the loop.
 */
#include "cli/CliContext.h"
#include "cli/CliDeviceSupport.h"

#include "devices/discovery/DeviceAttach.h"
#include "devices/discovery/DeviceManager.h"
#include "devices/discovery/DeviceManagerListener.h"
#include "devices/discovery/DeviceSession.h"
#include "devices/models/DefaultDeviceModelFactory.h"
#include "devices/models/VarnokUSBDevice.h"
#include "sim/SimHidBackend.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

std::string VidPid(const DeviceSlot& slot)
{
    char text[16];
    // Prints four lowercase hex digits each, so vendor 0x1a2b and product 0xc give "1a2b:000c".
    std::snprintf(text, sizeof text, "%04x:%04x", slot.vendorId, slot.productId);
    return text;
}

bool IsReceiverKind(DeviceKind kind)
{
    // Receiver kinds are shown as the 2.4G link, and all other kinds as cable.
    return kind == DeviceKind::MouseReceiver || kind == DeviceKind::KeyboardReceiver;
}

int RunDevices(CliContext& context, const std::vector<std::string>& args)
{
    if (!args.empty()) {
        context.Err() << "usage: devices\n";
        return 2;
    }
    const DeviceSlotList found = DeviceAttach::Scan(context.Backend());
    for (size_t i = 0; i < found.size(); ++i) {
        const DeviceSlot& slot = found[i];
        // Lists only connected interfaces in the command role.
        if (slot.connected == 0 || slot.role != kRoleCommand)
            continue;
        // The option row comes from the interface's index in the scan list; -1 is printed when
        // there is none.
        const auto option = CDeviceManager::OptionRowFor(i);
        context.Out() << (option ? static_cast<int>(*option) : -1) << ' ' << static_cast<unsigned>(slot.kind) << ' '
                      << (IsReceiverKind(slot.kind) ? "2.4G" : "cable") << ' ' << VidPid(slot) << '\n';
    }
    return 0;
}

// The option-table row a watch target names.
std::optional<int> WatchTarget(const std::string& name)
{
    // A product and its receiver share a row, so "mouse" and "mouse-receiver" both watch row 0.
    // Unknown names give nullopt.
    if (name == "mouse" || name == "mouse-receiver")
        return 0;
    if (name == "keyboard" || name == "keyboard-receiver")
        return 1;
    if (name == "mousepad")
        return 2;
    if (name == "headset")
        return 3;
    return std::nullopt;
}

class WatchPrinter : public DeviceManagerListener {
public:
    WatchPrinter(std::ostream& out, int device) : m_out(out), m_device(device) {}

    // Every callback ignores rows other than the watched one, and std::endl flushes each line so
    // it appears while the loop runs.
    void DeviceCode(int device, uint16_t code) override
    {
        if (device != m_device)
            return;
        char text[8];
        std::snprintf(text, sizeof text, "0x%04x", code);
        m_out << "code " << text << std::endl;
    }
    void Reachability(int device, bool reachable) override
    {
        if (device == m_device)
            m_out << "reachable " << (reachable ? 1 : 0) << std::endl;
    }
    void PowerRecord(int device, const std::array<uint8_t, 6>& record, int batteryLevel) override
    {
        if (device != m_device)
            return;
        m_out << "power";
        // Prints each of the six record bytes as a decimal number.
        for (uint8_t byte : record)
            m_out << ' ' << static_cast<unsigned>(byte);
        m_out << " battery " << batteryLevel << std::endl;
    }

private:
    std::ostream& m_out;
    int m_device;
};

int RunWatch(CliContext& context, const std::vector<std::string>& args)
{
    int64_t seconds = 0;
    // args[1] is read only when there are exactly two arguments. With any other count, device is
    // empty and the || stops before parsing.
    const auto device = args.size() == 2 ? WatchTarget(args[0]) : std::nullopt;
    // The cap of one day keeps seconds * 1000 (at most 86,400,000) within int for the timer.
    if (!device || !ParseCliNumber(args[1], 0, 24 * 3600, seconds)) {
        context.Err() << "usage: watch TARGET SECONDS (TARGET: mouse, mouse-receiver, keyboard, "
                         "keyboard-receiver, mousepad, headset)\n";
        return 2;
    }
    const std::unique_ptr<QCoreApplication> app = CliCoreApplication();
    const DeviceModelFactory factory = CliModelFactory(context);
    WatchPrinter printer(context.Out(), *device);
    bool present = false;
    {
        // Scoped so that the manager stops and is destroyed before the exit code is returned, even
        // on the early return. printer and factory outlive it.
        CDeviceManager manager(context.Backend(), factory, &printer);
        manager.PreCreatePages();
        // The first pass on this thread, so that the product is attached before the loop runs.
        if (!manager.ScanNow()) {
            context.Err() << "the HID interfaces cannot be listed\n";
            return 1;
        }
        DeviceSession* page = manager.Page(*device);
        // The product's worker opens it; the answer comes once that ran.
        present = page && page->WaitIdle() && page->Model().ChannelA().IsOpen();
        // A missing product is reported, but the watch still runs for the full time, and the exit
        // code stays 1.
        if (!present)
            context.Err() << args[0] << " is not connected\n";
        manager.StartDiscovery();
        // Precise: a coarse timer of 20 s or more ends on a whole second, up to one early.
        QTimer::singleShot(static_cast<int>(seconds * 1000), Qt::PreciseTimer, [] { QCoreApplication::quit(); });
        // Blocks until the single-shot timer quits the loop.
        QCoreApplication::exec();
        manager.StopDiscovery();
    }
    return present ? 0 : 1;
}

const CliCommandRegistrar kDevices("devices",
                                   "  devices             run the first discovery scan; one line per product found:\n"
                                   "                      \"<device-index> <kind> <cable|2.4G> <vid>:<pid>\" "
                                   "(device index = option-table row)\n",
                                   RunDevices);

const CliCommandRegistrar kWatch("watch",
                                 "  watch TARGET SECONDS  attach, Connect, run threads and timer schedule; print "
                                 "device codes received,\n"
                                 "                      reachability changes and power records as they happen\n",
                                 RunWatch);

} // namespace
