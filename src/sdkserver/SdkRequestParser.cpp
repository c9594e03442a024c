/*
 * Reads a whole packet's data into an SdkRequest body. Read picks the layout by packet id and sets
 * exact for layouts that must end at their last field. Parse then refuses trailing bytes for those
 * and turns any reader failure into an error with no request. Counts are checked with Holds before
 * anything is reserved, and size fields must repeat the packet's own size. Ids this server does
 * not know become Unknown rather than failing.
 */
#include "sdkserver/SdkRequestParser.h"

#include "sdkserver/SdkControllerBlock.h"
#include "sdkserver/SdkProtocol.h"
#include "sdkserver/SdkReader.h"

#include <cstring>

namespace {

using Body = SdkRequest::Body;

// The data is one NUL-terminated text (client and profile names).
std::optional<std::string> Text(const std::vector<uint8_t>& data, SdkReader& reader)
{
    // The text ends at the first NUL anywhere in the data. Bytes after it are ignored, and empty
    // data has no NUL.
    const void* nul = data.empty() ? nullptr : std::memchr(data.data(), 0, data.size());
    if (!nul) {
        reader.Fail(SdkParseError::MissingNul);
        return std::nullopt;
    }
    // The length is the NUL's offset: data "ab\0x" gives "ab".
    return std::string(reinterpret_cast<const char*>(data.data()), static_cast<const uint8_t*>(nul) - data.data());
}

// A leading u32 that repeats the packet's data size.
bool OwnSize(SdkReader& reader, size_t packetSize)
{
    // The size field counts itself. UPDATELEDS with 3 colours is 4 + 2 + 12 = 18 bytes, so its
    // first u32 must be 18.
    const uint32_t size = reader.U32();
    if (reader.Ok() && size != packetSize)
        reader.Fail(SdkParseError::SizeMismatch);
    return reader.Ok();
}

std::vector<SdkColor> Colors(SdkReader& reader, size_t count)
{
    std::vector<SdkColor> colors;
    // A count of 65535 with 10 bytes left fails here, before any memory is reserved.
    if (!reader.Holds(count, 4))
        return colors;
    colors.reserve(count);
    for (size_t c = 0; c < count; ++c)
        colors.push_back(reader.U32());
    return colors;
}

std::optional<Body> Read(const SdkPacket& packet, uint32_t version, SdkReader& reader, bool& exact)
{
    // Only the fixed-layout packets keep exact; each other case clears it, so extra data is read
    // past.
    exact = true;
    switch (static_cast<SdkPacketId>(packet.id)) {
    case SdkPacketId::RequestControllerCount:
        exact = false;
        return SdkRequest::ControllerCount{};
    case SdkPacketId::RequestControllerData:
        exact = false;
        // No data marks a version 0 client. Any data at all must hold the full u32.
        if (packet.data.empty())
            return SdkRequest::ControllerData{};
        return SdkRequest::ControllerData{reader.U32()};
    case SdkPacketId::RequestProtocolVersion:
        exact = false;
        // A version request needs four bytes, or the reader fails with Truncated.
        return SdkRequest::ProtocolVersion{reader.U32()};
    case SdkPacketId::SetClientName:
        exact = false;
        if (auto name = Text(packet.data, reader))
            return SdkRequest::ClientName{std::move(*name)};
        return std::nullopt;
    case SdkPacketId::RequestRescanDevices:
        exact = false;
        return SdkRequest::Rescan{};
    case SdkPacketId::ProfileList:
        exact = false;
        return SdkRequest::ProfileList{};
    case SdkPacketId::SaveProfile:
    case SdkPacketId::LoadProfile:
    case SdkPacketId::DeleteProfile: {
        exact = false;
        auto name = Text(packet.data, reader);
        if (!name)
            return std::nullopt;
        const auto id = static_cast<SdkPacketId>(packet.id);
        const auto action = id == SdkPacketId::SaveProfile   ? SdkRequest::Profile::Action::Save
                            : id == SdkPacketId::LoadProfile ? SdkRequest::Profile::Action::Load
                                                             : SdkRequest::Profile::Action::Delete;
        return SdkRequest::Profile{action, std::move(*name)};
    }
    case SdkPacketId::PluginList:
        exact = false;
        return SdkRequest::PluginList{};
    case SdkPacketId::ResizeZone: {
        const int32_t zone = reader.I32();
        return SdkRequest::ResizeZone{zone, reader.I32()};
    }
    case SdkPacketId::ClearSegments:
    case SdkPacketId::AddSegment:
        exact = false;
        // Segment packets keep only their id; their data is neither read nor checked.
        return SdkRequest::Segments{packet.id};
    case SdkPacketId::UpdateLeds: {
        if (!OwnSize(reader, packet.data.size()))
            return std::nullopt;
        const uint16_t count = reader.U16();
        return SdkRequest::UpdateLeds{Colors(reader, count)};
    }
    case SdkPacketId::UpdateZoneLeds: {
        if (!OwnSize(reader, packet.data.size()))
            return std::nullopt;
        const uint32_t zone = reader.U32();
        const uint16_t count = reader.U16();
        return SdkRequest::UpdateZoneLeds{zone, Colors(reader, count)};
    }
    case SdkPacketId::UpdateSingleLed: {
        const int32_t led = reader.I32();
        return SdkRequest::UpdateSingleLed{led, reader.U32()};
    }
    case SdkPacketId::SetCustomMode:
        exact = false;
        return SdkRequest::SetCustomMode{};
    case SdkPacketId::UpdateMode:
    case SdkPacketId::SaveMode: {
        if (!OwnSize(reader, packet.data.size()))
            return std::nullopt;
        SdkRequest::UpdateMode update;
        update.mode = reader.I32();
        update.settings = SdkControllerBlock::ReadMode(reader, version);
        update.save = packet.id == static_cast<uint32_t>(SdkPacketId::SaveMode);
        // Brightness was read inside the block only from version 3 on. The check uses this to know
        // whether the client's brightness exists.
        update.withBrightness = version >= 3;
        return update;
    }
    // Ends like an id missing from the enum, which also leaves the switch without a case: both
    // become Unknown.
    case SdkPacketId::DeviceListUpdated:  // the server's to send, not a client's
        break;
    }
    exact = false;
    return SdkRequest::Unknown{packet.id};
}

} // namespace

SdkParseResult SdkRequestParser::Parse(const SdkPacket& packet, uint32_t version)
{
    SdkReader reader(packet.data);
    bool exact = true;
    std::optional<Body> body = Read(packet, version, reader, exact);
    // Packets with a layout of fields end at their last field.
    if (reader.Ok() && exact && reader.Left() != 0)
        reader.Fail(SdkParseError::TrailingBytes);
    if (!reader.Ok() || !body)
        return {std::nullopt, reader.Ok() ? SdkParseError::Truncated : reader.Error()};
    return {SdkRequest{packet.index, std::move(*body)}, SdkParseError::None};
}
