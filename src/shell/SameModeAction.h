#pragma once

#include <functional>
#include <vector>

class DevicePageView;
class SyncLightThread;

// "deng_same_mode": the effect of one product, as the common effect every
// kind has, goes to every connected product (keyboards, mice, mouse pads,
// headsets in this order) with the source's brightness, speed, direction,
// multi-colour flag and colour; their previews are held and animated in one
// rhythm by the synchronised lighting thread. An effect the other kinds do
// not have ends it. Each product keeps the rest of its LightInfo (fixed
// colour, zone, custom group, remembered effect). Products whose lighting is
// left to another program are left out. Once all are written the source's
// lighting editor says how many products took the effect.
//
// It is offered while two or more products are shown; with fewer, nothing is
// held any more.
class SameModeAction {
public:
    using Pages = std::function<std::vector<DevicePageView*>()>;

    SameModeAction(SyncLightThread& sync, Pages pagesInOrder);

    void Run(DevicePageView& source);
    void SetAllowed(bool allowed);
    bool Allowed() const { return m_allowed; }

private:
    SyncLightThread& m_sync;
    Pages m_pages;
    bool m_allowed = false;
};
