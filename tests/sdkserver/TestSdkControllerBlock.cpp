/*
 * Checks the bytes SdkControllerBlock writes against blocks written out by hand for protocol
 * versions 0, 1, 3, 4 and 5. It also round-trips a mode through WriteMode and ReadMode, and
 * checks, through SdkBlockView, how fields too large for the wire are cut. Head, Modes, Zones and
 * Leds write SmallMouse's fields in order, with switches for the parts later versions add, and
 * Block prefixes the size. The last test compares SdkAnswers' reply packets byte for byte.
 */
#include "SdkBlockView.h"
#include "SdkBytes.h"
#include "sdkserver/SdkAnswers.h"
#include "sdkserver/SdkControllerBlock.h"
#include "sdkserver/SdkReader.h"
#include "sdkserver/SdkWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A controller with one mode, one 2 by 1 matrix zone with one segment, two LEDs and one colour, so
// each field appears once in the expected bytes.
SdkController SmallMouse()
{
    SdkController c;
    c.type = SdkDeviceType::Mouse;
    c.name = "M";
    c.vendor = "V";
    c.description = "D";
    c.version = "1";
    c.serial = "S";
    c.location = "L";
    c.modes = {SdkMode{"Breathing", 2, 0x51, 4, 0, 0, 100, 1, 2, 3, 80, SdkDirection::Right,
                       SdkColorMode::ModeSpecific, {0x0000FF}}};
    SdkZone zone{"Z", SdkZoneType::Matrix, 2, 2, 2, SdkMatrix{1, 2, {0, 1}}, {SdkSegment{"Seg", 1, 0, 2}}, 0x4};
    c.zones = {zone};
    c.leds = {{"A", 10}, {"B", 11}};
    c.colors = {0x00FF00};  // none for B: sent black
    c.ledAlternateNames = {"alt"};
    c.flags = SdkControllerFlag::Remote;
    return c;
}

// The block's fields written out in order; the parts a version lacks left out by the caller.
SdkBytes Head(bool vendor)
{
    SdkBytes b;
    // The type comes first, so SdkDeviceType::Mouse must be 6. The vendor string is written only
    // from version 1.
    b.I32(6).Str("M");
    if (vendor)
        b.Str("V");
    b.Str("D").Str("1").Str("S").Str("L");
    return b;
}

SdkBytes Modes(bool brightness)
{
    SdkBytes b;
    b.U16(1).I32(0).Str("Breathing").I32(2).U32(0x51).U32(4).U32(0);
    // The mode round trip zeroes brightnessMin, brightnessMax and brightness below version 3, so
    // these two values and the 80 below are those version-3 fields.
    if (brightness)
        b.U32(0).U32(100);
    b.U32(1).U32(2).U32(3);
    if (brightness)
        b.U32(80);
    // The last two numbers come next, then a u16 colour count and the one colour.
    b.U32(1).U32(2).U16(1).U32(0x0000FF);
    return b;
}

SdkBytes Zones(bool segments, bool flags)
{
    SdkBytes b;
    // The matrix length is 8 + 4 * 2 = 16: two u32 dimensions plus one u32 for each of the two map
    // entries.
    b.U16(1).Str("Z").I32(2).U32(2).U32(2).U32(2).U16(8 + 4 * 2).U32(1).U32(2).U32(0).U32(1);
    // From version 4, a segment count and the one segment's fields follow.
    if (segments)
        b.U16(1).Str("Seg").I32(1).U32(0).U32(2);
    // The zone's flags are written only from version 5.
    if (flags)
        b.U32(0x4);
    return b;
}

SdkBytes Leds()
{
    SdkBytes b;
    // The colour count is 2, the number of LEDs, and B, which has no colour in SmallMouse, is
    // written as 0.
    b.U16(2).Str("A").U32(10).Str("B").U32(11).U16(2).U32(0x00FF00).U32(0);
    return b;
}

SdkBytes Block(const SdkBytes& fields)
{
    SdkBytes block;
    // The size counts its own 4 bytes, so 100 bytes of fields give 104.
    block.U32(static_cast<uint32_t>(4 + fields.Size())).Add(fields);
    return block;
}

std::vector<uint8_t> Written(const SdkController& controller, uint32_t version)
{
    std::vector<uint8_t> out;
    SdkControllerBlock::Write(controller, version, out);
    return out;
}

} // namespace

