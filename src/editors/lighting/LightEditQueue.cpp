/*
 * Serializes lighting work on a device page. One item runs on the page's worker at a time, and the
 * next one starts from the previous one's completion. Consecutive edits merge into one item,
 * applied together to a single read of the user light record. The shared alive flag keeps a
 * completion that arrives after destruction from touching the queue.
 */
#include "editors/lighting/LightEditQueue.h"

#include "devices/models/VarnokUSBDevice.h"

LightEditQueue::LightEditQueue(DevicePage& page) : m_page(page), m_alive(std::make_shared<bool>(true)) {}

LightEditQueue::~LightEditQueue() { *m_alive = false; }

void LightEditQueue::Edit(Change change, std::function<void()> done)
{
    // Joins the changes waiting last, when nothing else waits behind them.
    if (m_waiting.empty() || m_waiting.back().changes.empty())
        m_waiting.push_back(Item{});
    Item& item = m_waiting.back();
    item.changes.push_back(std::move(change));
    if (done)
        item.done.push_back(std::move(done));
    Next();
}

void LightEditQueue::Run(DevicePage::Operation op, std::function<void()> done)
{
    Item item;
    item.op = std::move(op);
    if (done)
        item.done.push_back(std::move(done));
    m_waiting.push_back(std::move(item));
    Next();
}

void LightEditQueue::Next()
{
    // Only one item is in flight at a time.
    if (m_running || m_waiting.empty())
        return;
    Item item = std::move(m_waiting.front());
    m_waiting.pop_front();
    m_running = true;
    DevicePage::Operation op = std::move(item.op);
    if (!item.changes.empty())
        op = [changes = std::move(item.changes)](CVarnokUSBDevice& model) {
            LightInfoRecord record = model.UserLightInfo();
            for (const auto& change : changes)
                change(record);
            model.ApplyLightingEdit(record);
        };
    // The alive flag is captured by value, so it outlives the queue.
    m_page.Run(std::move(op), [this, alive = m_alive, done = std::move(item.done)] {
        if (!*alive)
            return;
        // Cleared before the callbacks, so work they queue can start at once.
        m_running = false;
        for (const auto& fn : done)
            fn();
        Next();
        if (Idle() && m_idle)
            m_idle();
    });
}
