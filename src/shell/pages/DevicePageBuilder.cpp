#include "shell/pages/DevicePageBuilder.h"

#include "controls/DeviceOptionUI.h"
#include "controls/MpDevicePowerUI.h"
#include "devices/discovery/DeviceOptionTable.h"
#include "devices/discovery/DeviceSession.h"
#include "devices/discovery/DevicePageTable.h"
#include "devices/models/VarnokUSBDevice.h"
#include "shell/SelectorBar.h"
#include "shell/pages/DevicePageView.h"
#include "ui/ResourceText.h"
#include "ui/SkinContext.h"

#include <QStackedWidget>

namespace DevicePageBuilder {

std::unique_ptr<DevicePageView> Build(SelectorBar& bar, int deviceIndex, DeviceSession& page, QWidget* window)
{
    if (deviceIndex < 0 || static_cast<size_t>(deviceIndex) >= DeviceOptionTable::kRowCount)
        return nullptr;
    const DeviceOption& row = DeviceOptionTable::Row(static_cast<size_t>(deviceIndex));
    const DevicePageRow& pageRow = DevicePageTable::Row(static_cast<size_t>(deviceIndex));
    SkinContext& skin = SkinContext::Instance();
    QWidget* power = skin.LoadLayout(QStringLiteral("XML/CustomControlXML/MpDevicePower.xml"), bar.PowerSwitch());
    QWidget* item = skin.LoadLayout(QString::fromStdString(row.selectorLayout), bar.Bar());
    QWidget* pageWidget = skin.LoadLayout(QString::fromStdString(pageRow.pageLayout), bar.PageSwitch());
    auto* option = qobject_cast<CDeviceOptionUI*>(item);
    if (!power || !option || !pageWidget || !bar.PowerSwitch() || !bar.PageSwitch()) {
        delete power;
        delete item;
        delete pageWidget;
        return nullptr;
    }
    const int powerIndex = bar.PowerSwitch()->addWidget(power);
    const int pageIndex = bar.PageSwitch()->addWidget(pageWidget);
    if (auto* indicator = qobject_cast<CMpDevicePowerUI*>(power))
        indicator->SetKind(row.kind, row.role);
    SelectorBar::Item record;
    record.deviceIndex = deviceIndex;
    record.kind = row.kind;
    record.variant = row.role;
    record.widget = option;
    record.pageIndex = pageIndex;
    record.powerIndex = page.Model().HasPowerIndicator() ? powerIndex : -1;
    bar.AddItem(record, QString::fromStdString(row.modelFolder));
    option->SetPage(pageWidget);

    auto view = DevicePageView::Make(page, pageWidget, power, window);
    view->SetSelectorItem(option);
    ResourceText::Retranslate(item, skin.Texts());
    ResourceText::Retranslate(pageWidget, skin.Texts());
    return view;
}

} // namespace DevicePageBuilder
