#pragma once

#include <array>
#include <optional>

// The ten-band equaliser in front of the headset's output. Gains are in dB.
// An equaliser that cannot play (no sound server, no headset output) still
// keeps the gains it is given, and says so through Enable's result.
class HeadsetEqualiser {
public:
    static constexpr int kBands = 10;
    // The band centres in Hz, an octave apart.
    static constexpr std::array<double, kBands> kFrequencies{31.0,   62.0,   125.0,  250.0,  500.0,
                                                             1000.0, 2000.0, 4000.0, 8000.0, 16000.0};
    // One octave per band.
    static constexpr double kQ = 1.41;
    // The gains the bands take, in dB; beyond them a band is limited.
    static constexpr double kMinGain = -20.0;
    static constexpr double kMaxGain = 20.0;

    virtual ~HeadsetEqualiser() = default;

    // Puts the equaliser in front of the headset (on) or takes it away (off);
    // false when it cannot play.
    virtual bool Enable(bool on) = 0;
    virtual bool Enabled() const = 0;
    // Band 0..9; false for another band or when a playing equaliser did not take it.
    virtual bool SetGain(int band, double db) = 0;
    virtual std::optional<double> Gain(int band) const = 0;
};
