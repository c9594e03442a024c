#pragma once

#include "platform/UniqueFd.h"
#include "sim/SimFrameFormat.h"

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

class SimProduct;

// The transport of the emulator, standing in for the kernel's hidraw: every
// open descriptor of an emulated node is one end of a SOCK_SEQPACKET socket
// pair (one report per packet); one service thread polls the other ends and
// an eventfd for control and stop. As on hidraw, every input report of a node
// goes to every descriptor of that node opened for reading, and each open file
// keeps at most kInputQueueReports unread reports: a report that finds the
// queue full is dropped for that file (the newest is lost, the queue is kept).
// An output report sent over the control pipe (Output) is taken on the
// caller's thread, as the ioctl is on hidraw. Thread-safe.
class SimService {
public:
    using Clock = std::chrono::steady_clock;
    // hidraw's ring of 64 slots keeps one slot free.
    static constexpr size_t kInputQueueReports = 63;

    SimService();
    ~SimService();
    SimService(const SimService&) = delete;
    SimService& operator=(const SimService&) = delete;

    // A new descriptor on a plugged product; invalid with errno set otherwise
    // (ENODEV when the product is not plugged).
    UniqueFd Connect(SimProduct& product, bool read, bool write);

    void Plug(SimProduct& product);
    // The node disappears: every descriptor open on it sees hang-up and
    // replies still waiting are dropped.
    void Unplug(SimProduct& product);

    // Sends one input report to every reading descriptor of the product.
    // False when the product is not plugged.
    bool SendInput(SimProduct& product, const uint8_t* report, size_t length);

    // The product's spontaneous input in reports per second (0: none), sent
    // while it is plugged.
    void SetSpontaneousInput(SimProduct& product, uint32_t perSecond);

    // Takes one output report from a descriptor Connect returned, at once and
    // after every report written on it before. False, with errno set, when the
    // report cannot be sent (the node went away, or the descriptor is not one
    // of the emulator's).
    bool Output(int clientFd, const uint8_t* report, size_t length);

    // Looks again at the products' fault plans (a write block armed).
    void Wake();

    // The descriptors Connect gave for the product that the host still has
    // open, also those of a node that was unplugged since (the host has not
    // let go of it yet).
    size_t HostDescriptors(SimProduct& product);

private:
    struct Connection {
        UniqueFd fd;
        int clientFd = -1;    // the host's end, by number only
        ino_t clientInode = 0;  // tells the host's end from a later file with its number
        SimProduct* product = nullptr;
        bool readable = false;
        bool writable = false;
        bool dead = false;
        // Lengths of the input reports sent and maybe not yet read, oldest first.
        std::deque<uint16_t> queued;
        size_t queuedBytes = 0;
        // A write block: nothing is taken from the host until then.
        Clock::time_point blockedUntil{};
        bool blocked = false;
        uint32_t blockedBeforeReport = 0;  // the report number the block was for
    };
    // The host's end of a connection of an unplugged node, by number and inode.
    struct HostEnd {
        int fd = -1;
        ino_t inode = 0;
        SimProduct* product = nullptr;
    };
    struct Delayed {
        Clock::time_point due;
        SimProduct* product = nullptr;
        SimFrame report{};
    };

    void Run();
    // The poll time limit until the next timed event (-1: none).
    int TimersLocked();
    // Sends the delayed replies that are due; the time of the next one.
    Clock::time_point FlushDelayedLocked(Clock::time_point now);
    Clock::time_point EmitSpontaneousLocked(Clock::time_point now);
    // Starts write blocks the fault plans ask for and ends those that are over;
    // the time the next one ends.
    Clock::time_point UpdateWriteBlocksLocked(Clock::time_point now);
    void BlockWritesLocked(SimProduct& product, Clock::time_point now);
    // Takes up to one pass of the reports waiting on the connection; true when
    // the pass ended with more possibly waiting.
    bool ServeLocked(Connection& connection);
    // Runs one host report through the product; false when the product went
    // away after it.
    bool HandleLocked(SimProduct& product, const uint8_t* report, size_t length);
    void DeliverLocked(SimProduct& product, const uint8_t* report, size_t length);
    // Unread bytes in the host's end; false when that end is gone.
    bool UnreadBytes(const Connection& connection, size_t& bytes) const;
    static bool HostEndOpen(int fd, ino_t inode);
    void UnplugLocked(SimProduct& product);
    // Unplugs the products a fault took away during a pass, drops dead
    // connections; true when the descriptors changed.
    bool EndPassLocked();

    std::mutex m_mutex;
    std::vector<Connection> m_connections;
    std::vector<Delayed> m_delayed;
    std::vector<SimProduct*> m_unplugAfterPass;
    std::vector<SimProduct*> m_inputProducts;  // products with spontaneous input on
    std::vector<HostEnd> m_unpluggedEnds;      // still open when last looked at
    uint64_t m_generation = 0;
    bool m_stop = false;
    std::vector<uint8_t> m_receiveBuffer;  // guarded by m_mutex
    UniqueFd m_wake;
    std::thread m_thread;
};
