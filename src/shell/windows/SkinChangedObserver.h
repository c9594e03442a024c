#pragma once

#include "shell/windows/SkinChangedParam.h"

#include <vector>

// Receives the background changes broadcast by the observer; a receiver
// leaves the observer when it is destroyed.
class SkinChangedReceiver {
public:
    virtual ~SkinChangedReceiver();
    virtual void Receive(const SkinChangedParam& change) = 0;
};

// The process-wide observer of background changes (UI thread only).
class SkinChangedObserver {
public:
    static SkinChangedObserver& Instance();

    void AddReceiver(SkinChangedReceiver* receiver);
    void RemoveReceiver(SkinChangedReceiver* receiver);
    // Hands change to every receiver, in the order they were added.
    void Broadcast(const SkinChangedParam& change);

private:
    SkinChangedObserver() = default;

    std::vector<SkinChangedReceiver*> m_receivers;
};
