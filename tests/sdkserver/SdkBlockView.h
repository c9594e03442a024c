/*
 * Decodes a controller block field by field, the way a client at a given protocol version would
 * read it. Version gates decide which fields exist: vendor from 1, brightness from 3, zone
 * segments from 4, and zone flags, alternate names and controller flags from 5. Cursor reads
 * little-endian integers and length-prefixed strings and clears its ok flag on the first short
 * read or bad string, after which every read yields zero or empty. Read returns nullopt on any
 * failed read, on a matrix length that disagrees with height × width, or when the leading size or
 * the bytes consumed differ from the block's length.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// A controller block read as a client reads it, written apart from the
// server's code: every field in order at the version, the leading size held
// against what was read.
struct SdkBlockView {
    // Below version 3 the brightness fields are not read and stay 0.
    struct Mode {
        std::string name;
        int32_t value = 0;
        uint32_t flags = 0, speedMin = 0, speedMax = 0, brightnessMin = 0, brightnessMax = 0;
        uint32_t colorsMin = 0, colorsMax = 0, speed = 0, brightness = 0, direction = 0, colorMode = 0;
        std::vector<uint32_t> colors;
    };
    // Only segment names are kept. Zone flags are read only from version 5.
    struct Zone {
        std::string name;
        int32_t type = 0;
        uint32_t ledsMin = 0, ledsMax = 0, ledsCount = 0;
        uint32_t height = 0, width = 0;
        std::vector<uint32_t> map;
        std::vector<std::string> segments;
        uint32_t flags = 0;
    };
    int32_t type = 0;
    std::string name, vendor, description, version, serial, location;
    std::vector<Mode> modes;
    int32_t activeMode = 0;
    std::vector<Zone> zones;
    // ledNames and ledValues are filled together, so index i in one matches index i in the other.
    std::vector<std::string> ledNames;
    std::vector<uint32_t> ledValues;
    std::vector<uint32_t> colors;
    std::vector<std::string> alternateNames;
    uint32_t flags = 0;

    static std::optional<SdkBlockView> Read(std::span<const uint8_t> block, uint32_t version)
    {
        Cursor in{block};
        SdkBlockView v;
        // The size is compared with the whole block, so it counts its own four bytes.
        const uint32_t size = in.U32();
        v.type = static_cast<int32_t>(in.U32());
        v.name = in.Str();
        if (version >= 1)
            v.vendor = in.Str();
        v.description = in.Str();
        v.version = in.Str();
        v.serial = in.Str();
        v.location = in.Str();
        const uint16_t modes = in.U16();
        v.activeMode = static_cast<int32_t>(in.U32());
        // Each loop also stops once the cursor fails, so a count read from a truncated block adds
        // no more entries.
        for (uint16_t m = 0; m < modes && in.ok; ++m) {
            Mode mode;
            mode.name = in.Str();
            mode.value = static_cast<int32_t>(in.U32());
            mode.flags = in.U32();
            mode.speedMin = in.U32();
            mode.speedMax = in.U32();
            if (version >= 3) {
                mode.brightnessMin = in.U32();
                mode.brightnessMax = in.U32();
            }
            mode.colorsMin = in.U32();
            mode.colorsMax = in.U32();
            mode.speed = in.U32();
            if (version >= 3)
                mode.brightness = in.U32();
            mode.direction = in.U32();
            mode.colorMode = in.U32();
            const uint16_t colors = in.U16();
            for (uint16_t c = 0; c < colors && in.ok; ++c)
                mode.colors.push_back(in.U32());
            v.modes.push_back(mode);
        }
        const uint16_t zones = in.U16();
        for (uint16_t z = 0; z < zones && in.ok; ++z) {
            Zone zone;
            zone.name = in.Str();
            zone.type = static_cast<int32_t>(in.U32());
            zone.ledsMin = in.U32();
            zone.ledsMax = in.U32();
            zone.ledsCount = in.U32();
            const uint16_t matrixLength = in.U16();
            if (matrixLength != 0) {
                zone.height = in.U32();
                zone.width = in.U32();
                // The length covers height and width (8 bytes) plus 4 bytes per cell; for example,
                // a 9 × 10 matrix gives 368.
                if (matrixLength != 8 + 4 * static_cast<size_t>(zone.height) * zone.width)
                    return std::nullopt;
                for (size_t i = 0; i < static_cast<size_t>(zone.height) * zone.width && in.ok; ++i)
                    zone.map.push_back(in.U32());
            }
            if (version >= 4) {
                const uint16_t segments = in.U16();
                for (uint16_t s = 0; s < segments && in.ok; ++s) {
                    zone.segments.push_back(in.Str());
                    // Each segment's three 32-bit values are read only to move past them.
                    in.U32();
                    in.U32();
                    in.U32();
                }
            }
            if (version >= 5)
                zone.flags = in.U32();
            v.zones.push_back(zone);
        }
        const uint16_t leds = in.U16();
        for (uint16_t l = 0; l < leds && in.ok; ++l) {
            v.ledNames.push_back(in.Str());
            v.ledValues.push_back(in.U32());
        }
        const uint16_t colors = in.U16();
        for (uint16_t c = 0; c < colors && in.ok; ++c)
            v.colors.push_back(in.U32());
        if (version >= 5) {
            const uint16_t names = in.U16();
            for (uint16_t n = 0; n < names && in.ok; ++n)
                v.alternateNames.push_back(in.Str());
            v.flags = in.U32();
        }
        // Trailing bytes fail the check as much as a short block does.
        if (!in.ok || in.at != block.size() || size != block.size())
            return std::nullopt;
        return v;
    }

private:
    struct Cursor {
        std::span<const uint8_t> bytes;
        size_t at = 0;
        bool ok = true;

        // ok stays false once cleared. Writing the test as n <= size - at cannot overflow, because
        // at only moves forward after a successful check and so never passes the end.
        bool Need(size_t n)
        {
            ok = ok && n <= bytes.size() - at;
            return ok;
        }
        uint16_t U16()
        {
            if (!Need(2))
                return 0;
            at += 2;
            // Little-endian: the bytes 0x34 0x12 give 0x1234.
            return static_cast<uint16_t>(bytes[at - 2] | bytes[at - 1] << 8);
        }
        uint32_t U32()
        {
            if (!Need(4))
                return 0;
            at += 4;
            // For example, the bytes 01 00 00 00 give 1.
            return static_cast<uint32_t>(bytes[at - 4]) | static_cast<uint32_t>(bytes[at - 3]) << 8 |
                   static_cast<uint32_t>(bytes[at - 2]) << 16 | static_cast<uint32_t>(bytes[at - 1]) << 24;
        }
        // The length includes a closing NUL, so "Key" is sent as length 4. A zero length or a
        // missing terminator fails, and the returned text leaves the NUL out.
        std::string Str()
        {
            const uint16_t length = U16();
            // The last byte is indexed only after Need and the zero-length test have passed, so
            // the index stays inside the block.
            if (!Need(length) || length == 0 || bytes[at + length - 1] != 0) {
                ok = false;
                return {};
            }
            std::string text(reinterpret_cast<const char*>(&bytes[at]), length - 1);
            at += length;
            return text;
        }
    };
};
