/*
 * Registers the main window's sub-layouts with the skin factory, then the profile bar control.
 */
#include "shell/ShellControls.h"

#include "editors/DeviceProfileUI.h"
#include "ui/MainWindowSubLayouts.h"
#include "ui/SkinContext.h"

void RegisterShellControls()
{
    RegisterMainWindowSubLayouts(SkinContext::Instance().Factory());
    CDeviceProfileUI::Register();
}
