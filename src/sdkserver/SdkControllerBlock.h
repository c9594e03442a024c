#pragma once

#include "sdkserver/SdkController.h"

#include <cstdint>
#include <vector>

class SdkReader;
class SdkWriter;

// The controller block and the mode block at a protocol version: fields that
// version lacks are left out. Whatever the description holds, the block is
// consistent with itself: counts cut to 16 bits, one colour per LED, a matrix
// sent only when its map fits the wire and its own height × width.
class SdkControllerBlock {
public:
    // Appends the block, its leading size field counting itself.
    static void Write(const SdkController& controller, uint32_t version, std::vector<uint8_t>& out);

    static void WriteMode(const SdkMode& mode, uint32_t version, SdkWriter& writer);
    // Reads a mode block as a client sends it (brightness from version 3).
    static SdkMode ReadMode(SdkReader& reader, uint32_t version);

private:
    static void WriteZone(const SdkZone& zone, uint32_t version, SdkWriter& writer);
    static void WriteMatrix(const std::optional<SdkMatrix>& matrix, SdkWriter& writer);
};
