/*
 * Checks that SdkRequestParser turns packet data into typed requests at a given protocol version,
 * and that SdkRequestHandler checks them against a FakeControllerSource before passing them on.
 * SdkBytes builds each field by hand, so every length and count can be made to agree with the data
 * or not. LogCapture redirects the debug sink, which lets each refused packet be matched to
 * exactly one log line naming its reason. The refusal test runs every case through both Parse and
 * Handle, then checks that the source recorded no call. The handler test drives a fixed sequence
 * of changes through one client state and compares the recorded calls in order.
 */
#include "FakeControllerSource.h"
#include "SdkBytes.h"
#include "platform/DebugLog.h"
#include "sdkserver/SdkRequestHandler.h"
#include "sdkserver/SdkRequestParser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The id is taken as the enum but stored as uint32_t, so tests can cast in ids no enumerator
// names, as 4242 and 777 below.
SdkPacket Packet(uint32_t index, SdkPacketId id, std::vector<uint8_t> data)
{
    return SdkPacket{index, static_cast<uint32_t>(id), std::move(data)};
}

// UPDATEMODE's data: own size, mode index, the mode block with brightness when brightness.
std::vector<uint8_t> ModeData(int32_t mode, bool brightness, uint32_t speed, uint32_t direction = 0,
                              uint32_t colorMode = 2, std::vector<uint32_t> colors = {0xFF})
{
    // Everything after the mode index is fixed, and the name is "Breathing". The handler test
    // shows the source getting the controller's own mode name and flags, not these.
    SdkBytes block;
    block.I32(mode).Str("Breathing").I32(2).U32(0x51).U32(4).U32(0);
    // The pair of words before the speed and the brightness after it appear only in the brightness
    // layout. That layout is what versions 3 and up parse, so a block built for the other layout
    // truncates.
    if (brightness)
        block.U32(0).U32(100);
    block.U32(1).U32(2).U32(speed);
    if (brightness)
        block.U32(40);
    // The colour count is 16 bits. The refusal test patches these two bytes to claim colours that
    // are not there.
    block.U32(direction).U32(colorMode).U16(static_cast<uint16_t>(colors.size()));
    for (uint32_t c : colors)
        block.U32(c);
    SdkBytes data;
    // The own size counts its own four bytes. For example, a 60-byte block gives a size field of
    // 64 and 64 bytes of data.
    data.U32(static_cast<uint32_t>(4 + block.Size())).Add(block);
    return data.bytes;
}

// Captures the debug log of one test.
class LogCapture {
public:
    // The sink holds this object's pointer. The destructor clears it before the lines are
    // destroyed, so a capture must not outlive the scope that owns it.
    LogCapture()
    {
        SetDebugSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~LogCapture() { SetDebugSink({}); }
    std::vector<std::string> lines;
};

} // namespace

TEST(SdkRequestParser, RequestsReadAsTheClientMeantThem)
{
    // Three colours sent to controller index 2; the index must come back unchanged in the request.
    const auto leds = SdkRequestParser::Parse(Packet(2, SdkPacketId::UpdateLeds, SdkLedsData(3, 0xABCDEF)), 0);
    ASSERT_TRUE(leds.request);
    EXPECT_EQ(leds.request->index, 2u);
    EXPECT_EQ(std::get<SdkRequest::UpdateLeds>(leds.request->body).colors, std::vector<SdkColor>(3, 0xABCDEF));

    SdkBytes zone;
    // 14 is the own size, the zone, the count and one colour: 4 + 4 + 2 + 4.
    zone.U32(4 + 4 + 2 + 4).U32(1).U16(1).U32(0x10);
    const auto zoneLeds = SdkRequestParser::Parse(Packet(0, SdkPacketId::UpdateZoneLeds, zone.bytes), 0);
    ASSERT_TRUE(zoneLeds.request);
    EXPECT_EQ(std::get<SdkRequest::UpdateZoneLeds>(zoneLeds.request->body).zone, 1u);

    // Versions 0 and 1 parse the layout without brightness, 3 and 5 the one with it. SaveMode
    // yields an UpdateMode body with save set.
    for (const uint32_t version : {0u, 1u, 3u, 5u}) {
        const bool brightness = version >= 3;
        const auto mode = SdkRequestParser::Parse(Packet(0, SdkPacketId::SaveMode, ModeData(1, brightness, 3)), version);
        ASSERT_TRUE(mode.request) << version;
        const auto& update = std::get<SdkRequest::UpdateMode>(mode.request->body);
        EXPECT_EQ(update.mode, 1);
        EXPECT_TRUE(update.save);
        EXPECT_EQ(update.withBrightness, brightness);
        EXPECT_EQ(update.settings.speed, 3u);
        // Without brightness in the data, the parsed brightness is 0 and withBrightness is false.
        EXPECT_EQ(update.settings.brightness, brightness ? 40u : 0u);
        EXPECT_EQ(update.settings.colors, std::vector<SdkColor>{0xFF});
    }

    // The name ends at the first NUL, and the bytes after it are dropped rather than refused as
    // trailing.
    const auto name = SdkRequestParser::Parse(Packet(0, SdkPacketId::LoadProfile, SdkBytes().Raw({"Game\0junk", 9}).bytes), 2);
    ASSERT_TRUE(name.request);
    EXPECT_EQ(std::get<SdkRequest::Profile>(name.request->body).name, "Game");

    // An id the parser does not know still yields a request, carrying the raw id, instead of an
    // error.
    const auto unknown = SdkRequestParser::Parse(Packet(0, static_cast<SdkPacketId>(4242), {1, 2, 3}), 5);
    ASSERT_TRUE(unknown.request);
    EXPECT_EQ(std::get<SdkRequest::Unknown>(unknown.request->body).id, 4242u);
}