TEST(SdkControllerBlock, EachVersionHasItsFieldsAndTheBlockCountsItself)
{
    SdkBytes v5Tail;
    // Version 5 ends the block with the alternate LED name list and the controller flags.
    v5Tail.U16(1).Str("alt").U32(SdkControllerFlag::Remote);
    struct Case {
        uint32_t version;
        SdkBytes fields;
    };
    const Case cases[] = {
        {0, SdkBytes(Head(false)).Add(Modes(false)).Add(Zones(false, false)).Add(Leds())},
        {1, SdkBytes(Head(true)).Add(Modes(false)).Add(Zones(false, false)).Add(Leds())},
        {3, SdkBytes(Head(true)).Add(Modes(true)).Add(Zones(false, false)).Add(Leds())},
        {4, SdkBytes(Head(true)).Add(Modes(true)).Add(Zones(true, false)).Add(Leds())},
        {5, SdkBytes(Head(true)).Add(Modes(true)).Add(Zones(true, true)).Add(Leds()).Add(v5Tail)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Written(SmallMouse(), c.version), Block(c.fields).bytes) << "version " << c.version;
}

TEST(SdkControllerBlock, TheModeBlockReadsBackAsWritten)
{
    const SdkMode mode = SmallMouse().modes[0];
    for (const uint32_t version : {0u, 3u, 5u}) {
        std::vector<uint8_t> bytes;
        SdkWriter writer(bytes);
        SdkControllerBlock::WriteMode(mode, version, writer);
        SdkReader reader(bytes);
        // reader.Ok and Left() == 0 together show that ReadMode used exactly the bytes WriteMode
        // wrote, at each version.
        SdkMode read = SdkControllerBlock::ReadMode(reader, version);
        ASSERT_TRUE(reader.Ok()) << version;
        EXPECT_EQ(reader.Left(), 0u);
        SdkMode expected = mode;
        if (version < 3)
            expected.brightnessMin = expected.brightnessMax = expected.brightness = 0;
        EXPECT_EQ(read, expected) << version;
    }
}

TEST(SdkControllerBlock, WhatTheWireCannotCarryIsCutAndTheBlockStaysWhole)
{
    // A map that disagrees with its size, and one too large for the 16-bit matrix length.
    SdkController matrices = SmallMouse();
    // One map entry for a 2 by 1 matrix disagrees with its size, so the matrix is dropped and
    // reads back with height 0.
    matrices.zones[0].matrix->map = {0};
    SdkZone large = matrices.zones[0];
    // 20 000 entries need 8 + 80 000 bytes, more than the u16 length can hold, so this matrix is
    // dropped too while the zone keeps its LED count of 2.
    large.matrix = SdkMatrix{200, 100, std::vector<uint32_t>(20000, 0)};
    matrices.zones.push_back(large);
    const auto matrixView = SdkBlockView::Read(Written(matrices, 5), 5);
    ASSERT_TRUE(matrixView);
    ASSERT_EQ(matrixView->zones.size(), 2u);
    EXPECT_EQ(matrixView->zones[0].height, 0u);
    EXPECT_EQ(matrixView->zones[1].height, 0u);
    EXPECT_EQ(matrixView->zones[1].ledsCount, 2u);

    // 70 000 LEDs: the first 65 535 with a colour each.
    SdkController many = SmallMouse();
    // 70 000 is more than a u16 count holds, so only the first 65 535 names and colours are
    // written.
    many.leds.assign(70000, SdkLed{"x", 1});
    many.colors.assign(70000, 0x123456);
    const auto manyView = SdkBlockView::Read(Written(many, 5), 5);
    ASSERT_TRUE(manyView);
    EXPECT_EQ(manyView->ledNames.size(), 65535u);
    EXPECT_EQ(manyView->colors.size(), 65535u);

    // A name longer than a string can be, cut on a character; an embedded NUL ends a text.
    SdkController names = SmallMouse();
    std::string euros;
    // 30 000 three-byte euro signs make 90 000 bytes. The u16 length includes the NUL, which
    // leaves at most 65 534 text bytes. Cutting on a whole character leaves 21 844 * 3 = 65 532.
    for (int i = 0; i < 30000; ++i)
        euros += "\xE2\x82\xAC";
    names.name = euros;
    names.vendor = std::string("Ven\0dor", 7);
    const auto namesView = SdkBlockView::Read(Written(names, 5), 5);
    ASSERT_TRUE(namesView);
    EXPECT_EQ(namesView->name.size(), 65532u);
    EXPECT_EQ(namesView->name, euros.substr(0, 65532));
    EXPECT_EQ(namesView->vendor, "Ven");
}

TEST(SdkAnswers, ServerPacketsAsTheClientReadsThem)
{
    const auto header = [](uint32_t index, uint32_t id, uint32_t size) {
        SdkBytes b;
        b.Raw("ORGB").U32(index).U32(id).U32(size);
        return b;
    };
    std::vector<uint8_t> out;
    SdkAnswers::ControllerCount(out, 3);
    EXPECT_EQ(out, header(0, 0, 4).U32(3).bytes);

    out.clear();
    SdkAnswers::ProtocolVersion(out);
    // The protocol version answer carries 5.
    EXPECT_EQ(out, header(0, 40, 4).U32(5).bytes);

    out.clear();
    const std::vector<std::string> names = {"Default", "Game"};
    SdkAnswers::ProfileList(out, names);
    // The data repeats its own size: 4 for the size, 2 for the count, and each name as a 2-byte
    // length, its text and a NUL, which is 2 + 8 for "Default" and 2 + 5 for "Game", 21 in all.
    const uint32_t size = 4 + 2 + (2 + 8) + (2 + 5);
    EXPECT_EQ(out, header(0, 150, size).U32(size).U16(2).Str("Default").Str("Game").bytes);

    out.clear();
    SdkAnswers::PluginList(out);
    // An empty plugin list is its 4-byte size and a zero u16 count, 6 bytes.
    EXPECT_EQ(out, header(0, 200, 6).U32(6).U16(0).bytes);

    out.clear();
    SdkAnswers::DeviceListUpdated(out);
    EXPECT_EQ(out, header(0, 100, 0).bytes);

    out.clear();
    // The controller index 2 goes in the header's index field, and the data is the block written
    // at version 1.
    SdkAnswers::ControllerData(out, 2, SmallMouse(), 1);
    const std::vector<uint8_t> block = Written(SmallMouse(), 1);
    SdkBytes expected = header(2, 1, static_cast<uint32_t>(block.size()));
    expected.bytes.insert(expected.bytes.end(), block.begin(), block.end());
    EXPECT_EQ(out, expected.bytes);
}
