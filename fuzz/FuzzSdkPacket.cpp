// An SDK client's byte stream: the first byte sets the size of the pieces the
// stream arrives in (1 to 64 bytes), the rest is the stream. Packets are cut
// from it, read at the version the stream negotiates and served against two
// controllers; whatever passes the checks must fit the controller it names.
#include "FuzzSupport.h"

#include "sdkserver/SdkControllerBlock.h"
#include "sdkserver/SdkControllerSource.h"
#include "sdkserver/SdkPacketStream.h"
#include "sdkserver/SdkReader.h"
#include "sdkserver/SdkRequestHandler.h"
#include "sdkserver/SdkRequestParser.h"
#include "sdkserver/SdkWriter.h"

#include <algorithm>

namespace {

// A keyboard with a matrix zone over the first half of the LEDs (one row, mapped to LEDs 0 to
// half-1) and a linear zone with the rest; Controller(3, 1) gives half 1, so a one-LED matrix and
// a linear zone of 2.
SdkController Controller(size_t leds, uint64_t id)
{
    SdkController c;
    c.sourceId = id;
    c.type = SdkDeviceType::Keyboard;
    c.name = std::string("Keyboard");
    c.modes = {SdkMode{"Static", 1, SdkModeFlag::HasModeSpecificColor, 0, 0, 0, 100, 1, 1, 0, 100, 0, 2, {1}},
               SdkMode{"Wave", 2, SdkModeFlag::HasSpeed | SdkModeFlag::HasDirectionLR, 4, 0, 0, 0, 0, 0, 2, 0, 0, 0, {}}};
    const auto half = static_cast<uint32_t>(leds / 2);
    c.zones = {SdkZone{"A", SdkZoneType::Matrix, half, half, half, SdkMatrix{1, half, {}}, {}, 0},
               SdkZone{"B", SdkZoneType::Linear, 0, 0, static_cast<uint32_t>(leds - half), std::nullopt, {}, 0}};
    for (uint32_t i = 0; i < half; ++i)
        c.zones[0].matrix->map.push_back(i);
    c.leds.assign(leds, SdkLed{"L", 0});
    c.colors.assign(leds, 0);
    return c;
}

// Holds every change the server passes on against the controller it names.
class CheckingSource : public SdkControllerSource {
public:
    // Two controllers of different sizes, 8 and 3 LEDs with source ids 0 and 1, held in one shared
    // const list that every snapshot hands out.
    CheckingSource() : m_list(std::make_shared<const SdkControllerList>(SdkControllerList{Controller(8, 0), Controller(3, 1)})) {}

    SdkControllerSnapshot Controllers() override { return m_list; }
    void UpdateMode(const SdkController& controller, size_t mode, const SdkMode& settings, bool) override
    {
        fuzz::Require(mode < controller.modes.size());
        const SdkMode& described = controller.modes[mode];
        fuzz::Require(settings.name == described.name && settings.flags == described.flags);
        // The speed bounds are taken in either order, so a mode whose minimum is above its maximum
        // still checks.
        fuzz::Require(settings.speed >= std::min(described.speedMin, described.speedMax) &&
                      settings.speed <= std::max(described.speedMin, described.speedMax));
        fuzz::Require(settings.direction <= SdkDirection::Vertical && settings.colorMode <= SdkColorMode::Random);
    }
    void SetLedColors(const SdkController& controller, size_t firstLed, std::span<const SdkColor> colors) override
    {
        // On the 3-LED controller, firstLed 2 with two colours fails, since 2 + 2 > 3.
        fuzz::Require(!colors.empty() && firstLed + colors.size() <= controller.leds.size());
    }
    void SetCustomMode(const SdkController&) override {}
    std::vector<std::string> ProfileNames() override { return {"Default"}; }
    void LoadProfile(std::string_view) override {}

private:
    SdkControllerSnapshot m_list;
};

// The answers are whole packets, and a controller block's size is its length.
void CheckAnswers(const std::vector<uint8_t>& out)
{
    size_t at = 0;
    while (at < out.size()) {
        fuzz::Require(out.size() - at >= SdkProtocol::kHeaderSize);
        // The 12 bytes from offset 4 hold three 32-bit fields; the first is skipped, then the
        // packet id and the data size.
        SdkReader header(std::span<const uint8_t>(out).subspan(at + 4, 12));
        header.U32();
        const uint32_t id = header.U32();
        const uint32_t size = header.U32();
        // Each packet's data must fit in what remains of the output, so a short answer fails here
        // instead of reading past the end.
        fuzz::Require(out.size() - at - SdkProtocol::kHeaderSize >= size);
        if (id == static_cast<uint32_t>(SdkPacketId::RequestControllerData)) {
            SdkReader block(std::span<const uint8_t>(out).subspan(at + SdkProtocol::kHeaderSize, size));
            fuzz::Require(block.U32() == size);
        }
        at += SdkProtocol::kHeaderSize + size;
    }
}

// A mode block read whole writes back to the same bytes.
void CheckModeRoundTrip(const SdkPacket& packet, uint32_t version)
{
    // Only these two ids carry a mode block.
    if (packet.id != static_cast<uint32_t>(SdkPacketId::UpdateMode) &&
        packet.id != static_cast<uint32_t>(SdkPacketId::SaveMode))
        return;
    const SdkParseResult parsed = SdkRequestParser::Parse(packet, version);
    fuzz::Require(parsed.request.has_value() == (parsed.error == SdkParseError::None));
    if (!parsed.request)
        return;
    const SdkMode& mode = std::get<SdkRequest::UpdateMode>(parsed.request->body).settings;
    // The mode block starts at data offset 8, and its first two bytes give the name length
    // little-endian, counting the NUL: "Wave" gives 5.
    const size_t nameLength = static_cast<size_t>(packet.data[8]) | static_cast<size_t>(packet.data[9]) << 8;
    if (mode.name.size() + 1 != nameLength)
        return;  // an embedded NUL ends the name
    std::vector<uint8_t> written;
    SdkWriter writer(written);
    SdkControllerBlock::WriteMode(mode, version, writer);
    // With four iterators std::equal also needs equal lengths, so any byte left after the block
    // fails the check.
    fuzz::Require(std::equal(written.begin(), written.end(), packet.data.begin() + 8, packet.data.end()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // 0 gives pieces of 1 byte, 63 gives 64, and 64 wraps back to 1.
    const size_t piece = 1 + data[0] % 64;
    std::span<const uint8_t> stream(data + 1, size - 1);

    // Made once; its controllers never change, so each input meets the same two.
    static CheckingSource source;
    SdkRequestHandler handler(source);
    SdkClientState client;
    SdkPacketStream packets;
    // Packets split across pieces are put together by the stream; once it reports failure the rest
    // of the input is dropped.
    while (!stream.empty() && !packets.Failed()) {
        std::span<const uint8_t> input = stream.first(std::min(piece, stream.size()));
        stream = stream.subspan(input.size());
        while (auto packet = packets.Take(input)) {
            fuzz::Require(packet->data.size() <= SdkProtocol::kMaxPacketData);
            // Checked before handling, at the version negotiated so far, since handling the packet
            // may change it.
            CheckModeRoundTrip(*packet, client.version);
            std::vector<uint8_t> out;
            handler.Handle(client, *packet, out);
            fuzz::Require(client.version <= SdkProtocol::kServerVersion);
            CheckAnswers(out);
        }
    }
    return 0;
}
