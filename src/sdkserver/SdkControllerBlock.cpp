/*
 * Serialises a controller description into the protocol's controller block at a given version, and
 * reads a client's mode block back. Write lays out the controller's own fields, then its modes
 * through WriteMode and its zones through WriteZone and WriteMatrix. LEDs and their colours
 * follow, then the alternate names and flags from version 5, and finally the leading size is
 * patched. Fields a version lacks are skipped. WriteMode and ReadMode skip the same ones at the
 * same positions, so the two stay in step.
 */
#include "sdkserver/SdkControllerBlock.h"

#include "sdkserver/SdkProtocol.h"
#include "sdkserver/SdkReader.h"
#include "sdkserver/SdkWriter.h"


namespace {

// These are the lowest versions that carry each group of fields. Below them, the fields are left
// out entirely rather than zeroed.
constexpr uint32_t kVendorSince = 1;
constexpr uint32_t kBrightnessSince = 3;
constexpr uint32_t kSegmentsSince = 4;
constexpr uint32_t kFlagsSince = 5;  // zone flags, LED alternate names, controller flags

// The matrix length field is 16-bit: 8 + 4 × cells must fit.
constexpr size_t kMaxMatrixCells = (SdkProtocol::kMaxCount - 8) / 4;

} // namespace

void SdkControllerBlock::Write(const SdkController& controller, uint32_t version, std::vector<uint8_t>& out)
{
    SdkWriter writer(out);
    // The size is measured from where the block begins, so it includes the size field itself.
    const size_t start = writer.Size();
    const size_t size = writer.Placeholder32();
    writer.I32(static_cast<int32_t>(controller.type));
    writer.String(controller.name);
    if (version >= kVendorSince)
        writer.String(controller.vendor);
    writer.String(controller.description);
    writer.String(controller.version);
    writer.String(controller.serial);
    writer.String(controller.location);

    // The loop writes exactly the capped count of modes, so the count always matches the entries
    // that follow. The same pattern is used for zones, LEDs and names.
    const uint16_t modes = SdkWriter::Count(controller.modes.size());
    writer.U16(modes);
    // activeMode is sent exactly as the description holds it.
    writer.I32(controller.activeMode);
    for (size_t m = 0; m < modes; ++m)
        WriteMode(controller.modes[m], version, writer);

    const uint16_t zones = SdkWriter::Count(controller.zones.size());
    writer.U16(zones);
    for (size_t z = 0; z < zones; ++z)
        WriteZone(controller.zones[z], version, writer);

    const uint16_t leds = SdkWriter::Count(controller.leds.size());
    writer.U16(leds);
    for (size_t l = 0; l < leds; ++l) {
        writer.String(controller.leds[l].name);
        writer.U32(controller.leds[l].value);
    }
    // One colour per LED, black for an LED the description has no colour for.
    writer.U16(leds);
    for (size_t l = 0; l < leds; ++l)
        writer.U32(l < controller.colors.size() ? controller.colors[l] : 0);

    if (version >= kFlagsSince) {
        const uint16_t names = SdkWriter::Count(controller.ledAlternateNames.size());
        writer.U16(names);
        for (size_t n = 0; n < names; ++n)
            writer.String(controller.ledAlternateNames[n]);
        writer.U32(controller.flags);
    }
    writer.Patch32(size, static_cast<uint32_t>(writer.Size() - start));
}

void SdkControllerBlock::WriteMode(const SdkMode& mode, uint32_t version, SdkWriter& writer)
{
    writer.String(mode.name);
    writer.I32(mode.value);
    writer.U32(mode.flags);
    writer.U32(mode.speedMin);
    writer.U32(mode.speedMax);
    // The brightness range sits between the speed and colour ranges, and the current brightness
    // follows speed. ReadMode expects the same positions.
    if (version >= kBrightnessSince) {
        writer.U32(mode.brightnessMin);
        writer.U32(mode.brightnessMax);
    }
    writer.U32(mode.colorsMin);
    writer.U32(mode.colorsMax);
    writer.U32(mode.speed);
    if (version >= kBrightnessSince)
        writer.U32(mode.brightness);
    writer.U32(mode.direction);
    writer.U32(mode.colorMode);
    const uint16_t colors = SdkWriter::Count(mode.colors.size());
    writer.U16(colors);
    for (size_t c = 0; c < colors; ++c)
        writer.U32(mode.colors[c]);
}

SdkMode SdkControllerBlock::ReadMode(SdkReader& reader, uint32_t version)
{
    SdkMode mode;
    mode.name = reader.String();
    mode.value = reader.I32();
    mode.flags = reader.U32();
    mode.speedMin = reader.U32();
    mode.speedMax = reader.U32();
    if (version >= kBrightnessSince) {
        mode.brightnessMin = reader.U32();
        mode.brightnessMax = reader.U32();
    }
    mode.colorsMin = reader.U32();
    mode.colorsMax = reader.U32();
    mode.speed = reader.U32();
    if (version >= kBrightnessSince)
        mode.brightness = reader.U32();
    mode.direction = reader.U32();
    mode.colorMode = reader.U32();
    const uint16_t colors = reader.U16();
    // When fewer bytes remain than colors four-byte values need, the mode comes back without
    // colours, and the reserve below is never reached with that count.
    if (!reader.Holds(colors, 4))
        return mode;
    mode.colors.reserve(colors);
    for (size_t c = 0; c < colors; ++c)
        mode.colors.push_back(reader.U32());
    return mode;
}

void SdkControllerBlock::WriteZone(const SdkZone& zone, uint32_t version, SdkWriter& writer)
{
    writer.String(zone.name);
    writer.I32(static_cast<int32_t>(zone.type));
    writer.U32(zone.ledsMin);
    writer.U32(zone.ledsMax);
    writer.U32(zone.ledsCount);
    WriteMatrix(zone.matrix, writer);
    if (version >= kSegmentsSince) {
        const uint16_t segments = SdkWriter::Count(zone.segments.size());
        writer.U16(segments);
        for (size_t s = 0; s < segments; ++s) {
            const SdkSegment& segment = zone.segments[s];
            writer.String(segment.name);
            writer.I32(segment.type);
            writer.U32(segment.start);
            writer.U32(segment.count);
        }
    }
    if (version >= kFlagsSince)
        writer.U32(zone.flags);
}

void SdkControllerBlock::WriteMatrix(const std::optional<SdkMatrix>& matrix, SdkWriter& writer)
{
    // A matrix is sent only under three conditions. Both sides must be non-zero, and height must
    // fit within kMaxMatrixCells / width, which is checked by division so height × width cannot
    // overflow. The map must also hold exactly height × width entries. For example, a 4 × 6 matrix
    // with 24 entries gets the length 8 + 96 = 104.
    const bool fits = matrix && matrix->height != 0 && matrix->width != 0 &&
                      matrix->height <= kMaxMatrixCells / matrix->width &&
                      matrix->map.size() == static_cast<size_t>(matrix->height) * matrix->width;
    if (!fits) {
        // A length of zero means the zone has no matrix.
        writer.U16(0);
        return;
    }
    writer.U16(static_cast<uint16_t>(8 + 4 * matrix->map.size()));
    writer.U32(matrix->height);
    writer.U32(matrix->width);
    for (const uint32_t led : matrix->map)
        writer.U32(led);
}
