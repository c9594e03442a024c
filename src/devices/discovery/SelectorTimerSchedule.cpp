/*
 * Drives a device's selector item through one-shot timers. The constructor takes the driver's
 * handler, and OnTimer kills each id before dispatching it. The connect, paint, power and
 * link-watch timers arm themselves again while their conditions hold. The paint pace comes from
 * PaintMs and is chosen again by Repace when the page's visibility or the lights' destination may
 * have changed. The destructor kills every timer before it clears the handler.
 */
#include "devices/discovery/SelectorTimerSchedule.h"

SelectorTimerSchedule::SelectorTimerSchedule(TimerDriver& timers, ScheduledDevice& device, SelectorItemState& item)
    : m_timers(timers), m_device(device), m_item(item)
{
    m_timers.SetHandler([this](int id) { OnTimer(id); });
}

SelectorTimerSchedule::~SelectorTimerSchedule()
{
    KillAll();
    m_timers.SetHandler({});
}

void SelectorTimerSchedule::KillAll()
{
    for (int id : {kPaint, kConnect, kRefresh, kHookA, kHookB, kPower, kLinkWatch})
        m_timers.Kill(id);
}

void SelectorTimerSchedule::StartLinkWatch(int ms)
{
    if (m_device.ChannelOpen())
        m_timers.Arm(kLinkWatch, ms);
}

void SelectorTimerSchedule::SetPageShown(bool shown)
{
    if (shown == m_pageShown)
        return;
    m_pageShown = shown;
    // A wired device coming back on screen is painted after 5 ms; every other case, hiding
    // included, leaves the choice of pace, or of no painting, to Repace.
    if (shown && m_painting && m_device.ChannelOpen() && !m_device.Wireless())
        m_timers.Arm(kPaint, kWiredPaintMs);
    else
        Repace();
}

void SelectorTimerSchedule::Repace()
{
    // An armed paint timer is left alone, so a call never shortens or doubles the wait already
    // running.
    if (!m_painting || m_timers.Armed(kPaint) || !m_device.ChannelOpen())
        return;
    if (const auto ms = PaintMs())
        m_timers.Arm(kPaint, *ms);
}

std::optional<int> SelectorTimerSchedule::PaintMs() const
{
    // Feeding the device's lights comes before visibility: 32 ms even while the page is off
    // screen.
    if (m_device.LightsFeedDevice())
        return kFeedPaintMs;
    if (!m_pageShown)
        return std::nullopt;
    return m_device.Wireless() ? kWirelessPaintMs : kShownPaintMs;
}

void SelectorTimerSchedule::OnTimer(int id)
{
    m_timers.Kill(id);
    switch (id) {
    case kPaint:
        m_device.PaintLights();
        // A paint that finds the channel closed ends the painting loop until the next connect sets
        // it again.
        m_painting = m_device.ChannelOpen();
        if (m_painting) {
            m_item.PictureChanged();
            Repace();
        }
        break;
    case kConnect:
        OnConnect();
        break;
    case kRefresh:
        m_device.RefreshFromDevice();
        break;
    case kPower:
        m_device.QueryPower();
        if (m_device.HasPowerIndicator())
            m_timers.Arm(kPower, kPowerMs);
        break;
    case kLinkWatch:
        OnLinkWatch();
        break;
    default:
        break;  // 1003 and 1004 are hooks no device kind uses
    }
}

void SelectorTimerSchedule::OnConnect()
{
    const bool wireless = m_device.Wireless();
    if (wireless && m_device.ChannelOpen()) {
        if (!m_device.IsLinkUp()) {
            // Counts failed link checks, wrapping to 0 on the twentieth.
            m_linkFailures = (m_linkFailures + 1) % kLinkFailureWrap;
            if (m_item.Shown()) {
                m_item.SetShown(false);
                m_item.SetPresent(false);
            }
            m_timers.Arm(kConnect, kLinkRetryMs);
            return;
        }
        m_item.SetPresent(true);
    }
    m_device.Connect();
    m_painting = true;
    m_timers.Arm(kPaint, kWiredPaintMs);
    if (m_device.HasPowerIndicator() && m_device.ChannelOpen())
        m_timers.Arm(kPower, kFirstPowerMs);
    if (wireless)
        StartLinkWatch(kLinkWatchStartMs);
}

void SelectorTimerSchedule::OnLinkWatch()
{
    const bool up = m_device.IsLinkUp();
    if (up && !m_item.Shown()) {
        m_item.SetShown(true);
        m_item.SetPresent(true);
        m_device.QueryPower();
    } else if (!up && m_item.Shown()) {
        m_item.SetShown(false);
        m_item.SetPresent(false);
    }
    if (m_device.Wireless())
        m_timers.Arm(kLinkWatch, kLinkWatchMs);
}
