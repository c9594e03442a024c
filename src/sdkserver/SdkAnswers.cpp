/*
 * Builds each packet the SDK server sends by appending it to a byte buffer. BeginPacket writes the
 * header with a zero data size and returns where the packet starts. The body is then appended, and
 * EndPacket patches the size. Several packets can share one buffer, because each one is patched at
 * its own start.
 */
#include "sdkserver/SdkAnswers.h"

#include "sdkserver/SdkControllerBlock.h"
#include "sdkserver/SdkWriter.h"

// The header is the magic followed by index, id and data size as u32 values. The size, at offset
// 12, stays zero until EndPacket fills it in.
size_t SdkAnswers::BeginPacket(std::vector<uint8_t>& out, uint32_t index, SdkPacketId id)
{
    const size_t begin = out.size();
    out.insert(out.end(), SdkProtocol::kMagic.begin(), SdkProtocol::kMagic.end());
    SdkWriter writer(out);
    writer.U32(index);
    writer.U32(static_cast<uint32_t>(id));
    writer.U32(0);
    return begin;
}

void SdkAnswers::EndPacket(std::vector<uint8_t>& out, size_t begin)
{
    // The size counts only the bytes after the header. For example, a ControllerCount packet
    // carries 4 data bytes, so 4 is written.
    SdkWriter(out).Patch32(begin + 12, static_cast<uint32_t>(out.size() - begin - SdkProtocol::kHeaderSize));
}

void SdkAnswers::ControllerCount(std::vector<uint8_t>& out, size_t count)
{
    const size_t begin = BeginPacket(out, 0, SdkPacketId::RequestControllerCount);
    SdkWriter(out).U32(static_cast<uint32_t>(count));
    EndPacket(out, begin);
}

void SdkAnswers::ControllerData(std::vector<uint8_t>& out, uint32_t index, const SdkController& controller,
                                uint32_t version)
{
    const size_t begin = BeginPacket(out, index, SdkPacketId::RequestControllerData);
    SdkControllerBlock::Write(controller, version, out);
    EndPacket(out, begin);
}

void SdkAnswers::ProtocolVersion(std::vector<uint8_t>& out)
{
    const size_t begin = BeginPacket(out, 0, SdkPacketId::RequestProtocolVersion);
    SdkWriter(out).U32(SdkProtocol::kServerVersion);
    EndPacket(out, begin);
}

void SdkAnswers::ProfileList(std::vector<uint8_t>& out, std::span<const std::string> names)
{
    const size_t begin = BeginPacket(out, 0, SdkPacketId::ProfileList);
    SdkWriter writer(out);
    // The inner size is measured from the placeholder itself, so it includes its own four bytes.
    // An empty list gives 6 (4 + 2).
    const size_t size = writer.Placeholder32();
    // Exactly count names are written, so the count and the list always agree.
    const uint16_t count = SdkWriter::Count(names.size());
    writer.U16(count);
    for (size_t n = 0; n < count; ++n)
        writer.String(names[n]);
    writer.Patch32(size, static_cast<uint32_t>(writer.Size() - size));
    EndPacket(out, begin);
}

void SdkAnswers::PluginList(std::vector<uint8_t>& out)
{
    const size_t begin = BeginPacket(out, 0, SdkPacketId::PluginList);
    SdkWriter writer(out);
    // 6 is the inner size of an empty list: the four-byte size field plus the two-byte count.
    writer.U32(6);
    writer.U16(0);
    EndPacket(out, begin);
}

void SdkAnswers::DeviceListUpdated(std::vector<uint8_t>& out)
{
    // Header only, with a data size of zero.
    EndPacket(out, BeginPacket(out, 0, SdkPacketId::DeviceListUpdated));
}
