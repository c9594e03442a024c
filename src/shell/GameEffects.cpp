/*
 * Shows the effect a game asks for on the page on view, then ends it a fixed time after the last
 * event. Event stores the newest effect per page in m_shown and calls Send unless a write for that
 * page is already in flight. Send's completion callback sends again if a newer effect arrived
 * meanwhile, so a burst of events leaves at most one write in flight per page. The single-shot
 * timer, restarted by each event while running, calls Restore, which empties m_shown and ends the
 * passing effect on every page it held.
 */
#include "shell/GameEffects.h"

#include "devices/discovery/DevicePage.h"
#include "devices/models/VarnokUSBDevice.h"
#include "editors/lighting/EffectLayout.h"
#include "platform/DebugLog.h"
#include "shell/pages/DevicePageView.h"

#include <QPointer>

GameEffects::GameEffects(CurrentPage currentPage, QObject* parent, int restoreMs)
    : QObject(parent), m_currentPage(std::move(currentPage))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(restoreMs);
    connect(&m_timer, &QTimer::timeout, this, &GameEffects::Restore);
}

GameEffects::~GameEffects() = default;

bool GameEffects::Allows(DevicePageView& page, uint8_t effect)
{
    const PageState& state = page.Device().State();
    // The effect indexes the device's light list, so a disconnected device or an effect at or past
    // the list's size is refused.
    if (!state.connected || effect >= state.lightNames.size())
        return false;
    const bool keyboard = page.Kind() == DeviceKind::Keyboard || page.Kind() == DeviceKind::KeyboardReceiver;
    // On keyboards, effects whose layout entry is shown as audio are refused.
    return !(keyboard && EffectLayout::Of(EffectLayout::kKeyboard, effect).audioShown);
}

void GameEffects::Event(const BusRequests::GameEvent& event)
{
    if (!m_running)
        return;
    DevicePageView* page = m_currentPage ? m_currentPage() : nullptr;
    if (page && event.applies && Allows(*page, event.effect)) {
        Shown& shown = m_shown[page];
        shown.effect = event.effect;
        if (!shown.sending)
            Send(*page);
    }
    // The timer restarts even for a refused event, so any event while running postpones the
    // restore.
    m_timer.start();
}

void GameEffects::Send(DevicePageView& page)
{
    Shown& shown = m_shown[&page];
    shown.sending = true;
    const uint8_t effect = shown.effect;
    // The QPointer lets the completion callback return quietly if this object was destroyed before
    // the device finished the write.
    QPointer<GameEffects> self(this);
    DevicePageView* key = &page;
    page.Device().Run([effect](CVarnokUSBDevice& model) { model.ShowPassingEffect(effect); },
                      [self, key, effect] {
                          if (!self)
                              return;
                          const auto it = self->m_shown.find(key);
                          if (it == self->m_shown.end())
                              return;  // restored meanwhile
                          it->second.sending = false;
                          if (it->second.effect != effect)
                              self->Send(*key);
                      });
}

void GameEffects::Restore()
{
    DebugOutput("game effect: restore");
    // Queued after the product's last game write.
    for (const auto& [page, shown] : std::exchange(m_shown, {}))
        page->Device().Run([](CVarnokUSBDevice& model) { model.EndPassingEffect(); });
}