// Every case: the packet is ignored whole, the source hears nothing, the
// client gets no answer and the log says why.
TEST(SdkRequestParser, HostilePacketsAreIgnoredWithTheirReason)
{
    // The own size of 10 (4 + 2 + 4) matches the bytes sent, so only the count of 0xFFFF colours
    // needing 262140 bytes can fail.
    SdkBytes longCount;  // UPDATELEDS claiming 65535 colours and carrying one
    longCount.U32(10).U16(0xFFFF).U32(1);
    SdkBytes ownSizeWrong;
    // The bytes themselves are consistent; only the size field of 1000 against 10 sent disagrees.
    ownSizeWrong.U32(1000).U16(1).U32(1);
    SdkBytes trailing;
    // 11 counts the extra "x", so the size agrees and only the byte after the one colour is at
    // fault.
    trailing.U32(11).U16(1).U32(1).Raw("x");
    SdkBytes zoneCount;
    // 14 matches the bytes, but the count of 9 needs 36 colour bytes where 4 are sent.
    zoneCount.U32(14).U32(0).U16(9).U32(1);
    SdkBytes single;
    single.I32(3);
    SdkBytes singleLong;
    // The single LED packet takes exactly an index and a colour; a third word is trailing.
    singleLong.I32(3).U32(1).U32(1);
    SdkBytes modeNameBeyond;  // the mode name's length reaches past the data
    // 12 is 4 + 4 + 2 + 2, so the size agrees while the name length of 500 runs past the two name
    // bytes.
    modeNameBeyond.U32(12).I32(0).U16(500).Raw("ab");
    SdkBytes modeNameNoNul;
    // The size agrees (4 + 4 + 2 + 3) and the length covers "abc", but no NUL ends it.
    modeNameNoNul.U32(13).I32(0).U16(3).Raw("abc");
    std::vector<uint8_t> modeColorsBeyond = ModeData(1, true, 2, 0, 2, {});
    // With no colours sent, the last two bytes are the count; 0xE8, 0x03 read little-endian as
    // 1000.
    modeColorsBeyond[modeColorsBeyond.size() - 2] = 0xE8;  // 1000 colours, none sent
    modeColorsBeyond[modeColorsBeyond.size() - 1] = 0x03;
    std::vector<uint8_t> modeOwnSize = ModeData(1, true, 2);
    // Flipping the low bit moves the own size by one, so it disagrees with the data length.
    modeOwnSize[0] ^= 1;
    SdkBytes resizeShort;
    // A zone index alone, with no new size after it.
    resizeShort.I32(0);

    struct Case {
        const char* name;
        SdkPacket packet;
        uint32_t version;
        // With None, Parse succeeds and the handler refuses the request against the controller,
        // still logging one line.
        SdkParseError error;  // None: read, then refused
        std::string logged;
    };
    // Framing faults come first, then requests that parse but exceed the test keyboard described
    // in the comment below. The two version mismatch cases show that a brightness block read by an
    // older client, or the reverse, misaligns the later fields until a read runs past the data.
    const Case cases[] = {
        {"count beyond the data", Packet(0, SdkPacketId::UpdateLeds, longCount.bytes), 0, SdkParseError::Truncated, "field beyond"},
        {"own size disagrees", Packet(0, SdkPacketId::UpdateLeds, ownSizeWrong.bytes), 0, SdkParseError::SizeMismatch, "size field"},
        {"bytes after the colours", Packet(0, SdkPacketId::UpdateLeds, trailing.bytes), 0, SdkParseError::TrailingBytes, "bytes after"},
        {"no data", Packet(0, SdkPacketId::UpdateLeds, {}), 0, SdkParseError::Truncated, "field beyond"},
        {"zone count beyond the data", Packet(0, SdkPacketId::UpdateZoneLeds, zoneCount.bytes), 0, SdkParseError::Truncated, "field beyond"},
        {"single LED without colour", Packet(0, SdkPacketId::UpdateSingleLed, single.bytes), 0, SdkParseError::Truncated, "field beyond"},
        {"single LED too long", Packet(0, SdkPacketId::UpdateSingleLed, singleLong.bytes), 0, SdkParseError::TrailingBytes, "bytes after"},
        {"client name without NUL", Packet(0, SdkPacketId::SetClientName, SdkBytes().Raw("name").bytes), 0, SdkParseError::MissingNul, "NUL"},
        {"profile name without NUL", Packet(0, SdkPacketId::LoadProfile, SdkBytes().Raw("Game").bytes), 2, SdkParseError::MissingNul, "NUL"},
        {"empty profile name", Packet(0, SdkPacketId::LoadProfile, {}), 2, SdkParseError::MissingNul, "NUL"},
        {"mode name beyond the data", Packet(0, SdkPacketId::UpdateMode, modeNameBeyond.bytes), 3, SdkParseError::Truncated, "field beyond"},
        {"mode name without NUL", Packet(0, SdkPacketId::UpdateMode, modeNameNoNul.bytes), 3, SdkParseError::MissingNul, "NUL"},
        {"mode colours beyond the data", Packet(0, SdkPacketId::UpdateMode, modeColorsBeyond), 3, SdkParseError::Truncated, "field beyond"},
        {"mode own size disagrees", Packet(0, SdkPacketId::UpdateMode, modeOwnSize), 3, SdkParseError::SizeMismatch, "size field"},
        {"version 3 mode to a version 1 client", Packet(0, SdkPacketId::UpdateMode, ModeData(1, true, 2)), 1, SdkParseError::Truncated, "field beyond"},
        {"version 1 mode to a version 3 client", Packet(0, SdkPacketId::UpdateMode, ModeData(1, false, 2)), 3, SdkParseError::Truncated, "field beyond"},
        {"short protocol version", Packet(0, SdkPacketId::RequestProtocolVersion, {5, 0}), 0, SdkParseError::Truncated, "field beyond"},
        {"short data request", Packet(0, SdkPacketId::RequestControllerData, {5}), 1, SdkParseError::Truncated, "field beyond"},
        {"short zone resize", Packet(0, SdkPacketId::ResizeZone, resizeShort.bytes), 0, SdkParseError::Truncated, "field beyond"},
        // Read whole, refused against a controller of 100 LEDs, zones of 90 and 10, three modes.
        {"controller out of range", Packet(1, SdkPacketId::UpdateLeds, SdkLedsData(1)), 0, SdkParseError::None, "controller 1 of 1"},
        {"10 000 LEDs for 100", Packet(0, SdkPacketId::UpdateLeds, SdkLedsData(10000)), 0, SdkParseError::None, "10000 colours for 100 LEDs"},
        {"101 LEDs for 100", Packet(0, SdkPacketId::UpdateLeds, SdkLedsData(101)), 0, SdkParseError::None, "101 colours"},
        {"zone out of range", Packet(0, SdkPacketId::UpdateZoneLeds, SdkBytes().U32(14).U32(2).U16(1).U32(1).bytes), 0, SdkParseError::None, "zone 2 of 2"},
        {"more colours than the zone", Packet(0, SdkPacketId::UpdateZoneLeds, [] {
             SdkBytes b;
             // 44 is 11 colours of 4 bytes, one more than zone 1 holds.
             b.U32(4 + 4 + 2 + 44).U32(1).U16(11);
             for (int i = 0; i < 11; ++i)
                 b.U32(1);
             return b.bytes;
         }()), 0, SdkParseError::None, "11 colours for a zone of 10"},
        {"LED past the end", Packet(0, SdkPacketId::UpdateSingleLed, SdkBytes().I32(100).U32(1).bytes), 0, SdkParseError::None, "LED 100 of 100"},
        {"negative LED", Packet(0, SdkPacketId::UpdateSingleLed, SdkBytes().I32(-1).U32(1).bytes), 0, SdkParseError::None, "LED -1"},
        {"mode the controller lacks", Packet(0, SdkPacketId::UpdateMode, ModeData(3, true, 2)), 3, SdkParseError::None, "mode 3 of 3"},
        {"negative mode", Packet(0, SdkPacketId::SaveMode, ModeData(-1, true, 2)), 3, SdkParseError::None, "mode -1"},
        {"unknown direction", Packet(0, SdkPacketId::UpdateMode, ModeData(1, true, 2, 6)), 3, SdkParseError::None, "direction 6"},
        {"unknown colour mode", Packet(0, SdkPacketId::UpdateMode, ModeData(1, true, 2, 0, 4)), 3, SdkParseError::None, "colour mode 4"},
        {"more mode colours than the mode takes", Packet(0, SdkPacketId::UpdateMode, ModeData(1, true, 2, 0, 2, {1, 2, 3})), 3, SdkParseError::None, "3 colours for a mode of at most 2"},
        {"custom mode of a missing controller", Packet(4, SdkPacketId::SetCustomMode, {}), 0, SdkParseError::None, "controller 4"},
        {"data of a missing controller", Packet(9, SdkPacketId::RequestControllerData, SdkBytes().U32(3).bytes), 3, SdkParseError::None, "controller 9"},
        {"zone resize", Packet(0, SdkPacketId::ResizeZone, SdkBytes().I32(0).I32(200).bytes), 0, SdkParseError::None, "resize ignored"},
        {"profile save", Packet(0, SdkPacketId::SaveProfile, SdkBytes().Raw({"x\0", 2}).bytes), 2, SdkParseError::None, "refused"},
        {"profile delete", Packet(0, SdkPacketId::DeleteProfile, SdkBytes().Raw({"x\0", 2}).bytes), 2, SdkParseError::None, "refused"},
        {"unknown id", Packet(0, static_cast<SdkPacketId>(777), std::vector<uint8_t>(300, 0xAA)), 5, SdkParseError::None, "unknown packet 777"},
    };

    FakeControllerSource source;
    // One controller, so any index other than 0 is out of range, as the "controller 1 of 1" text
    // expects.
    source.SetControllers({SdkTestKeyboard(100)});
    SdkRequestHandler handler(source);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SdkRequestParser::Parse(c.packet, c.version).error, c.error);
        // Created after Parse and fresh for each case, so the one expected line comes from this
        // Handle call alone.
        LogCapture log;
        SdkClientState client;
        // A new client state per case keeps an earlier case's version from changing how this one
        // is read.
        client.version = c.version;
        std::vector<uint8_t> out;
        handler.Handle(client, c.packet, out);
        EXPECT_TRUE(out.empty());
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(c.logged), std::string::npos) << log.lines[0];
    }
    // Checked once after every case, so no refused packet reached the source at any point.
    EXPECT_TRUE(source.Calls().empty());
}

