/*
 * Gathers lighting changes into batches and writes each batch to the model once. Submit adds a
 * change to the open batch, and only the change that opens a batch posts a Write and a Finished
 * for it. Write closes the batch, applies every change to the model's current target, and writes
 * only if something changed. Finished runs the batch's done callbacks and calls the idle callback
 * once nothing is outstanding. RunOwn and Seal close the open batch, so changes made after them
 * start a new batch posted behind.
 */
#include "devices/discovery/LightingSession.h"

#include "devices/models/VarnokUSBDevice.h"

LightingSession::LightingSession(Poster post) : m_post(std::move(post)) {}

void LightingSession::Submit(LightingSession::Change change, std::function<void()> done)
{
    std::shared_ptr<Batch> posted;
    {
        std::lock_guard lock(m_lock);
        // Example: three changes submitted before the poster runs Write share one batch, giving
        // one write and three done callbacks.
        if (!m_open) {
            m_open = std::make_shared<Batch>();
            posted = m_open;
            ++m_outstanding;
        }
        m_open->changes.push_back(std::move(change));
        if (done)
            m_open->done.push_back(std::move(done));
    }
    if (posted)
        m_post([this, posted](CVarnokUSBDevice& model) { Write(model, posted); },
               [this, posted] { Finished(posted); }, true);
}

void LightingSession::Write(CVarnokUSBDevice& model, const std::shared_ptr<Batch>& batch)
{
    std::vector<LightingSession::Change> changes;
    {
        // Changes from now on wait for the next write.
        std::lock_guard lock(m_lock);
        // The batch is reset only if it is still the open one, because RunOwn or Seal may already
        // have closed it.
        if (m_open == batch)
            m_open.reset();
        changes = std::move(batch->changes);
    }
    LightingTarget target = model.LightingNow();
    for (const auto& change : changes)
        change(target);
    // A batch whose changes touched nothing causes no device write, for example EndPassing when no
    // effect is passing.
    if (!target.changed)
        return;
    model.WriteLighting(target);
    ++m_writes;
}

void LightingSession::Finished(const std::shared_ptr<Batch>& batch)
{
    std::vector<std::function<void()>> done;
    {
        std::lock_guard lock(m_lock);
        done = std::move(batch->done);
    }
    for (const auto& fn : done)
        fn();
    // The idle callback fires only when every posted batch and own operation has finished.
    if (--m_outstanding == 0 && m_idle)
        m_idle();
}

void LightingSession::Edit(RecordChange change, std::function<void()> done)
{
    SubmitUserChange(std::move(change), false, std::move(done));
}

void LightingSession::Hold(RecordChange change, std::function<void()> done)
{
    SubmitUserChange(std::move(change), true, std::move(done));
}

void LightingSession::SubmitUserChange(RecordChange change, bool held, std::function<void()> done)
{
    Submit(
        [change = std::move(change), held](LightingTarget& target) {
            // A user edit also ends any passing game effect. It marks the edit as one to keep, and
            // Hold additionally sets the held flag.
            change(target.user);
            target.passing.reset();
            target.held = held;
            target.userChanged = target.changed = true;
            target.unsaved = false;
        },
        std::move(done));
}

void LightingSession::Show(RecordChange change, bool save, std::function<void()> done)
{
    Submit(
        [change = std::move(change), save](LightingTarget& target) {
            // An edit earlier in the run is saved all the same.
            target.unsaved = !save && (!target.userChanged || target.unsaved);
            change(target.user);
            target.passing.reset();
            target.held = false;
            target.userChanged = target.changed = true;
        },
        std::move(done));
}

void LightingSession::ShowPassing(uint8_t effect, std::function<void()> done)
{
    Submit(
        [effect](LightingTarget& target) {
            // Only the passing effect is set; the user record stays as it is, so EndPassing brings
            // it back.
            target.passing = effect;
            target.held = false;
            target.changed = true;
        },
        std::move(done));
}

void LightingSession::EndPassing(std::function<void()> done)
{
    Submit(
        [](LightingTarget& target) {
            // Without a passing effect, nothing is marked changed, so no write follows.
            if (!target.passing)
                return;
            target.passing.reset();
            target.held = false;
            target.changed = true;
        },
        std::move(done));
}

void LightingSession::Run(Operation op, std::function<void()> done)
{
    RunOwn(std::move(op), std::move(done), true);
}

void LightingSession::Paint(Operation op, std::function<void()> done)
{
    RunOwn(std::move(op), std::move(done), false);
}

void LightingSession::RunOwn(Operation op, std::function<void()> done, bool tellPage)
{
    auto batch = std::make_shared<Batch>();
    if (done)
        batch->done.push_back(std::move(done));
    {
        std::lock_guard lock(m_lock);
        // Closing the open batch makes any later change post a new write queued after op.
        m_open.reset();
        ++m_outstanding;
    }
    // The operation is posted directly. Its batch carries only done, so Finished still counts it
    // as outstanding.
    m_post(std::move(op), [this, batch] { Finished(batch); }, tellPage);
}

void LightingSession::Seal()
{
    std::lock_guard lock(m_lock);
    // After Seal, the next change opens a new batch and posts its own write.
    m_open.reset();
}
