#include "controls/ProgramControls.h"

#include "controls/DeviceKeyButtonUI.h"
#include "controls/DeviceOptionUI.h"
#include "controls/MpDevicePowerUI.h"
#include "controls/SelectPanelUI.h"
#include "ui/ControlFactory.h"

#include <initializer_list>

namespace {

template <class Control>
void RegisterAs(ControlFactory& factory, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        factory.Register(QString::fromLatin1(name), [](QWidget* parent) -> QWidget* { return new Control(parent); });
}

} // namespace

void RegisterProgramControls(ControlFactory& factory)
{
    RegisterAs<CDeviceKeyButtonUI>(factory, {"DeviceKeyButton", "CDeviceKeyButtonUI"});
    RegisterAs<CSelectPanelUI>(factory, {"SelectPanel", "CSelectPanelUI"});
    RegisterAs<CMpDevicePowerUI>(factory, {"MpDevicePower", "CMpDevicePowerUI"});
    RegisterAs<CDeviceOptionUI>(factory, {"DeviceOption", "CDeviceOptionUI"});
}
