/*
 * Supplies the mouse pad's lighting preview; connection, profile block and lighting handling come
 * from CVarnokPadStyleDevice.
 */
#include "devices/models/VarnokMousePadDevice.h"

#include "devices/lighting/PadLightingPreview.h"

CVarnokMousePadDevice::CVarnokMousePadDevice(HidBackend& backend)
    : CVarnokPadStyleDevice(backend, DeviceKind::MousePad, "MousePad")
{
    // The preview is built once the base has set the model folder.
    RebuildPreview();
}

CVarnokMousePadDevice::~CVarnokMousePadDevice() { StopPreviewThread(); }

std::unique_ptr<LightingPreview> CVarnokMousePadDevice::MakePreview(LedColourList& leds, LightingPreview::Clock clock)
{
    return std::make_unique<PadLightingPreview>(leds, std::move(clock));
}
