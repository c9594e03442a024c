/*
 * Registers each of the program's own control classes with the control factory, under every class
 * name the layout files use, after installing the accessible controls. RegisterAs adds one factory
 * entry per name, and each entry's creator constructs the class with the parent it is given. One
 * class thus has two or three names, all of which produce the same type.
 */
#include "controls/ProgramControls.h"

#include "controls/AccessibleControls.h"
#include "controls/AudioRecordUI.h"
#include "controls/ChartViewUI.h"
#include "controls/CircleProgressUI.h"
#include "controls/CloudShareListItemUI.h"
#include "controls/ColorPaletteUI.h"
#include "controls/ComboEditContainerElementUI.h"
#include "controls/DeviceKeyButtonUI.h"
#include "controls/DeviceOptionUI.h"
#include "controls/HandImgButtonUI.h"
#include "controls/HandImgSelectButtonUI.h"
#include "controls/MpDevicePowerUI.h"
#include "controls/RedioMacroButtonUI.h"
#include "controls/SelectPanelUI.h"
#include "controls/UpdateInfoListItemUI.h"
#include "controls/WndUI.h"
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
    // Done on every registration, before the control classes are added.
    AccessibleControls::Install();
    RegisterAs<CCircleProgressUI>(factory, {"CircleProgress", "CCircleProgressUI"});
    RegisterAs<CSelectPanelUI>(factory, {"SelectPanel", "CSelectPanelUI"});
    RegisterAs<CDeviceKeyButtonUI>(factory, {"DeviceKeyButton", "CDeviceKeyButtonUI"});
    RegisterAs<CHandImgButtonUI>(factory, {"HandImgButton", "CHandImgButtonUI"});
    RegisterAs<CAudioRecordUI>(factory, {"AudioRecord", "CAudioRecordUI"});
    RegisterAs<CHandImgSelectButtonUI>(factory, {"HandImgSelectButton", "CHandImgSelectButtonUI"});
    RegisterAs<CRedioMacroButtonUI>(factory, {"RedioMacroButton", "CRedioMacroButtonUI"});
    RegisterAs<CComboEditContainerElementUI>(factory, {"ComboEditContainerElement", "CComboEditContainerElementUI"});
    RegisterAs<CWndUI>(factory, {"Wnd", "CWndUI"});
    RegisterAs<CChartViewUI>(factory, {"ChartView", "CChartViewUI"});
    // Three names here, one of them without the leading C.
    RegisterAs<CCloudShareListItemUI>(factory, {"CloudShareListItem", "CloudShareListItemUI", "CCloudShareListItemUI"});
    RegisterAs<CMpDevicePowerUI>(factory, {"MpDevicePower", "CMpDevicePowerUI"});
    RegisterAs<CDeviceOptionUI>(factory, {"DeviceOption", "CDeviceOptionUI"});
    RegisterAs<CColorPaletteUI>(factory, {"ColorPalette", "CColorPaletteUI"});
    // Three names as well, one of them without the leading C.
    RegisterAs<CUpdateInfoListItemUI>(factory, {"UpdateInfoListItem", "UpdateInfoListItemUI", "CUpdateInfoListItemUI"});
}
