/*
 * Feeds SdkPacketStream bytes cut at various points and checks that Take returns whole packets in
 * order however the bytes are cut. It also checks that a bad magic or a size over 1 MiB fails the
 * stream at the first byte that shows the fault. Take consumes bytes from the front of the span it
 * is given. Once the stream has failed, Take consumes nothing more.
 */
#include "SdkBytes.h"
#include "sdkserver/SdkPacketStream.h"

#include <gtest/gtest.h>

namespace {

// Calls Take on the same span until no packet comes. This ends only because each call consumes the
// bytes it used from the front of input.
std::vector<SdkPacket> TakeAll(SdkPacketStream& stream, std::span<const uint8_t> input)
{
    std::vector<SdkPacket> packets;
    while (auto packet = stream.Take(input))
        packets.push_back(std::move(*packet));
    return packets;
}

} // namespace

TEST(SdkPacketStream, PacketsComeWholeHoweverTheBytesAreCut)
{
    std::vector<uint8_t> bytes = SdkPacketBytes(0, 40, SdkBytes().U32(5).bytes);
    // An id the server does not know, its data holding a header of its own: skipped by its size.
    const auto unknown = SdkPacketBytes(3, 999, SdkPacketBytes(0, 1050, {1, 2, 3}));
    bytes.insert(bytes.end(), unknown.begin(), unknown.end());
    const auto count = SdkPacketBytes(0, 0);
    bytes.insert(bytes.end(), count.begin(), count.end());

    // The chunk sizes are: the whole stream at once, single bytes, 7 to cut inside headers, and 16
    // and 17 to cut at and just past a header's end.
    for (const size_t chunk : {bytes.size(), size_t{1}, size_t{7}, size_t{16}, size_t{17}}) {
        SdkPacketStream stream;
        std::vector<SdkPacket> packets;
        for (size_t at = 0; at < bytes.size(); at += chunk) {
            const std::span<const uint8_t> part(bytes.data() + at, std::min(chunk, bytes.size() - at));
            for (auto& packet : TakeAll(stream, part))
                packets.push_back(std::move(packet));
        }
        SCOPED_TRACE(chunk);
        ASSERT_EQ(packets.size(), 3u);
        EXPECT_EQ(packets[0].id, 40u);
        EXPECT_EQ(packets[0].data, SdkBytes().U32(5).bytes);
        EXPECT_EQ(packets[1].id, 999u);
        EXPECT_EQ(packets[1].index, 3u);
        // The 19 bytes are the inner 16-byte header plus its 3 data bytes.
        EXPECT_EQ(packets[1].data.size(), 19u);
        EXPECT_EQ(packets[2].id, 0u);
        EXPECT_TRUE(packets[2].data.empty());
        // No packet is left half read after the last one.
        EXPECT_FALSE(stream.MidPacket());
        EXPECT_FALSE(stream.Failed());
    }
}

TEST(SdkPacketStream, AStrangerOrAnOversizedPacketEndsTheStream)
{
    SdkBytes atLimit;
    // A size of 1 << 20 (1 MiB) is allowed, and one byte more is too large.
    atLimit.Raw("ORGB").U32(0).U32(1050).U32(1u << 20);
    SdkBytes overLimit;
    overLimit.Raw("ORGB").U32(0).U32(1050).U32((1u << 20) + 1);
    SdkBytes huge;
    huge.Raw("ORGB").U32(0).U32(1050).U32(0xFFFFFFFF);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        SdkParseError error;
        size_t failsAfter;  // bytes taken when the stream fails
    };
    // "GET" fails at its first byte. "ORGX" fails at its fourth. The good packet's 16 bytes plus 4
    // magic bytes make 20. A size fault shows once the 16th byte is read. The at-limit case takes
    // all 20 bytes without failing and waits for the rest of its data.
    const Case cases[] = {
        {"an HTTP request", SdkBytes().Raw("GET / HTTP/1.1\r\n\r\n").bytes, SdkParseError::BadMagic, 1},
        {"a wrong fourth magic byte", SdkBytes().Raw("ORGX").U32(0).bytes, SdkParseError::BadMagic, 4},
        {"a good packet, then a bad magic", [] {
             auto b = SdkPacketBytes(0, 0);
             b.insert(b.end(), {'O', 'R', 'G', 'b'});
             return b;
         }(), SdkParseError::BadMagic, 20},
        {"one byte over 1 MiB", overLimit.bytes, SdkParseError::TooLarge, 16},
        {"4 GiB claimed", SdkBytes(huge).Raw("data").bytes, SdkParseError::TooLarge, 16},
        {"1 MiB claimed, a little sent", SdkBytes(atLimit).Raw("data").bytes, SdkParseError::None, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Byte by byte: the stream fails at the first byte that shows the fault.
        SdkPacketStream stream;
        size_t taken = 0;
        for (size_t at = 0; at < c.bytes.size() && !stream.Failed(); ++at, ++taken) {
            std::span<const uint8_t> one(&c.bytes[at], 1);
            stream.Take(one);
        }
        EXPECT_EQ(stream.Error(), c.error);
        EXPECT_EQ(taken, c.failsAfter);
        // Offering all the bytes again returns no packet. A failed stream leaves the span
        // untouched, and the at-limit packet still lacks data.
        std::span<const uint8_t> more(c.bytes);
        EXPECT_FALSE(stream.Take(more));
        if (stream.Failed()) {
            EXPECT_EQ(more.size(), c.bytes.size()) << "a failed stream takes nothing more";
        }
    }
}
