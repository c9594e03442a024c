/*
 * Keeps one process-wide list of raw receiver pointers. Receivers remove themselves in their
 * destructor, and Broadcast delivers from a copy so receivers may leave or join during delivery.
 */
#include "shell/windows/SkinChangedObserver.h"

#include <algorithm>

SkinChangedReceiver::~SkinChangedReceiver()
{
    SkinChangedObserver::Instance().RemoveReceiver(this);
}

SkinChangedObserver& SkinChangedObserver::Instance()
{
    static SkinChangedObserver observer;
    return observer;
}

void SkinChangedObserver::AddReceiver(SkinChangedReceiver* receiver)
{
    // Null pointers and duplicates are ignored, so a receiver added twice still gets each change
    // once.
    if (receiver && std::find(m_receivers.begin(), m_receivers.end(), receiver) == m_receivers.end())
        m_receivers.push_back(receiver);
}

void SkinChangedObserver::RemoveReceiver(SkinChangedReceiver* receiver)
{
    std::erase(m_receivers, receiver);
}

void SkinChangedObserver::Broadcast(const SkinChangedParam& change)
{
    // A receiver may leave (or another join) while it receives.
    const std::vector<SkinChangedReceiver*> receivers = m_receivers;
    for (SkinChangedReceiver* receiver : receivers) {
        // A receiver removed by an earlier Receive in the same broadcast is skipped. One added
        // during the broadcast waits for the next.
        if (std::find(m_receivers.begin(), m_receivers.end(), receiver) != m_receivers.end())
            receiver->Receive(change);
    }
}
