// A report descriptor as a node shows it, and input reports decoded with its
// collections. Input: two bytes (little-endian) giving the descriptor's
// length, the descriptor, then reports as a length byte and the report.
#include "FuzzSupport.h"

#include "hid/HidEnumerator.h"
#include "hid/ReportDecoder.h"
#include "hid/ReportDescriptorParser.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    size_t length = data[0] | size_t{data[1]} << 8;
    data += 2;
    size -= 2;
    if (length > size)
        length = size;
    const std::vector<uint8_t> descriptor(data, data + length);
    data += length;
    size -= length;

    std::vector<std::vector<uint8_t>> reports;
    while (size > 0) {
        const size_t n = std::min<size_t>(data[0], size - 1);
        reports.emplace_back(data + 1, data + 1 + n);
        data += 1 + n;
        size -= 1 + n;
    }

    std::string error;
    const auto parsed = ReportDescriptorParser::Parse(descriptor, &error);
    fuzz::Require(parsed.has_value() || !error.empty());

    HidNode node;
    node.devicePath = "/dev/hidraw0";
    node.vendorId = 0x320F;
    node.productId = 0x221C;
    node.interfaceNumber = 1;
    node.reportDescriptor = descriptor;
    const std::vector<std::string> paths = HidEnumerator::PathsOf(node);
    if (!parsed) {
        fuzz::Require(paths.empty());
        return 0;
    }
    fuzz::Require(paths.size() == parsed->collections.size());

    for (const HidCollectionInfo& collection : parsed->collections) {
        for (const HidField& field : collection.fields)
            fuzz::Require(field.bitSize > 0 && field.count > 0);
        ReportDecoder decoder(collection);
        fuzz::Require(decoder.Elements().size() <= ReportDecoder::kMaxElements);
        for (const auto& report : reports) {
            decoder.Decode(report.data(), report.size());
            for (const HidDecodedData& element : decoder.Elements())
                fuzz::Require(element.usagesOn.size() <= ReportDecoder::kMaxUsagesOn);
            (void)decoder.FirstUsage();
        }
        // Every report ID the collection reads, with the first report's bytes.
        if (!reports.empty() && !reports.front().empty()) {
            std::vector<uint8_t> report = reports.front();
            for (uint8_t id : collection.ReportIds(HidReportType::Input)) {
                report[0] = id;
                decoder.Decode(report.data(), report.size());
            }
        }
    }
    return 0;
}
