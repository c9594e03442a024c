// Shows emulated products to the kernel as real HID devices through /dev/uhid,
// so the hidraw path can be exercised against the kernel's HID stack.
//   gd-uhid-bridge KINDS SECONDS [--flood KIND] [--fail-keymap-read KIND]
// --flood: while the node of KIND is open, every pause of 2 ms between a reply
//   and the next command gets a burst of 128 input reports of collection 1
//   (mouse movement), more than the 64 a hidraw file keeps.
// --fail-keymap-read: the first key-table read of KIND is answered with the
//   failed status, as a device would answer a read it could not do.
// On SIGTERM or after SECONDS it ends and prints, per product, "commands
// <kind>=N" (command reports received) and, with a key table, "keymap-zero
// <kind>=0|1" (1: the table is all zeros).
#include "sim/SimHidBackend.h"

#include <fcntl.h>
#include <linux/uhid.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// What the bridge itself needs to know of a command frame.
constexpr uint8_t kCommandReportId = 0x04;
constexpr size_t kCommandOffset = 3;
constexpr uint8_t kReadKeymap = 0x07;
constexpr uint8_t kMovementReportId = 0x01;  // collection 1 of mice and keyboards
constexpr int kFloodBurst = 128;
constexpr auto kFloodPause = std::chrono::milliseconds(2);

volatile sig_atomic_t g_stop = 0;

struct BridgedNode {
    UniqueFd uhid;
    UniqueFd sim;
    SimProductKind kind{};
    bool flood = false;
    bool failKeymapRead = false;
    // Flood state: the node is open, a command waits for its reply, the
    // current pause had its burst; when the last command or reply passed.
    bool open = false;
    bool commandPending = false;
    bool burstSent = false;
    Clock::time_point lastTraffic;
    long floodSent = 0;
    long commands = 0;
};

bool SendEvent(int fd, const uhid_event& ev)
{
    return ::write(fd, &ev, sizeof ev) == static_cast<ssize_t>(sizeof ev);
}

bool CreateDevice(int fd, const HidNode& node)
{
    uhid_event ev{};
    ev.type = UHID_CREATE2;
    std::snprintf(reinterpret_cast<char*>(ev.u.create2.name), sizeof ev.u.create2.name, "emulated %s",
                  node.devicePath.c_str());
    std::snprintf(reinterpret_cast<char*>(ev.u.create2.phys), sizeof ev.u.create2.phys, "gd-uhid-bridge/input%u",
                  node.interfaceNumber);
    if (node.reportDescriptor.size() > sizeof ev.u.create2.rd_data)
        return false;
    ev.u.create2.rd_size = static_cast<uint16_t>(node.reportDescriptor.size());
    std::memcpy(ev.u.create2.rd_data, node.reportDescriptor.data(), node.reportDescriptor.size());
    ev.u.create2.bus = 0x03;  // BUS_USB
    ev.u.create2.vendor = node.vendorId;
    ev.u.create2.product = node.productId;
    ev.u.create2.version = node.version;
    return SendEvent(fd, ev);
}

void SendMovement(BridgedNode& node, int count)
{
    for (int i = 0; i < count; ++i) {
        uhid_event ev{};
        ev.type = UHID_INPUT2;
        // buttons, X and Y (16 bits each), wheel: a small step to the right
        const uint8_t report[] = {kMovementReportId, 0, 1, 0, 0, 0, 0};
        std::memcpy(ev.u.input2.data, report, sizeof report);
        ev.u.input2.size = sizeof report;
        if (SendEvent(node.uhid.Get(), ev))
            ++node.floodSent;
    }
}

// One burst in each pause between a reply and the next command.
void Flood(BridgedNode& node)
{
    if (!node.flood || !node.open || node.commandPending || node.burstSent
        || Clock::now() - node.lastTraffic < kFloodPause)
        return;
    node.burstSent = true;
    SendMovement(node, kFloodBurst);
}

void TakeOutputReport(SimHidBackend& sim, BridgedNode& node, const uint8_t* data, size_t size)
{
    if (node.failKeymapRead && size > kCommandOffset && data[0] == kCommandReportId
        && data[kCommandOffset] == kReadKeymap) {
        node.failKeymapRead = false;
        sim.Product(node.kind).Faults().Arm({SimFaultKind::StatusFailed, 1, 0});
        std::printf("failing the key-table read\n");
        std::fflush(stdout);
    }
    if (size > 0 && data[0] == kCommandReportId) {
        ++node.commands;
        node.commandPending = true;
        node.burstSent = false;
        node.lastTraffic = Clock::now();
    }
    (void)!::write(node.sim.Get(), data, size);
}

