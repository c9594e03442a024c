#pragma once

#include "sim/SimFrameFormat.h"
#include "sim/SimMemory.h"
#include "sim/SimViolations.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

// The firmware of one product as the command protocol sees it: the checks a
// product makes on a command frame and the dispatch onto its memory. Kinds
// differ in their command sets, factory memory and reports other than
// command frames.
//
// Replies echo bytes 3..6 of the command, carry read data from byte 8 and a
// status in byte 7: 0 done; 0xFE (rejected) for a bad checksum or more data
// bytes than the link carries (24 through a receiver, 56 by cable;
// CMD_WRITE_SHOOT always 56); 0xFF (failed) for a command the product does not
// have, a memory write outside a CMD_CONFIG_BEGIN .. CMD_CONFIG_END session,
// or an address range outside the addressed area. Each of these is counted as
// a protocol violation and changes nothing. Reads, lighting streams and
// CMD_LIGHT_CONTROL need no session.
class SimFirmware {
public:
    SimFirmware(std::shared_ptr<SimMemory> memory, bool receiver);
    virtual ~SimFirmware() = default;
    SimFirmware(const SimFirmware&) = delete;
    SimFirmware& operator=(const SimFirmware&) = delete;

    // Handles one output report (report ID first). Returns true with the reply
    // in `reply` when the report is a command frame; other reports are taken
    // without a reply. `linkDown` answers as an unreachable receiver would;
    // a non-zero `forcedStatus` answers a well-formed frame with that status
    // without executing it.
    bool Answer(const uint8_t* report, size_t length, bool linkDown, uint8_t forcedStatus, SimFrame& reply);

    // Puts the factory contents back into the memory.
    virtual void ResetToFactory() = 0;

    SimMemory& Memory() { return *m_memory; }
    const SimMemory& Memory() const { return *m_memory; }
    const std::shared_ptr<SimMemory>& SharedMemory() const { return m_memory; }

    bool IsReceiver() const { return m_receiver; }
    // A receiver whose product is out of reach answers every command but
    // CMD_LINK_STATUS with 0xAA in byte 3. Cable products ignore this.
    void SetLinkReachable(bool reachable) { m_linkReachable.store(reachable); }
    bool LinkReachable() const { return !m_receiver || m_linkReachable.load(); }

    // Whether the product has a command (cable products have no CMD_LINK_STATUS).
    virtual bool HasCommand(uint8_t code) const;

    bool InConfig() const { return m_inConfig.load(); }
    // A power cycle (plugging in) ends an open session.
    void PowerOn() { m_inConfig.store(false); }
    uint32_t ConfigBegins() const { return m_configBegins.load(); }
    uint32_t ConfigEnds() const { return m_configEnds.load(); }
    uint32_t LightControls() const { return m_lightControls.load(); }

    SimViolations& Violations() { return m_violations; }
    const SimViolations& Violations() const { return m_violations; }

protected:
    // Reports that are not command frames (the headset's light reports).
    virtual void TakeOtherReport(const uint8_t* report, size_t length);

private:
    // The status a frame or its command gets before it is run; 0 when it may run.
    uint8_t CheckFrame(const uint8_t* frame);
    uint8_t CheckCommand(const uint8_t* frame);
    void Execute(const uint8_t* frame, SimFrame& reply);

    std::shared_ptr<SimMemory> m_memory;
    const bool m_receiver;
    std::atomic<bool> m_linkReachable{true};
    std::atomic<bool> m_inConfig{false};
    std::atomic<uint32_t> m_configBegins{0};
    std::atomic<uint32_t> m_configEnds{0};
    std::atomic<uint32_t> m_lightControls{0};
    SimViolations m_violations;
};
