#pragma once

class ControlFactory;

// The program's own controls by every class name the layouts use for them
// ("DeviceKeyButton" and "CDeviceKeyButtonUI" alike).
void RegisterProgramControls(ControlFactory& factory);
