#pragma once

// The virtual 7.1 surround in front of the headset's output.
class HeadsetSurround {
public:
    virtual ~HeadsetSurround() = default;

    // Whether what it needs besides the sound server is installed.
    virtual bool Available() const = 0;
    // Puts the surround sink in front of the headset (on) or takes it away
    // (off); false when it cannot play.
    virtual bool Enable(bool on) = 0;
    virtual bool Enabled() const = 0;
};
