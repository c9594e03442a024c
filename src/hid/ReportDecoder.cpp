/*
 * Turns raw input reports into decoded data per element for one collection. The constructor keeps
 * the collection's input fields and lays out elements: one per button field first, then one per
 * usage of each value field, each bound to a field index and an entry index, up to kMaxElements in
 * all. Decode clears every element, then walks them in order, fills those whose report ID matches
 * the report's first byte, and spends one shared budget of kMaxEntriesPerReport entries. Field
 * bits are read least significant first, starting with the byte after the report ID.
 */
#include "hid/ReportDecoder.h"

#include <algorithm>
#include <climits>

namespace {

// The logical and the physical span of a 32-bit field are each up to 2^32:
// their product does not fit in 64 bits.
__extension__ typedef __int128 WideInt;

// Reads up to 32 bits at bit offset; bits past the end of the data read as 0.
uint32_t ExtractBits(const uint8_t* data, size_t totalBits, uint64_t offset, unsigned size)
{
    // Bit i of the result is bit offset+i of data, counting from bit 0 of byte 0. For example,
    // offset 12 with size 4 reads the high nibble of data[1].
    uint32_t value = 0;
    const unsigned width = std::min(size, 32u);
    for (unsigned i = 0; i < width; ++i) {
        const uint64_t bit = offset + i;
        if (bit >= totalBits)
            break;
        if ((data[bit / 8] >> (bit % 8)) & 1u)
            value |= 1u << i;
    }
    return value;
}

int32_t SignExtend(uint32_t value, unsigned size)
{
    // A size of 0, or of 32 or more, is already full width.
    if (size == 0 || size >= 32)
        return static_cast<int32_t>(value);
    // Example for size 4: sign is 8, so 0xE gives (0xE ^ 8) - 8 = 6 - 8 = -2, and 0x3 gives (3 ^
    // 8) - 8 = 3.
    const uint32_t sign = 1u << (size - 1);
    return static_cast<int32_t>((value ^ sign) - sign);
}

} // namespace

ReportDecoder::ReportDecoder(const HidCollectionInfo& collection)
{
    // m_usages runs parallel to m_fields, so index f selects both.
    for (const auto& field : collection.fields) {
        if (field.type == HidReportType::Input) {
            m_fields.push_back(field);
            m_usages.emplace_back(field.usages);
        }
    }
    // Button elements come first, so elements [0, m_buttonCount) are the buttons. Their usage page
    // is the top 16 bits of the field's first usage.
    for (size_t f = 0; f < m_fields.size(); ++f) {
        const HidField& field = m_fields[f];
        if (!field.IsButton() || m_elements.size() >= kMaxElements)
            continue;
        HidDecodedData element;
        element.isButton = true;
        element.reportId = field.reportId;
        element.usagePage = static_cast<uint16_t>(m_usages[f].At(0) >> 16);
        m_elements.push_back(element);
        m_bindings.push_back({f, 0});
    }
    m_buttonCount = m_elements.size();
    for (size_t f = 0; f < m_fields.size(); ++f) {
        const HidField& field = m_fields[f];
        if (field.IsButton())
            continue;
        // One element per usage; a single usage over several entries is one element.
        const uint64_t usages = std::max<uint64_t>(m_usages[f].Count(), 1);
        // Examples: count 6 with one usage gives 1 element, count 6 with 3 usages gives 3, and
        // count 2 with 8 usages gives 2.
        const uint64_t elements = std::min<uint64_t>(usages, field.count);
        for (uint64_t i = 0; i < elements && m_elements.size() < kMaxElements; ++i) {
            HidDecodedData element;
            element.reportId = field.reportId;
            const uint32_t usage = m_usages[f].At(i);
            element.usagePage = static_cast<uint16_t>(usage >> 16);
            element.usage = static_cast<uint16_t>(usage & 0xFFFF);
            m_elements.push_back(element);
            m_bindings.push_back({f, static_cast<uint32_t>(i)});
        }
    }
}

