/*
 * Copies the source page's effect to the other connected pages. Run reads the source's user light
 * record and maps its selected effect to a common effect; with none it does nothing. Otherwise it
 * gives the sync thread the shared state and holds each target page's lighting with a record
 * update using that kind's own effect number. Each completion wakes the sync thread, and the last
 * one shows on the source editor how many products took the effect. SetAllowed passes the flag to
 * every lighting editor and, when it is false, releases the preview holds.
 */
#include "shell/SameModeAction.h"

#include "devices/discovery/DeviceSession.h"
#include "devices/lighting/CommonEffect.h"
#include "profiles/LightRecords.h"
#include "devices/lighting/SyncLightThread.h"
#include "devices/models/VarnokUSBDevice.h"
#include "editors/lighting/LightEffectsEditor.h"
#include "shell/pages/DevicePageView.h"
#include "ui/SkinContext.h"

#include <QPointer>

#include <memory>
#include <utility>
#include <vector>

SameModeAction::SameModeAction(SyncLightThread& sync, Pages pagesInOrder)
    : m_sync(sync), m_pages(std::move(pagesInOrder))
{
}

void SameModeAction::Run(DevicePageView& source)
{
    DeviceSession& page = source.Device();
    // The empty job only waits for the queued work. Its completion finds the view again through
    // m_pages by the device it shows and reruns Run once the lighting is idle.
    if (!page.Lighting().Idle()) {
        // The source's own changes first: its state then has them.
        page.Lighting().Run([](CVarnokUSBDevice&) {}, [this, source = &page] {
            for (DevicePageView* view : m_pages())
                if (view && &view->Device() == source)
                    Run(*view);
        });
        return;
    }
    const LightInfoRecord record = page.State().userLight;
    const std::optional<CommonEffect> common = CommonEffects::Of(source.Kind(), record.selectItem);
    if (!common)
        return;
    m_sync.SetState(SyncState{*common, record.light, record.speed, record.fx, record.multiColor, record.red,
                              record.green, record.blue});
    std::vector<std::pair<DevicePageView*, uint8_t>> targets;
    for (DevicePageView* view : m_pages()) {
        // A product whose lighting another program drives is left to it.
        if (!view || !view->Device().State().connected || view->LightControl() == 0)
            continue;
        if (const std::optional<uint8_t> effect = CommonEffects::EffectFor(view->Kind(), *common))
            targets.emplace_back(view, *effect);
    }
    // Once every product has it, the source page says how many took it.
    auto left = std::make_shared<size_t>(targets.size());
    const int count = static_cast<int>(targets.size());
    // Held through a QPointer so the result is not shown on an editor that was deleted before the
    // last completion.
    QPointer<LightEffectsEditor> sourceEditor = source.EditorOf<LightEffectsEditor>();
    for (const auto& [view, effect] : targets)
        view->Device().Lighting().Hold(
            [record, effect = effect](LightInfoRecord& target) {
                target.selectItem = effect;
                CopyEffectValues(record, target);
            },
            [this, left, count, sourceEditor] {
                m_sync.Wake();
                if (--*left == 0 && sourceEditor)
                    sourceEditor->ShowResult(SkinContext::Instance().Text(QStringLiteral("light_same_mode_done_text"))
                                                 .replace(QStringLiteral("%d"), QString::number(count)));
            });
}

void SameModeAction::SetAllowed(bool allowed)
{
    m_allowed = allowed;
    for (DevicePageView* view : m_pages()) {
        if (!view)
            continue;
        if (auto* editor = view->EditorOf<LightEffectsEditor>())
            editor->SetSameModeAllowed(allowed);
        // Releases every page's channel A preview hold.
        if (!allowed)
            view->Device().Tell([](CVarnokUSBDevice& model) { model.ChannelA().SetPreviewHold(false); });
    }
}
