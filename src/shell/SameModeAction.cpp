#include "shell/SameModeAction.h"

#include "devices/discovery/DevicePage.h"
#include "devices/lighting/CommonEffect.h"
#include "devices/lighting/SyncLightThread.h"
#include "devices/models/VarnokUSBDevice.h"
#include "editors/lighting/LightControlUI.h"
#include "shell/pages/DevicePageView.h"

#include <QPointer>

SameModeAction::SameModeAction(SyncLightThread& sync, Pages pagesInOrder)
    : m_sync(sync), m_pages(std::move(pagesInOrder))
{
}

void SameModeAction::Run(DevicePageView& source)
{
    const DeviceKind kind = source.Kind();
    source.Device().RunFor<LightInfoRecord>(
        [](CVarnokUSBDevice& model) { return model.UserLightInfo(); },
        [this, kind](LightInfoRecord record) {
            const std::optional<CommonEffect> common = CommonEffects::Of(kind, record.selectItem);
            if (!common)
                return;
            m_sync.SetState(SyncState{*common, record.light, record.speed, record.fx, record.multiColor, record.red,
                                      record.green, record.blue});
            for (DevicePageView* view : m_pages()) {
                if (!view || !view->Device().State().connected)
                    continue;
                const std::optional<uint8_t> effect = CommonEffects::EffectFor(view->Kind(), *common);
                if (!effect)
                    continue;
                view->Device().Run(
                    [source = record, effect = *effect](CVarnokUSBDevice& model) {
                        LightInfoRecord target = model.UserLightInfo();
                        target.selectItem = effect;
                        target.light = source.light;
                        target.speed = source.speed;
                        target.fx = source.fx;
                        target.multiColor = source.multiColor;
                        target.red = source.red;
                        target.green = source.green;
                        target.blue = source.blue;
                        model.ApplyHeldLighting(target);
                    },
                    [this] { m_sync.Wake(); });
            }
        });
}

void SameModeAction::SetAllowed(bool allowed)
{
    m_allowed = allowed;
    for (DevicePageView* view : m_pages()) {
        if (!view)
            continue;
        if (auto* editor = view->EditorOf<CLightControlUI>())
            editor->SetSameModeAllowed(allowed);
        if (!allowed)
            view->Device().Tell([](CVarnokUSBDevice& model) { model.ChannelA().SetPreviewHold(false); });
    }
}