void ReportDecoder::Decode(const uint8_t* report, size_t length)
{
    // Every element is reset, so elements of other report IDs read as not present after the call.
    for (auto& element : m_elements) {
        element.present = false;
        element.usagesOn.clear();
        element.rawValue = 0;
        element.scaledValue = 0;
    }
    if (report == nullptr || length == 0)
        return;
    const uint8_t id = report[0];
    const uint8_t* data = report + 1;
    // The bit count leaves out the ID byte. A 1-byte report gives 0 bits, and every field then
    // reads as 0.
    const size_t bits = (length - 1) * 8;
    // Once the budget is spent, the remaining matching elements stay not present.
    size_t budget = kMaxEntriesPerReport;
    for (size_t i = 0; i < m_elements.size() && budget > 0; ++i) {
        auto& element = m_elements[i];
        if (element.reportId != id)
            continue;
        element.present = true;
        const size_t f = m_bindings[i].field;
        if (element.isButton) {
            // DecodeButtons returns at least 1 and at most budget, which is greater than 0 here,
            // so the subtraction cannot wrap.
            budget -= DecodeButtons(m_fields[f], m_usages[f], budget, element, data, bits);
        } else {
            DecodeValue(m_fields[f], m_bindings[i].index, element, data, bits);
            --budget;
        }
    }
}

size_t ReportDecoder::DecodeButtons(const HidField& field, const UsageTable& usages, size_t budget,
                                    HidDecodedData& out, const uint8_t* data, size_t bits)
{
    const size_t entries = std::min<size_t>(field.count, budget);
    size_t i = 0;
    for (; i < entries && out.usagesOn.size() < kMaxUsagesOn; ++i) {
        const uint64_t offset = uint64_t{field.bitOffset} + uint64_t{i} * field.bitSize;
        if (offset >= bits)
            break;
        const uint32_t raw = ExtractBits(data, bits, offset, field.bitSize);
        uint32_t usage = 0;
        // A variable field has one entry per usage, and a nonzero entry turns on usage i. In an
        // array field the entry's value picks a usage: with logicalMin 1, value 4 selects
        // usages.At(3), and value 0 is out of range and skipped.
        if (field.variable) {
            if (raw == 0)
                continue;
            usage = usages.At(i);
        } else {
            const int64_t value = field.logicalMin < 0 ? SignExtend(raw, field.bitSize) : int64_t{raw};
            if (value < field.logicalMin || value > field.logicalMax)
                continue;
            const uint64_t index = static_cast<uint64_t>(value - field.logicalMin);
            if (index >= usages.Count())
                continue;
            usage = usages.At(index);
        }
        // Usage ID 0 is never added to usagesOn.
        if ((usage & 0xFFFF) != 0)
            out.usagesOn.push_back(static_cast<uint16_t>(usage & 0xFFFF));
    }
    // Each element costs at least one entry, as a value does.
    return std::max<size_t>(i, 1);
}

void ReportDecoder::DecodeValue(const HidField& field, uint32_t index, HidDecodedData& out, const uint8_t* data,
                                size_t bits)
{
    // The entry index picks which of the field's entries this element reads.
    const uint64_t offset = uint64_t{field.bitOffset} + uint64_t{index} * field.bitSize;
    const uint32_t raw = ExtractBits(data, bits, offset, field.bitSize);
    out.rawValue = raw;
    const int64_t logical = field.logicalMin < 0 ? SignExtend(raw, field.bitSize) : int64_t{raw};
    // Physical 0 and 0 means the field has no physical range, so the logical value is used as it
    // is.
    if (field.physicalMin == 0 && field.physicalMax == 0) {
        out.scaledValue = static_cast<int32_t>(logical);
        return;
    }
    const int64_t logicalSpan = int64_t{field.logicalMax} - field.logicalMin;
    // An empty or inverted logical range would divide by zero or give nonsense, so the logical
    // value is used.
    if (logicalSpan <= 0) {
        out.scaledValue = static_cast<int32_t>(logical);
        return;
    }
    const int64_t physicalSpan = int64_t{field.physicalMax} - field.physicalMin;
    // Example: logical 0..255, physical 0..1000 and raw 128 give 0 + 128 × 1000 / 255 = 501,
    // because integer division truncates.
    const WideInt scaled =
        field.physicalMin + WideInt{logical - field.logicalMin} * physicalSpan / logicalSpan;
    out.scaledValue = static_cast<int32_t>(std::clamp<WideInt>(scaled, INT32_MIN, INT32_MAX));
}

uint16_t ReportDecoder::FirstUsage() const
{
    // For a value element, the low 16 bits of its raw value. For a button element, its first usage
    // that is on, or 0 when none is.
    if (m_elements.empty())
        return 0;
    const auto& first = m_elements.front();
    if (!first.isButton)
        return static_cast<uint16_t>(first.rawValue & 0xFFFF);
    return first.usagesOn.empty() ? 0 : first.usagesOn.front();
}
