#pragma once

// Tells a waiting thread that HID nodes may have come, gone or changed.
class HidNodeMonitor {
public:
    virtual ~HidNodeMonitor() = default;

    // Becomes readable (poll) when a change was reported.
    virtual int Fd() const = 0;
    // Takes what was reported; true when it may concern a HID node, also when
    // reports were lost. Never blocks.
    virtual bool TakeChanges() = 0;
};
