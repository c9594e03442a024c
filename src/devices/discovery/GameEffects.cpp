/*
 * Shows the lighting effects games ask for on the current page and restores them with a
 * single-shot timer. Event checks that effects are running, asks the callback for the page, and
 * shows the effect as a passing effect if Allows accepts it; the page is recorded for the restore.
 * Restore ends the passing effect on every recorded page.
 */
#include "devices/discovery/GameEffects.h"

#include "devices/discovery/DeviceSession.h"
#include "devices/lighting/KeyboardLightingPreview.h"
#include "devices/models/VarnokUSBDevice.h"
#include "platform/DebugLog.h"

GameEffects::GameEffects(CurrentPage currentPage, QObject* parent, int restoreMs)
    : QObject(parent), m_currentPage(std::move(currentPage))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(restoreMs);
    connect(&m_timer, &QTimer::timeout, this, &GameEffects::Restore);
}

GameEffects::~GameEffects() = default;

bool GameEffects::Allows(DeviceSession& page, uint8_t effect)
{
    const PageState& state = page.State();
    // The effect must be an index into the page's own effect list, so an effect of 3 against two
    // names is refused.
    if (!state.connected || effect >= state.lightNames.size())
        return false;
    const DeviceKind kind = page.Model().Kind();
    // Receivers count as their product kind here.
    const bool keyboard = kind == DeviceKind::Keyboard || kind == DeviceKind::KeyboardReceiver;
    return !(keyboard && effect == KeyboardLightingPreview::kAudioEffect);
}

void GameEffects::Event(const BusRequests::GameEvent& event)
{
    if (!m_running)
        return;
    DeviceSession* page = m_currentPage ? m_currentPage() : nullptr;
    if (page && event.applies && Allows(*page, event.effect)) {
        m_shown.insert(page);
        page->Lighting().ShowPassing(event.effect);
    }
    // The timer restarts on every event while running, even one that showed nothing, so the
    // restore always comes 5 s after the last event.
    m_timer.start();
}

void GameEffects::Restore()
{
    DebugOutput("game effect: restore");
    // Queued after the product's last game write.
    for (DeviceSession* page : std::exchange(m_shown, {}))
        page->Lighting().EndPassing();
}
