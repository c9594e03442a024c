#include "shell/GameEffects.h"

#include "devices/discovery/DevicePage.h"
#include "editors/lighting/LightEditQueue.h"
#include "platform/DebugLog.h"
#include "shell/pages/DevicePageView.h"

GameEffects::GameEffects(CurrentPage currentPage, QObject* parent, int restoreMs)
    : QObject(parent), m_currentPage(std::move(currentPage))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(restoreMs);
    connect(&m_timer, &QTimer::timeout, this, &GameEffects::Restore);
}

GameEffects::~GameEffects() = default;

LightEditQueue& GameEffects::QueueOf(DevicePageView& view)
{
    std::unique_ptr<LightEditQueue>& queue = m_queues[&view];
    if (!queue)
        queue = std::make_unique<LightEditQueue>(view.Device());
    return *queue;
}

void GameEffects::Event(const BusRequests::GameEvent& event)
{
    if (!m_running)
        return;
    DevicePageView* page = m_currentPage ? m_currentPage() : nullptr;
    if (page && event.applies && event.effect < page->Device().State().lightNames.size()) {
        // Only the first event of a game effect remembers what was in use.
        const bool remember = event.remember && m_changed.count(page) == 0;
        const uint8_t effect = event.effect;
        QueueOf(*page).Edit([remember, effect](LightInfoRecord& r) {
            if (remember)
                r.oldLedMode = r.selectItem == 0 || r.selectItem > 20 ? 1 : r.selectItem;
            r.selectItem = effect;
        });
        m_changed.insert(page);
    }
    m_timer.start();
}

void GameEffects::Restore()
{
    DebugOutput("game effect: restore");
    std::set<DevicePageView*> pages = std::exchange(m_changed, {});
    if (pages.empty())
        if (DevicePageView* page = m_currentPage ? m_currentPage() : nullptr)
            pages.insert(page);
    for (DevicePageView* page : pages)
        QueueOf(*page).Edit([](LightInfoRecord& r) { r.selectItem = r.oldLedMode; });
}
