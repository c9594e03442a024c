#pragma once

class ControlFactory;

// The class names the main window's layouts use for a whole sub-layout
// ("DeviceProfileUI" -> "XML\CustomControlXML\DeviceProfile.xml", and the
// seven editors').
void RegisterMainWindowSubLayouts(ControlFactory& factory);
