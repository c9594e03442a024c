#pragma once

#include "devices/discovery/DevicePage.h"
#include "profiles/LightRecords.h"

#include <QObject>
#include <QPointer>

#include <deque>
#include <functional>
#include <memory>

// The lighting edits of one product, queued on its worker one at a time. A
// change of the LightInfo (a slider, a field, a palette drag) is applied to
// the record the model holds when it runs, and the record then goes through
// the model's edit (store, save, load, send). Changes that arrive while one
// runs are applied together in the next run, in their order, so a burst of
// them (a palette drag, a flood of requests) costs one write, and none is lost.
// Other operations keep their place in the order.
class LightEditQueue {
public:
    using Change = std::function<void(LightInfoRecord& record)>;

    explicit LightEditQueue(DevicePage& page);
    ~LightEditQueue();
    LightEditQueue(const LightEditQueue&) = delete;
    LightEditQueue& operator=(const LightEditQueue&) = delete;

    // A change of the LightInfo; done (UI thread) once it was written.
    void Edit(Change change, std::function<void()> done = {});
    // An operation of its own, after what was queued before.
    void Run(DevicePage::Operation op, std::function<void()> done = {});
    // Whether all work queued here has finished.
    bool Idle() const { return !m_running && m_waiting.empty(); }
    // Called (UI thread) each time the last queued work has finished.
    void SetIdleHandler(std::function<void()> handler) { m_idle = std::move(handler); }

private:
    struct Item {
        std::vector<Change> changes;  // empty: op
        DevicePage::Operation op;
        std::vector<std::function<void()>> done;
    };
    void Next();

    DevicePage& m_page;
    std::deque<Item> m_waiting;
    bool m_running = false;
    std::function<void()> m_idle;
    std::shared_ptr<bool> m_alive;
};
