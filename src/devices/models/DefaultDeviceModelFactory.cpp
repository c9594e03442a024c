/*
 * Maps a device kind to a new model over the given HID backend. Mouse and keyboard models,
 * including their receiver kinds, are paired with a handler that forwards device codes to the
 * model's OnDeviceCode. The pad and the headset get an empty handler, and any other kind yields an
 * empty DeviceModel.
 */
#include "devices/models/DefaultDeviceModelFactory.h"

#include "devices/models/VarnokHS6533Device.h"
#include "devices/models/VarnokKeyboardDevice.h"
#include "devices/models/VarnokMouseDevice.h"
#include "devices/models/VarnokMousePadDevice.h"

namespace {

// The handler captures the raw pointer rather than the unique_ptr, so it is only valid while the
// DeviceModel's device still owns that object.
template <typename Model>
DeviceModel WithCodeHandler(HidBackend& backend)
{
    auto model = std::make_unique<Model>(backend);
    Model* raw = model.get();
    return DeviceModel{std::move(model), [raw](int code) { raw->OnDeviceCode(code); }};
}

} // namespace

DeviceModel DefaultDeviceModelFactory::Create(DeviceKind kind, HidBackend& backend)
{
    switch (kind) {
    case DeviceKind::Mouse:
    case DeviceKind::MouseReceiver: return WithCodeHandler<CVarnokMouseDevice>(backend);
    case DeviceKind::Keyboard:
    case DeviceKind::KeyboardReceiver:
        return WithCodeHandler<CVarnokKeyboardDevice>(backend);
    // The pad's reader acts on no device code; the headset has no reader.
    case DeviceKind::MousePad: return DeviceModel{std::make_unique<CVarnokMousePadDevice>(backend), {}};
    case DeviceKind::Headset: return DeviceModel{std::make_unique<CVarnokHS6533Device>(backend), {}};
    // Kinds such as None give a null device and an empty handler.
    default: return {};
    }
}