// One event from the kernel: output reports go to the emulator.
void HandleKernelEvent(SimHidBackend& sim, BridgedNode& node)
{
    uhid_event ev{};
    if (::read(node.uhid.Get(), &ev, sizeof ev) <= 0)
        return;
    switch (ev.type) {
    case UHID_OPEN:
        node.open = true;
        node.lastTraffic = Clock::now();
        break;
    case UHID_CLOSE:
        node.open = false;
        break;
    case UHID_OUTPUT:
        TakeOutputReport(sim, node, ev.u.output.data, ev.u.output.size);
        break;
    case UHID_SET_REPORT: {
        TakeOutputReport(sim, node, ev.u.set_report.data, ev.u.set_report.size);
        uhid_event reply{};
        reply.type = UHID_SET_REPORT_REPLY;
        reply.u.set_report_reply.id = ev.u.set_report.id;
        reply.u.set_report_reply.err = 0;
        SendEvent(node.uhid.Get(), reply);
        break;
    }
    case UHID_GET_REPORT: {
        uhid_event reply{};
        reply.type = UHID_GET_REPORT_REPLY;
        reply.u.get_report_reply.id = ev.u.get_report.id;
        reply.u.get_report_reply.err = EIO;
        SendEvent(node.uhid.Get(), reply);
        break;
    }
    default:
        break;
    }
}

// One input report from the emulator goes to the kernel.
void HandleSimReport(BridgedNode& node)
{
    uhid_event ev{};
    ev.type = UHID_INPUT2;
    const ssize_t n = ::read(node.sim.Get(), ev.u.input2.data, sizeof ev.u.input2.data);
    if (n <= 0)
        return;
    ev.u.input2.size = static_cast<uint16_t>(n);
    SendEvent(node.uhid.Get(), ev);
    if (ev.u.input2.data[0] == kCommandReportId) {
        node.commandPending = false;
        node.lastTraffic = Clock::now();
    }
}

std::optional<SimProductKind> OneKind(const char* name)
{
    std::string error;
    const auto kinds = SimHidBackend::ParseKinds(name, &error);
    if (!kinds || kinds->size() != 1) {
        std::fprintf(stderr, "not one product kind: %s\n", name);
        return std::nullopt;
    }
    return kinds->front();
}

bool AllZero(const std::vector<uint8_t>& bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; });
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: gd-uhid-bridge KINDS SECONDS [--flood KIND] [--fail-keymap-read KIND]\n");
        return 2;
    }
    std::string error;
    const auto kinds = SimHidBackend::ParseKinds(argv[1], &error);
    if (!kinds) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    const int seconds = std::atoi(argv[2]);
    std::optional<SimProductKind> flood, failKeymapRead;
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        auto& target = option == "--flood" ? flood : failKeymapRead;
        if (option != "--flood" && option != "--fail-keymap-read") {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
        target = OneKind(argv[i + 1]);
        if (!target)
            return 2;
    }
    struct sigaction onTerm {};
    onTerm.sa_handler = [](int) { g_stop = 1; };
    ::sigaction(SIGTERM, &onTerm, nullptr);
    ::sigaction(SIGINT, &onTerm, nullptr);

    SimHidBackend sim(*kinds);
    std::vector<BridgedNode> nodes;
    for (const SimProductKind kind : *kinds) {
        const auto found = sim.QueryNode(SimHidBackend::NodePath(kind));
        if (!found) {
            std::fprintf(stderr, "no node for %s\n", SimHidBackend::NodePath(kind).c_str());
            return 1;
        }
        const HidNode& info = *found;
        BridgedNode node;
        node.uhid = UniqueFd(::open("/dev/uhid", O_RDWR | O_CLOEXEC));
        node.sim = sim.OpenNode(info.devicePath, true, true);
        node.kind = kind;
        node.flood = flood == kind;
        node.failKeymapRead = failKeymapRead == kind;
        if (!node.uhid || !node.sim || !CreateDevice(node.uhid.Get(), info)) {
            std::fprintf(stderr, "cannot create %s: %s\n", info.devicePath.c_str(), std::strerror(errno));
            return 1;
        }
        std::printf("created %s %04x:%04x interface %u\n", info.devicePath.c_str(), info.vendorId, info.productId,
                    info.interfaceNumber);
        nodes.push_back(std::move(node));
    }
    std::fflush(stdout);

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::vector<pollfd> fds;
    while (!g_stop && std::chrono::steady_clock::now() < end) {
        fds.clear();
        bool flooding = false;
        for (const auto& node : nodes) {
            fds.push_back({node.uhid.Get(), POLLIN, 0});
            fds.push_back({node.sim.Get(), POLLIN, 0});
            flooding = flooding || (node.flood && node.open);
        }
        if (::poll(fds.data(), fds.size(), flooding ? 1 : 100) > 0) {
            for (size_t i = 0; i < nodes.size(); ++i) {
                if (fds[2 * i].revents & POLLIN)
                    HandleKernelEvent(sim, nodes[i]);
                if (fds[2 * i + 1].revents & POLLIN)
                    HandleSimReport(nodes[i]);
            }
        }
        for (auto& node : nodes)
            Flood(node);
    }
    for (auto& node : nodes) {
        uhid_event ev{};
        ev.type = UHID_DESTROY;
        SendEvent(node.uhid.Get(), ev);
        if (node.flood)
            std::printf("flooded %s with %ld input reports\n", SimHidBackend::NodePath(node.kind).c_str(),
                        node.floodSent);
        std::printf("commands %s=%ld\n", SimHidBackend::NodePath(node.kind).c_str(), node.commands);
        const auto keymap = sim.Memory(node.kind).Bytes(SimRegion::Keymap);
        if (!keymap.empty())
            std::printf("keymap-zero %s=%d\n", SimHidBackend::NodePath(node.kind).c_str(), AllZero(keymap) ? 1 : 0);
    }
    return 0;
}
