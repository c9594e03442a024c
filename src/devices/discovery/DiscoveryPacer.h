#pragma once

#include <chrono>
#include <optional>

// When the discovery thread makes its next pass, and whether the pass lists
// the interfaces or only probes the connected ones.
//
// Without hot-plug notices every pass is a full one, one interval apart.
// With them the thread sleeps until a notice; then full passes run one
// interval apart while the change settles (an interface that cannot be opened
// yet is tried again, the interfaces of one product come one after another),
// until kSettlePasses passes in a row changed nothing. While a slot is
// connected its node is still probed, every kProbeInterval (a removal comes
// with a notice too; the probe only catches one that did not).
class DiscoveryPacer {
public:
    static constexpr std::chrono::milliseconds kInterval{100};
    static constexpr std::chrono::milliseconds kProbeInterval{5000};
    static constexpr std::chrono::milliseconds kFirstPause{1};
    static constexpr int kSettlePasses = 10;

    explicit DiscoveryPacer(bool notified);

    // A notice that nodes may have changed: a full pass at once.
    void Notified();
    // After a pass: whether a slot changed, and whether one is connected now.
    void PassDone(bool changed, bool anyConnected);

    // The wait before the next pass; nullopt: until the next notice.
    std::optional<std::chrono::milliseconds> NextWait() const;
    // The next pass lists the interfaces (else it only probes).
    bool ListingDue() const;

private:
    bool m_notified;
    bool m_passNow = false;
    bool m_first = true;
    int m_settleLeft = kSettlePasses;  // the start settles like a notice
    bool m_anyConnected = false;
};
