// The cost of decoding input reports: a product's own reports, and a crafted
// descriptor (2 KB, a thousand usages on one field) with a 16 KB report of
// one-bit entries, the most a descriptor may declare. The decoder runs on the
// event reader's thread for every input report of a node.
#include "hid/ReportDecoder.h"
#include "hid/ReportDescriptorParser.h"
#include "sim/SimDescriptors.h"

#include "TestDescriptors.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

using namespace TestDescriptors;

constexpr int kUsages = 1000;

// One field of one-bit entries filling a whole report, named by kUsages
// separate usages (every one 0, so none is ever reported as on). With
// variable false the entries are an array of 16-bit usage indexes instead.
std::vector<uint8_t> CraftedDescriptor(bool variable)
{
    DescriptorBytes d;
    d.UsagePage(0x09).Usage(0x01).Collection();
    for (int i = 0; i < kUsages; ++i)
        d.Usage(0x00);
    const uint32_t bits = ReportDescriptorParser::kMaxReportBytes * 8;
    if (variable)
        d.LogicalMin(0).LogicalMax(1).ReportSize(1).ReportCount(bits).Input(kVariable);
    else
        d.LogicalMin(0).LogicalMax(kUsages - 1).ReportSize(16).ReportCount(bits / 16).Input(kArray);
    d.EndCollection();
    return d.Bytes();
}

HidCollectionInfo FirstCollection(const std::vector<uint8_t>& descriptor)
{
    std::string error;
    const std::optional<ReportDescriptor> parsed = ReportDescriptorParser::Parse(descriptor, &error);
    if (!parsed || parsed->collections.empty()) {
        std::fprintf(stderr, "descriptor does not parse: %s\n", error.c_str());
        std::abort();
    }
    return parsed->collections.front();
}

void DecodeCrafted(benchmark::State& state, bool variable)
{
    const std::vector<uint8_t> descriptor = CraftedDescriptor(variable);
    const HidCollectionInfo collection = FirstCollection(descriptor);
    ReportDecoder decoder(collection);
    // Every entry set, or every array index pointing at the last usage.
    std::vector<uint8_t> report(collection.ReportLength(HidReportType::Input), 0xFF);
    report[0] = 0;
    for (size_t i = 1; !variable && i + 1 < report.size(); i += 2) {
        report[i] = static_cast<uint8_t>(kUsages - 1);
        report[i + 1] = static_cast<uint8_t>((kUsages - 1) >> 8);
    }
    for (auto _ : state) {
        decoder.Decode(report.data(), report.size());
        benchmark::DoNotOptimize(decoder.Elements().data());
    }
    state.counters["descriptor_bytes"] = static_cast<double>(descriptor.size());
    state.counters["report_bytes"] = static_cast<double>(report.size());
}

void BM_DecodeCraftedBitField(benchmark::State& state) { DecodeCrafted(state, true); }
void BM_DecodeCraftedArray(benchmark::State& state) { DecodeCrafted(state, false); }

void BM_BuildCraftedDecoder(benchmark::State& state)
{
    const HidCollectionInfo collection = FirstCollection(CraftedDescriptor(true));
    for (auto _ : state) {
        ReportDecoder decoder(collection);
        benchmark::DoNotOptimize(decoder.Elements().data());
    }
}

// The mouse's movement report and the keyboard's key bitmap, as the products send them.
void DecodeProduct(benchmark::State& state, SimProductKind kind, std::vector<uint8_t> report)
{
    const HidCollectionInfo collection = FirstCollection(SimDescriptors::For(kind));
    ReportDecoder decoder(collection);
    for (auto _ : state) {
        decoder.Decode(report.data(), report.size());
        benchmark::DoNotOptimize(decoder.Elements().data());
    }
}

void BM_DecodeMouseReport(benchmark::State& state)
{
    DecodeProduct(state, SimProductKind::Mouse, {SimDescriptors::kInputReportId, 0x01, 0x05, 0x00, 0xFB, 0xFF, 0x01});
}

void BM_DecodeKeyboardReport(benchmark::State& state)
{
    std::vector<uint8_t> report(SimDescriptors::kKeyboardReportSize, 0);
    report[0] = SimDescriptors::kInputReportId;
    report[1] = 0x02;  // left shift
    report[3] = 0x10;  // one key of the bitmap
    DecodeProduct(state, SimProductKind::Keyboard, report);
}

BENCHMARK(BM_DecodeCraftedBitField)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeCraftedArray)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildCraftedDecoder)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeMouseReport);
BENCHMARK(BM_DecodeKeyboardReport);

} // namespace

BENCHMARK_MAIN();
