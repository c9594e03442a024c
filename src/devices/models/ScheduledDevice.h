#pragma once

// What the selector's timers drive on one device.
class ScheduledDevice {
public:
    virtual ~ScheduledDevice() = default;
    virtual bool ChannelOpen() const = 0;
    virtual bool Wireless() const = 0;
    virtual bool HasPowerIndicator() const = 0;
    virtual bool IsLinkUp() = 0;
    virtual void Connect() = 0;
    virtual void PaintLights() = 0;
    // True while painting also sends the lights to the device, which then
    // needs the painting when no window shows it.
    virtual bool LightsFeedDevice() const = 0;
    virtual void RefreshFromDevice() = 0;
    virtual void QueryPower() = 0;
};
