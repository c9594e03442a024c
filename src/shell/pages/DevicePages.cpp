/*
 * Keeps one DevicePageView per device index and tells the views what the main window decides for
 * all of them. Add has DevicePageBuilder make a view, registers the view as an observer of its
 * DeviceSession, wires in the macro lock and the built handler, and defers the page's widgets
 * through BindLater; the map then owns the view. The broadcasts pick their views by kind or
 * family: headsets get no light control or window activity, and only mouse and keyboard families
 * get the tray flag.
 */
#include "shell/pages/DevicePages.h"

#include "devices/discovery/DeviceSession.h"
#include "devices/models/VarnokUSBDevice.h"
#include "shell/SelectorBar.h"
#include "shell/pages/DevicePageBuilder.h"
#include "shell/pages/DevicePageView.h"
#include "ui/ControlFinder.h"

#include <QPointer>
#include <QStackedWidget>

#include <vector>


// The pages' owner tells them to forget their views before either goes.
DevicePages::~DevicePages() = default;

void DevicePages::Add(SelectorBar& bar, int deviceIndex, DeviceSession& page, int lightControl)
{
    // When Build gives no view, nothing is registered and any earlier entry for deviceIndex stays.
    auto view = DevicePageBuilder::Build(bar, deviceIndex, page, m_window);
    if (!view)
        return;
    // The session holds the raw pointer, while the map entry below owns the view.
    page.AddObserver(view.get());
    // A macro recording locks the device bar with its arrows.
    const std::vector<QPointer<QWidget>> barControls = {bar.Bar(),
                                                         FindControlAs<QWidget>(m_window, u"device_select_prev"),
                                                         FindControlAs<QWidget>(m_window, u"device_select_next")};
    // The controls are held by QPointer, so one deleted later is skipped; locking disables every
    // control still alive, unlocking enables it again.
    view->SetWindowLock([barControls](bool locked) {
        for (const QPointer<QWidget>& control : barControls)
            if (control)
                control->setEnabled(!locked);
    });
    // The handler captures this, so it reaches whatever handler DevicePages has when a page is
    // built, even one set after Add.
    view->SetBuiltHandler([this](DevicePageView& built) {
        if (m_builtHandler)
            m_builtHandler(built);
    });
    // The maker captures only the index; it runs when the page is first on view or EnsureBuilt
    // needs it.
    view->BindLater([deviceIndex](QWidget* host, SkinParts* later) {
        return DevicePageBuilder::MakePage(deviceIndex, host, later);
    });
    // Headset views keep the light control flag they start with.
    if (view->Kind() != DeviceKind::Headset)
        view->SetLightControl(lightControl);
    // A second Add for the same index replaces the earlier view and destroys it.
    m_views[deviceIndex] = std::move(view);
}

DevicePageView* DevicePages::View(int deviceIndex) const
{
    const auto it = m_views.find(deviceIndex);
    return it == m_views.end() ? nullptr : it->second.get();
}

void DevicePages::SetLightControl(int flag)
{
    for (auto& [index, view] : m_views)
        if (view->Kind() != DeviceKind::Headset)
            view->SetLightControl(flag);
}

void DevicePages::SetWindowActive(int flag)
{
    for (auto& [index, view] : m_views)
        if (view->Kind() != DeviceKind::Headset)
            view->SetWindowActive(flag);
}

void DevicePages::SetTrayFlag(int flag)
{
    for (auto& [index, view] : m_views)
        if (view->Family() == ProductFamily::Mouse || view->Family() == ProductFamily::Keyboard)
            view->SetTrayFlag(flag);
}

void DevicePages::RebuildKeyInfo()
{
    for (auto& [index, view] : m_views)
        view->RebuildKeyInfo();
}

void DevicePages::ReleasePreviewHolds()
{
    for (auto& [index, view] : m_views)
        view->Device().Tell([](CVarnokUSBDevice& model) { model.ChannelA().SetPreviewHold(false); });
}
