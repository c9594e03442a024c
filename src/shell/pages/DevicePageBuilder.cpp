/*
 * Builds a device's widgets from skin layouts in two stages. Build loads the power indicator and
 * selector item layouts for an option-table row and puts them in the bar's stacks. It adds an
 * empty host page with a zero-margin layout and records all of these as a selector item. It then
 * returns the view that binds them. MakePage later fills that host from the page-table row's
 * layout. It builds the whole layout at once, or leaves the layout's sub-layouts in later to be
 * built one at a time.
 */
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
#include <QVBoxLayout>

namespace DevicePageBuilder {

std::unique_ptr<DevicePageView> Build(SelectorBar& bar, int deviceIndex, DeviceSession& page, QWidget* window)
{
    // An index outside the option table is rejected before any widget is made.
    if (deviceIndex < 0 || static_cast<size_t>(deviceIndex) >= DeviceOptionTable::kRowCount)
        return nullptr;
    const DeviceOption& row = DeviceOptionTable::Row(static_cast<size_t>(deviceIndex));
    SkinContext& skin = SkinContext::Instance();
    if (!bar.PowerSwitch() || !bar.PageSwitch())
        return nullptr;
    QWidget* power = skin.LoadLayout(QStringLiteral("XML/CustomControlXML/MpDevicePower.xml"), bar.PowerSwitch());
    QWidget* item = skin.LoadLayout(QString::fromStdString(row.selectorLayout), bar.Bar());
    auto* option = qobject_cast<CDeviceOptionUI*>(item);
    // If either layout failed, both are deleted, so the bar's stacks never receive half of a pair.
    if (!power || !option) {
        delete power;
        delete item;
        return nullptr;
    }
    // The page's own widgets come when it is first on view.
    auto* host = new QWidget(bar.PageSwitch());
    auto* box = new QVBoxLayout(host);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    const int powerIndex = bar.PowerSwitch()->addWidget(power);
    const int pageIndex = bar.PageSwitch()->addWidget(host);
    if (auto* indicator = qobject_cast<CMpDevicePowerUI*>(power))
        indicator->SetKind(row.kind, row.role);
    SelectorBar::Item record;
    record.deviceIndex = deviceIndex;
    record.kind = row.kind;
    record.variant = row.role;
    record.widget = option;
    record.pageIndex = pageIndex;
    // A model without a power indicator records -1 instead of the stack index, even though the
    // indicator was still added to the power stack.
    record.powerIndex = page.Model().HasPowerIndicator() ? powerIndex : -1;
    bar.AddItem(record, QString::fromStdString(row.modelFolder));
    option->SetPage(host);
    ResourceText::Retranslate(item, skin.Texts());

    auto view = DevicePageView::Make(page, host, power, window);
    view->SetSelectorItem(option);
    return view;
}

QWidget* MakePage(int deviceIndex, QWidget* host, SkinParts* later)
{
    if (!host || deviceIndex < 0 || static_cast<size_t>(deviceIndex) >= DevicePageTable::kRowCount)
        return nullptr;
    SkinContext& skin = SkinContext::Instance();
    const DevicePageRow& pageRow = DevicePageTable::Row(static_cast<size_t>(deviceIndex));
    const QString layout = QString::fromStdString(pageRow.pageLayout);
    // With later, the sub-layouts are left as parts in later and are not built yet; without it,
    // the whole layout is built now.
    QWidget* content = later ? skin.LoadLayoutInParts(layout, host, *later) : skin.LoadLayout(layout, host);
    if (!content)
        return nullptr;
    // The host made by Build has a vertical layout, so the content is laid out in it; a host
    // without a layout only parents the content.
    if (host->layout())
        host->layout()->addWidget(content);
    ResourceText::Retranslate(content, skin.Texts());
    content->show();
    return content;
}

} // namespace DevicePageBuilder