TEST(SdkRequestHandler, ChecksChangesAndPassesThemOnFittedToTheMode)
{
    FakeControllerSource source;
    // 41 is the controller's id at the source, which each change call must carry.
    source.SetControllers({SdkTestKeyboard(100, 41)});
    source.SetProfiles({"Default", "Game"});
    SdkRequestHandler handler(source);
    SdkClientState client;
    std::vector<uint8_t> out;
    // Every packet goes to controller index 0. The client state is shared, so the version set
    // below holds for the later packets.
    const auto handle = [&](SdkPacketId id, std::vector<uint8_t> data) { handler.Handle(client, Packet(0, id, data), out); };

    handle(SdkPacketId::UpdateLeds, SdkLedsData(100, 0x0000FF));
    handle(SdkPacketId::UpdateZoneLeds, SdkBytes().U32(14).U32(1).U16(1).U32(0x00FF00).bytes);
    handle(SdkPacketId::UpdateSingleLed, SdkBytes().I32(99).U32(0xFF0000).bytes);
    handle(SdkPacketId::SetCustomMode, {});
    // Version 0: no brightness sent, the mode's own kept; a speed beyond 4..0 kept within it.
    handle(SdkPacketId::UpdateMode, ModeData(1, false, 9, SdkDirection::Right));
    // From here the client speaks version 3, so the SaveMode data must carry brightness to parse.
    client.version = 3;
    handle(SdkPacketId::SaveMode, ModeData(1, true, 1));
    handle(SdkPacketId::LoadProfile, SdkBytes().Raw({"Game\0", 5}).bytes);
    // None of these requests is answered.
    EXPECT_TRUE(out.empty());

    const auto calls = source.Calls();
    ASSERT_EQ(calls.size(), 7u);
    // The profile load names no controller and carries source id 0; every other call carries the
    // controller's 41.
    for (const auto& call : calls)
        EXPECT_EQ(call.sourceId, call.what == "load" ? 0u : 41u);
    EXPECT_EQ(calls[0].what, "colors");
    EXPECT_EQ(calls[0].index, 0u);
    EXPECT_EQ(calls[0].colors, std::vector<SdkColor>(100, 0x0000FF));
    // The zone-relative LED 0 is moved to the zone's first LED in the whole controller.
    EXPECT_EQ(calls[1].index, 90u) << "the Logo zone starts after the 90 keys";
    EXPECT_EQ(calls[1].colors, std::vector<SdkColor>{0x00FF00});
    EXPECT_EQ(calls[2].index, 99u);
    EXPECT_EQ(calls[3].what, "custom");

    EXPECT_EQ(calls[4].what, "mode");
    EXPECT_EQ(calls[4].index, 1u);
    EXPECT_FALSE(calls[4].save);
    EXPECT_EQ(calls[4].settings.name, "Breathing") << "the described mode, not the client's copy";
    EXPECT_EQ(calls[4].settings.flags, SdkTestKeyboard().modes[1].flags);
    // The sent speed of 9 ends as 4.
    EXPECT_EQ(calls[4].settings.speed, 4u);
    // 60 is the mode's own brightness, kept because version 0 sent none.
    EXPECT_EQ(calls[4].settings.brightness, 60u);
    EXPECT_EQ(calls[4].settings.direction, SdkDirection::Right);
    EXPECT_EQ(calls[4].settings.colors, std::vector<SdkColor>{0xFF});
    EXPECT_TRUE(calls[5].save);
    EXPECT_EQ(calls[5].settings.speed, 1u);
    // 40 is the brightness ModeData writes in the brightness layout.
    EXPECT_EQ(calls[5].settings.brightness, 40u);
    EXPECT_EQ(calls[6].what, "load");
    EXPECT_EQ(calls[6].name, "Game");
}

