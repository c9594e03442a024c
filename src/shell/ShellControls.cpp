#include "shell/ShellControls.h"

#include "controls/ProgramControls.h"
#include "editors/DeviceProfileUI.h"
#include "ui/MainWindowSubLayouts.h"
#include "ui/SkinContext.h"

void RegisterShellControls()
{
    RegisterProgramControls(SkinContext::Instance().Factory());
    RegisterMainWindowSubLayouts(SkinContext::Instance().Factory());
    CDeviceProfileUI::Register();
}
