#pragma once

#include "devices/discovery/TimerDriver.h"
#include "devices/models/ScheduledDevice.h"

#include <optional>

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

    // The first paint after the connect, and after the page comes on screen.
    static constexpr int kWiredPaintMs = 5;
    static constexpr int kWirelessPaintMs = 500;
    // A wired device's painting while its page is on screen: the pace the
    // page repaints its lights at (25 frames a second).
    static constexpr int kShownPaintMs = 40;
    // While its lights go to the device: the pace at which an animation
    // looks smooth, a little over the keyboard's frame of 30 ms so that a
    // timer's jitter does not drop every other frame (the headset's reports
    // are held to 60 a second themselves). Otherwise a page off screen is
    // not painted at all and the timer stays off.
    static constexpr int kFeedPaintMs = 32;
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
    // Whether the device's page is on screen (its window shown and the page
    // on view); painting starts again when it comes back.
    void SetPageShown(bool shown);
    // Starts the painting when it is due and not running (after work that
    // may have changed where the lights go).
    void Repace();

    void OnTimer(int id);
    int LinkFailures() const { return m_linkFailures; }

private:
    void OnConnect();
    void OnLinkWatch();
    // The pace of the painting; nullopt: none.
    std::optional<int> PaintMs() const;

    TimerDriver& m_timers;
    ScheduledDevice& m_device;
    SelectorItemState& m_item;
    int m_linkFailures = 0;
    bool m_pageShown = true;
    bool m_painting = false;  // connected: the paint timer runs while it is due
};
