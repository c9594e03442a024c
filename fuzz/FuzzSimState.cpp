// The emulator's state file, and the products answering from the memories it
// gave them. Input: the file.
#include "FuzzSupport.h"

#include "sim/SimFrameFormat.h"
#include "sim/SimHeadsetFirmware.h"
#include "sim/SimKeyboardFirmware.h"
#include "sim/SimMouseFirmware.h"
#include "sim/SimMousePadFirmware.h"
#include "sim/SimProduct.h"
#include "sim/SimStateFile.h"

#include <array>
#include <initializer_list>
#include <memory>

namespace {

// Holds one product per family, each built on a fresh memory from its firmware's NewMemory.
struct Products {
    std::array<std::unique_ptr<SimProduct>, 4> byFamily{
        std::make_unique<SimProduct>(SimProductKind::Mouse,
                                     std::make_unique<SimMouseFirmware>(SimMouseFirmware::NewMemory(), false)),
        std::make_unique<SimProduct>(SimProductKind::Keyboard,
                                     std::make_unique<SimKeyboardFirmware>(SimKeyboardFirmware::NewMemory(), false)),
        std::make_unique<SimProduct>(SimProductKind::MousePad,
                                     std::make_unique<SimMousePadFirmware>(SimMousePadFirmware::NewMemory(), false)),
        std::make_unique<SimProduct>(SimProductKind::Headset,
                                     std::make_unique<SimHeadsetFirmware>(SimHeadsetFirmware::NewMemory(), false)),
    };

    // Entries are indexed by SimKindFamily of each product's kind, so Load and Save work on the
    // products' own memories; slots no product fills stay null.
    SimStateFile::Memories Memories()
    {
        SimStateFile::Memories memories{};
        for (const auto& product : byFamily)
            memories[static_cast<size_t>(SimKindFamily(product->Kind()))] = &product->Memory();
        return memories;
    }
};

// The reads a host makes at connect, over the whole address range.
void AskEverything(SimProduct& product)
{
    // Each of the six reads is sent at five addresses, from the start of the 16-bit range up to
    // 65535 - 55 near its top.
    constexpr SimCommand kReads[] = {SimCommand::ReadInfo, SimCommand::ReadParams, SimCommand::ReadKeymap,
                                     SimCommand::ReadPower, SimCommand::ReadLedMap, SimCommand::LinkStatus};
    for (SimCommand command : kReads) {
        for (const uint16_t address : std::initializer_list<uint16_t>{0, 56, 480, 1024, 65535 - 55}) {
            // The checksum is sealed last, after every field is placed, so that it covers the
            // bytes the product will check.
            SimFrame frame{};
            frame[0] = SimFrameFormat::kReportId;
            frame[SimFrameFormat::kCommandAt] = SimCode(command);
            frame[SimFrameFormat::kLengthAt] = SimFrameFormat::kCableData;
            SimFrameFormat::Put16(frame.data() + SimFrameFormat::kAddressAt, address);
            SimFrameFormat::SealChecksum(frame.data());
            const SimOutcome outcome = product.HandleOutput(frame.data(), frame.size());
            // An outcome reports how many of its reports it filled; that count must not exceed the
            // room it has.
            fuzz::Require(outcome.count <= outcome.reports.size());
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::filesystem::path folder = fuzz::ScratchFolder::Path();
    const std::string file = (folder / "devices.state").string();
    // Writes to the same file name each run; the truncating write drops the previous input.
    fuzz::WriteFile(file, fuzz::Text(data, size));

    Products products;
    std::string error;
    // A rejected state file must say why; nothing else is checked for it.
    if (!SimStateFile::Load(file, products.Memories(), &error)) {
        fuzz::Require(!error.empty());
        return 0;
    }
    // The reads come before the save, so the round trip covers the memories as they stand after
    // the products answered.
    for (const auto& product : products.byFamily)
        AskEverything(*product);

    // A loaded state saves and loads again to the same memories.
    const std::string copy = (folder / "copy.state").string();
    fuzz::Require(SimStateFile::Save(copy, products.Memories(), &error));
    // Fresh products with new memories, so an equal result can only come from the loaded copy.
    Products again;
    fuzz::Require(SimStateFile::Load(copy, again.Memories(), &error));
    for (size_t i = 0; i < products.byFamily.size(); ++i) {
        for (size_t r = 0; r < kSimRegionCount; ++r) {
            const auto region = static_cast<SimRegion>(r);
            // Every region of every family must match byte for byte.
            fuzz::Require(products.byFamily[i]->Memory().Bytes(region) == again.byFamily[i]->Memory().Bytes(region));
        }
    }
    return 0;
}
