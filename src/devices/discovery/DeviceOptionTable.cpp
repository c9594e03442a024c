/*
 * Holds the option table as a function-local static built on first use, and finds a row by vendor
 * id, product id, kind and role. A row's position is the device index used for that model
 * everywhere else.
 */
#include "devices/discovery/DeviceOptionTable.h"

namespace {

// Every row shares the same selector layout, tab header and power switch keys, and gets role 0.
// Only the folder, model index, ids and kind differ from row to row.
DeviceOption MakeOption(const char* folder, int32_t modelIndex, int32_t vid, int32_t pid, DeviceKind kind)
{
    return DeviceOption{"XML\\CustomControlXML\\DeviceOption.xml",
                        "tab_header_device",
                        "device_power_switch",
                        folder,
                        modelIndex,
                        vid,
                        pid,
                        static_cast<int32_t>(kind),
                        0};
}

} // namespace

const std::array<DeviceOption, DeviceOptionTable::kRowCount>& DeviceOptionTable::Rows()
{
    // The order here fixes the device indices, so moving a row renumbers its page everywhere.
    static const std::array<DeviceOption, kRowCount> rows = {
        MakeOption("mouse", 1, 0x320F, 0x221C, DeviceKind::Mouse),
        MakeOption("keyboard", 0, 0x320F, 0x0000, DeviceKind::Keyboard),
        MakeOption("MousePad", 2, 0x320F, 0x1004, DeviceKind::MousePad),
        MakeOption("HD", 3, 0x0C76, 0x1630, DeviceKind::Headset),
    };
    return rows;
}

std::optional<size_t> DeviceOptionTable::Find(uint16_t vendorId, uint16_t productId, DeviceKind kind, uint16_t role)
{
    const auto& rows = Rows();
    for (size_t i = 0; i < rows.size(); ++i) {
        const DeviceOption& row = rows[i];
        // This is a linear scan where the first full match wins. The 16-bit arguments are widened
        // to the int32 fields, and kind is compared by its integer value.
        if (row.vendorId == vendorId && row.productId == productId && row.kind == static_cast<int32_t>(kind)
            && row.role == role)
            return i;
    }
    // Every row has role 0, so any nonzero role ends here.
    return std::nullopt;
}
