#pragma once

#include "devices/models/LightingTarget.h"
#include "profiles/LightRecords.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class CVarnokUSBDevice;

// The one way a product's lighting changes: the lighting editor, the games'
// effects, the same-mode action and other programs hand their changes here.
// Changes that wait together are applied in their order to the lighting the
// model holds when they run (the newest wins) and written once: stored in the
// profile and saved, shown to the preview and sent in one profile block.
//
// Changes may come from any thread. Work is posted through the page that
// owns the session: on the product's worker, in order with the rest of its
// work, and `done` and the idle handler run on the page's own thread.
class LightingSession {
public:
    using Change = std::function<void(LightingTarget& target)>;
    using RecordChange = std::function<void(LightInfoRecord& record)>;
    using Operation = std::function<void(CVarnokUSBDevice&)>;
    // Queues op on the worker behind everything queued before (any thread);
    // done runs on the page's thread once op ran. tellPage: the page is told
    // the model's state after op (false: op changed only LED colours).
    using Poster = std::function<void(Operation op, std::function<void()> done, bool tellPage)>;

    explicit LightingSession(Poster post);
    LightingSession(const LightingSession&) = delete;
    LightingSession& operator=(const LightingSession&) = delete;

    // Any thread. A change of the lighting target.
    void Submit(Change change, std::function<void()> done = {});
    // The user's edit of the LightInfo: ends a game's effect and the hold.
    void Edit(RecordChange change, std::function<void()> done = {});
    // The same-mode action: as an edit, with the preview held.
    void Hold(RecordChange change, std::function<void()> done = {});
    // Another program's lighting: as an edit, kept in the profile file only with save.
    void Show(RecordChange change, bool save, std::function<void()> done = {});
    // A game's effect over the user's lighting (not saved).
    void ShowPassing(uint8_t effect, std::function<void()> done = {});
    // The user's lighting again after a game's effect (nothing without one).
    void EndPassing(std::function<void()> done = {});
    // Lighting work of its own (the keyboard's custom colours): after what
    // was handed here before; later changes go after it.
    void Run(Operation op, std::function<void()> done = {});
    // As Run, for work that changes only the LEDs' colours (another program's
    // stream, many times a second): the page paints them from the LED list
    // and is not told a new state for it.
    void Paint(Operation op, std::function<void()> done = {});
    // Changes from now on are written after work queued on the worker from
    // now on (the page seals before each operation of its own).
    void Seal();

    // Whether nothing handed here waits or runs (page's thread).
    bool Idle() const { return m_outstanding.load() == 0; }
    // Called on the page's thread each time the last queued work has finished.
    void SetIdleHandler(std::function<void()> handler) { m_idle = std::move(handler); }
    // The writes made so far (one per run of changes that changed anything).
    int Writes() const { return m_writes.load(); }

private:
    struct Batch {
        std::vector<LightingSession::Change> changes;
        std::vector<std::function<void()>> done;
    };
    void SubmitUserChange(RecordChange change, bool held, std::function<void()> done);
    void Finished(const std::shared_ptr<Batch>& batch);
    void Write(CVarnokUSBDevice& model, const std::shared_ptr<Batch>& batch);
    void RunOwn(Operation op, std::function<void()> done, bool tellPage);

    Poster m_post;
    std::mutex m_lock;
    std::shared_ptr<Batch> m_open;  // the batch new changes join; null: a new one
    std::atomic<int> m_outstanding{0};
    std::atomic<int> m_writes{0};
    std::function<void()> m_idle;
};
