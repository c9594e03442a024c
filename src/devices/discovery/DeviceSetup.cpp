/*
 * Maps a discovered slot to its row in the option table and builds the device model's set-up from
 * that row and the page table's row of the same index. OptionFor resolves the lookup key,
 * ForOption copies the table values, and Apply runs both and then sets the model up in a fixed
 * order.
 */
#include "devices/discovery/DeviceSetup.h"

#include "devices/discovery/DeviceOptionTable.h"
#include "devices/discovery/DevicePageTable.h"
#include "hid/SupportedDeviceTable.h"

std::optional<size_t> DeviceSetup::OptionFor(const DeviceSlot& slot)
{
    uint16_t vendorId = slot.vendorId;
    uint16_t productId = slot.productId;
    DeviceKind kind = slot.kind;
    // A mouse receiver with a valid partner row is looked up as the cable mouse it pairs with. If
    // the partner index is out of range, the receiver's own ids are kept and the kind stays
    // MouseReceiver.
    if (kind == DeviceKind::MouseReceiver && slot.partner < SupportedDeviceTable::kRowCount) {
        const SupportedDeviceEntry& cable = SupportedDeviceTable::Row(slot.partner);
        vendorId = cable.vendorId;
        productId = cable.productId;
        kind = DeviceKind::Mouse;
    }
    // A keyboard receiver keeps its own ids and is only looked up under the keyboard kind.
    if (kind == DeviceKind::KeyboardReceiver)
        kind = DeviceKind::Keyboard;
    return DeviceOptionTable::Find(vendorId, productId, kind, kRoleCommand);
}

CVarnokUSBDevice::Setup DeviceSetup::ForOption(size_t option, const DeviceSlot& slot)
{
    const DeviceOption& optionRow = DeviceOptionTable::Row(option);
    const DevicePageRow& pageRow = DevicePageTable::Row(option);
    CVarnokUSBDevice::Setup setup;
    setup.pageLayoutPath = pageRow.pageLayout;
    setup.lightFilePrefix = pageRow.lightFilePrefix;
    setup.modelFolder = optionRow.modelFolder;
    setup.keyCount = pageRow.keyCount;
    setup.ledCount = pageRow.ledCount;
    // The device index is the option row index, the same index used for both tables.
    setup.deviceIndex = static_cast<int>(option);
    setup.powerIndicator = pageRow.powerIndicator;
    setup.slot = slot;
    return setup;
}

bool DeviceSetup::Apply(CVarnokUSBDevice& device, const DeviceSlot& slot)
{
    const auto option = OptionFor(slot);
    if (!option)
        return false;
    // The set-up values go in first, then the model index, and InitPage runs last on the completed
    // set-up.
    device.SetUp(ForOption(*option, slot));
    device.SetModelIndex(DeviceOptionTable::Row(*option).modelIndex);
    device.InitPage();
    return true;
}