TEST(SdkRequestHandler, VersionAndNameStayWithTheClient)
{
    FakeControllerSource source;
    SdkRequestHandler handler(source);
    struct Case {
        uint32_t asked, kept;
    };
    // Asked versions up to 5 are kept; anything higher, up to 0xFFFFFFFF, is lowered to 5.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{3, 3}, Case{5, 5}, Case{6, 5}, Case{0xFFFFFFFF, 5}}) {
        SdkClientState client;
        std::vector<uint8_t> out;
        handler.Handle(client, Packet(0, SdkPacketId::RequestProtocolVersion, SdkBytes().U32(c.asked).bytes), out);
        EXPECT_EQ(client.version, c.kept) << c.asked;
        // The answer is id 40 carrying 5, whatever the client asked for.
        EXPECT_EQ(out, SdkPacketBytes(0, 40, SdkBytes().U32(5).bytes));
    }
    SdkClientState client;
    std::vector<uint8_t> out;
    // An escape sequence and 100 extra characters test both cleaning and the length bound.
    std::string name = "Effects\x1b[2J";
    name += std::string(100, 'x');
    name.push_back('\0');
    handler.Handle(client, Packet(0, SdkPacketId::SetClientName, SdkBytes().Raw(name).bytes), out);
    // The escape byte becomes '?' while the printable "[2J" stays, and the name is cut to at most
    // 64 characters.
    EXPECT_EQ(client.name.substr(0, 12), "Effects?[2Jx") << "no control characters reach the log";
    EXPECT_LE(client.name.size(), 64u);
}
