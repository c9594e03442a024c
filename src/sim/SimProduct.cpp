/*
 * Models one emulated product: its node record, firmware, fault plan, trace and recent replies.
 * Each output report is traced and handed to the fault plan. A reply held back by an earlier
 * output is delivered first, then the firmware's answer, which may be preceded by a stale reply or
 * held for the next output. An outcome therefore carries at most three reports: held, stale and
 * current. SetPlugged powers the firmware on only when the product goes from unplugged to plugged.
 */
#include "sim/SimProduct.h"

#include "sim/SimDescriptors.h"

SimProduct::SimProduct(SimProductKind kind, std::unique_ptr<SimFirmware> firmware)
    : m_kind(kind), m_firmware(std::move(firmware)), m_input(kind)
{
    const SimProductIdentity id = SimKindIdentity(kind);
    // Must equal SimHidBackend::NodePath, which Find compares against.
    m_node.devicePath = "sim:" + std::string(SimKindName(kind));
    m_node.vendorId = id.vendorId;
    m_node.productId = id.productId;
    m_node.version = id.version;
    m_node.interfaceNumber = id.interfaceNumber;
    m_node.reportDescriptor = SimDescriptors::For(kind);
}

void SimProduct::SetPlugged(bool plugged)
{
    // On replug, the firmware powers on and any held reply from before the unplug is dropped.
    if (plugged && !m_plugged.load()) {
        m_firmware->PowerOn();
        m_hasHeld = false;
    }
    m_plugged.store(plugged);
}

SimOutcome SimProduct::HandleOutput(const uint8_t* report, size_t length)
{
    using namespace SimFrameFormat;
    m_trace.Record(SimDirection::HostToDevice, report, length);
    SimOutcome outcome;
    // The fault plan is consulted for every output, even one that will get no reply, so counted
    // faults advance per command.
    const SimFaultActions faults = m_faults.Next(report, length);
    outcome.delayMs = faults.delayMs;
    outcome.unplugAfter = faults.unplugAfter;
    // A held reply is delivered here even when this output's own answer is suppressed.
    if (m_hasHeld) {
        // Late: it left the product after its exchange gave up.
        outcome.reports[outcome.count++] = m_held;
        m_hasHeld = false;
    }
    if (faults.noReply)
        return outcome;

    SimFrame reply;
    // When Answer gives no frame, only a held reply, if any, goes out.
    if (!m_firmware->Answer(report, length, faults.unreachable, faults.status, reply))
        return outcome;

    const uint8_t code = report[kCommandAt];
    // The previous reply to this same code goes out ahead of the current one; the bitset tracks
    // which of the 256 codes have a stored reply.
    if (faults.staleSameCommand && m_hasLastByCommand.test(code)) {
        outcome.reports[outcome.count++] = m_lastByCommand[code];
    } else if (faults.staleReply) {
        SimFrame stale = m_lastReply;
        // With no earlier reply, or one to the same code, the stale report is the current reply
        // with its command byte zeroed and its checksum resealed.
        if (!m_hasLastReply || stale[kCommandAt] == code) {
            // Nothing older with another code: a reply to no command at all.
            stale = reply;
            stale[kCommandAt] = 0x00;
            SealChecksum(stale.data());
        }
        outcome.reports[outcome.count++] = stale;
    }
    // History is updated only after the stale choice, so a stale report never comes from this
    // exchange's own history.
    m_lastReply = reply;
    m_hasLastReply = true;
    m_lastByCommand[code] = reply;
    m_hasLastByCommand.set(code);
    // A late reply is kept and delivered at the start of the next HandleOutput.
    if (faults.late) {
        m_held = reply;
        m_hasHeld = true;
    } else {
        outcome.reports[outcome.count++] = reply;
    }
    return outcome;
}

std::array<uint8_t, 3> SimProduct::EventReport(uint16_t code) const
{
    // The code goes low byte first: 0x1234 gives {id, 0x34, 0x12}.
    return {SimDescriptors::EventReportId(m_kind), static_cast<uint8_t>(code & 0xFF), static_cast<uint8_t>(code >> 8)};
}
