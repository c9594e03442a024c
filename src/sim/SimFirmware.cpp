/*
 * Checks and executes command frames against a product's memory. Answer turns away non-frame
 * reports, builds a reply that echoes the header, and picks the outcome in a fixed order:
 * malformed frame, forced status, unreachable link, refused command, then execution. CheckFrame
 * and CheckCommand count each refusal in m_violations. Execute changes the session flag and
 * counters or moves data through SimMemory, with DataCommandOf mapping a code to its memory
 * region.
 */
#include "sim/SimFirmware.h"

#include <cstring>
#include <optional>

namespace {

using namespace SimFrameFormat;

// Maps a command to a memory region, whether it writes, and whether it needs an open configuration
// session.
struct DataCommand {
    SimRegion region;
    bool write;
    bool needsSession;
};

std::optional<DataCommand> DataCommandOf(uint8_t code)
{
    switch (static_cast<SimCommand>(code)) {
    case SimCommand::ReadInfo: return DataCommand{SimRegion::Info, false, false};
    case SimCommand::ReadParams: return DataCommand{SimRegion::Params, false, false};
    case SimCommand::WriteParams: return DataCommand{SimRegion::Params, true, true};
    case SimCommand::ReadKeymap: return DataCommand{SimRegion::Keymap, false, false};
    case SimCommand::WriteKeymap: return DataCommand{SimRegion::Keymap, true, true};
    case SimCommand::WriteKeyColors: return DataCommand{SimRegion::KeyColors, true, false};
    case SimCommand::LightFrame: return DataCommand{SimRegion::LightFrame, true, false};
    case SimCommand::WriteMacros: return DataCommand{SimRegion::Macros, true, true};
    case SimCommand::WriteShoot: return DataCommand{SimRegion::Shoot, true, true};
    case SimCommand::ReadPower: return DataCommand{SimRegion::Power, false, false};
    case SimCommand::ReadLedMap: return DataCommand{SimRegion::LedMap, false, false};
    // ConfigBegin, ConfigEnd, LightControl, LinkStatus and unknown codes have no region; Execute
    // handles the known ones before looking here.
    default: return std::nullopt;
    }
}

} // namespace

SimFirmware::SimFirmware(std::shared_ptr<SimMemory> memory, bool receiver)
    : m_memory(std::move(memory)), m_receiver(receiver)
{
}

// The base class ignores reports that are not frames.
void SimFirmware::TakeOtherReport(const uint8_t*, size_t) {}

// The base command set. A code outside it, such as WriteKeymap here, is refused with 0xFF unless
// an override adds it.
bool SimFirmware::HasCommand(uint8_t code) const
{
    switch (static_cast<SimCommand>(code)) {
    case SimCommand::ConfigBegin:
    case SimCommand::ConfigEnd:
    case SimCommand::ReadInfo:
    case SimCommand::ReadParams:
    case SimCommand::WriteParams:
    case SimCommand::ReadPower: return true;
    case SimCommand::LinkStatus: return m_receiver;
    default: return false;
    }
}

bool SimFirmware::Answer(const uint8_t* report, size_t length, bool linkDown, uint8_t forcedStatus, SimFrame& reply)
{
    // A non-frame returns false and leaves reply untouched.
    if (length != kSize || report[0] != kReportId) {
        TakeOtherReport(report, length);
        return false;
    }
    reply.fill(0);
    reply[0] = kReportId;
    // Echoes command, length and address (bytes 3..6); status and data start at zero.
    std::memcpy(reply.data() + kCommandAt, report + kCommandAt, kStatusAt - kCommandAt);
    const bool linkQuery = report[kCommandAt] == SimCode(SimCommand::LinkStatus);

    // The frame is checked where it is taken (the receiver, or the product
    // by cable); the command where it is run, in the product.
    if (const uint8_t malformed = CheckFrame(report); malformed != kStatusDone) {
        reply[kStatusAt] = malformed;
    } else if (forcedStatus != kStatusDone) {
        reply[kStatusAt] = forcedStatus;
    } else if (!linkQuery && (linkDown || !LinkReachable())) {
        // Unreachable replies replace the echoed command byte while the status stays 0.
        reply[kCommandAt] = kUnreachable;
    } else if (linkQuery && linkDown) {
        // Link query answered, product absent: byte 8 stays 0.
    } else if (const uint8_t refused = CheckCommand(report); refused != kStatusDone) {
        reply[kStatusAt] = refused;
    } else {
        Execute(report, reply);
    }
    // Sealed last so the checksum covers every byte set above.
    SealChecksum(reply.data());
    return true;
}

uint8_t SimFirmware::CheckFrame(const uint8_t* frame)
{
    const uint8_t code = frame[kCommandAt];
    if (StoredChecksum(frame) != Checksum(frame)) {
        m_violations.Count(SimViolation::BadChecksum);
        return kStatusRejected;
    }
    // 2.4G packets carry 24 data bytes; recoil images go in 56-byte chunks on
    // either link.
    const size_t carried = m_receiver && code != SimCode(SimCommand::WriteShoot) ? kRadioData : kCableData;
    if (frame[kLengthAt] > carried) {
        m_violations.Count(SimViolation::ChunkTooLong);
        return kStatusRejected;
    }
    return kStatusDone;
}

uint8_t SimFirmware::CheckCommand(const uint8_t* frame)
{
    const uint8_t code = frame[kCommandAt];
    if (!HasCommand(code)) {
        m_violations.Count(SimViolation::UnknownCommand);
        return kStatusFailed;
    }
    const auto data = DataCommandOf(code);
    if (data && data->needsSession && !m_inConfig.load()) {
        m_violations.Count(SimViolation::WriteOutsideSession);
        return kStatusFailed;
    }
    return kStatusDone;
}

void SimFirmware::Execute(const uint8_t* frame, SimFrame& reply)
{
    const uint8_t length = frame[kLengthAt];
    // Reads the address as 16-bit little-endian.
    const size_t address = Get16(frame + kAddressAt);
    switch (static_cast<SimCommand>(frame[kCommandAt])) {
    case SimCommand::ConfigBegin:
        m_inConfig = true;
        ++m_configBegins;
        return;
    case SimCommand::ConfigEnd:
        m_inConfig = false;
        ++m_configEnds;
        return;
    case SimCommand::LightControl:
        ++m_lightControls;
        return;
    case SimCommand::LinkStatus:
        // LinkStatus gets here only when the link is not forced down, so byte 8 reports whether
        // the receiver's product is reachable.
        reply[kDataAt] = LinkReachable() ? 0xFF : 0x00;
        return;
    default:
        break;
    }
    const auto data = DataCommandOf(frame[kCommandAt]);
    bool done = false;
    if (data && data->write)
        done = m_memory->Write(data->region, address, frame + kDataAt, length);
    else if (data)
        done = m_memory->Read(data->region, address, reply.data() + kDataAt, length);
    if (!done) {
        m_violations.Count(SimViolation::OutOfRange);
        // A failed memory access is counted as out of range and answered with 0xFF.
        reply[kStatusAt] = kStatusFailed;
    }
}
