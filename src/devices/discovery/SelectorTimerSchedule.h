#pragma once

#include "devices/discovery/TimerDriver.h"
#include "devices/models/ScheduledDevice.h"

// The selector item as the schedule sees it: shown or hidden, and the
// device's presence as the rest of the program is told it.
class SelectorItemState {
public:
    virtual ~SelectorItemState() = default;
    virtual bool Shown() const = 0;
    virtual void SetShown(bool shown) = 0;
    virtual void SetPresent(bool present) = 0;
    virtual void PictureChanged() {}
};

// The one-shot timers of a device's selector item, which pace all traffic with
// the device. Every handler kills its timer before it acts.
class SelectorTimerSchedule {
public:
    enum TimerId {
        kPaint = 1000,
        kConnect = 1001,
        kRefresh = 1002,
        kHookA = 1003,
        kHookB = 1004,
        kPower = 1005,
        kLinkWatch = 1007,
    };

    static constexpr int kWiredPaintMs = 5;
    static constexpr int kWirelessPaintMs = 500;
    // A wired device's painting while no window shows it and its lights go
    // nowhere else: only the light-control state is kept current.
    static constexpr int kHiddenPaintMs = 500;
    // ... and while its lights go to the device as well: the pace at which
    // the preview changes them (it runs its passes every 16 ms).
    static constexpr int kHiddenFeedPaintMs = 16;
    static constexpr int kLinkRetryMs = 3000;
    static constexpr int kFirstPowerMs = 50;
    static constexpr int kPowerMs = 5000;
    static constexpr int kLinkWatchStartMs = 2000;
    static constexpr int kLinkWatchMs = 3000;
    static constexpr int kLinkFailureWrap = 20;

    SelectorTimerSchedule(TimerDriver& timers, ScheduledDevice& device, SelectorItemState& item);
    ~SelectorTimerSchedule();
    SelectorTimerSchedule(const SelectorTimerSchedule&) = delete;
    SelectorTimerSchedule& operator=(const SelectorTimerSchedule&) = delete;

    void Arm(int id, int ms) { m_timers.Arm(id, ms); }
    void KillAll();
    // Arms the link watch, only while the channel is open.
    void StartLinkWatch(int ms);
    // Whether the window that shows the device is on screen; when it comes
    // back a slowed painting is brought forward.
    void SetWindowShown(bool shown);

    void OnTimer(int id);
    int LinkFailures() const { return m_linkFailures; }

private:
    void OnConnect();
    void OnLinkWatch();
    int PaintMs() const;

    TimerDriver& m_timers;
    ScheduledDevice& m_device;
    SelectorItemState& m_item;
    int m_linkFailures = 0;
    bool m_windowShown = true;
};
