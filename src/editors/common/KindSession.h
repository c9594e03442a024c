#pragma once

#include "devices/discovery/DeviceSession.h"
#include "devices/models/PageState.h"

#include <functional>
#include <memory>
#include <utility>

// A product's session whose model is known to be of class Model: the page
// checked it once when it made the editor's context. Work runs with the model
// typed, and a published profile reads as the kind's profile class
// (Model::ProfileClass, which the model's NewProfileData makes).
template <class Model>
class KindSession {
public:
    KindSession(DeviceSession& session, Model& model) : m_session(&session), m_model(&model) {}

    DeviceSession& Session() const { return *m_session; }

    // op as an operation of the untyped session, for any runner of them (the
    // session, its lighting session).
    std::function<void(CVarnokUSBDevice&)> Operation(std::function<void(Model&)> op) const
    {
        return [op = std::move(op), model = m_model](CVarnokUSBDevice&) { op(*model); };
    }
    // As DeviceSession::Run, with the model typed (op runs on the worker).
    void Run(std::function<void(Model&)> op, std::function<void()> done = {}) const
    {
        m_session->Run(Operation(std::move(op)), std::move(done));
    }
    // As DeviceSession::RunFor.
    template <class Result>
    void RunFor(std::function<Result(Model&)> op, std::function<void(Result)> done) const
    {
        m_session->RunFor<Result>([op = std::move(op), model = m_model](CVarnokUSBDevice&) { return op(*model); },
                                  std::move(done));
    }
    // As DeviceSession::Tell.
    void Tell(std::function<void(Model&)> op) const { m_session->Tell(Operation(std::move(op))); }

    // The profile of a published state as the kind's class; null without one.
    template <class M = Model>
    static typename M::ProfileClass* ProfileOf(const PageState& state)
    {
        return static_cast<typename M::ProfileClass*>(state.profile.get());
    }

private:
    DeviceSession* m_session;
    Model* m_model;  // touched only inside operations, on the worker
};
