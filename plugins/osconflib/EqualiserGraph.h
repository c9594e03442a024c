#pragma once

#include "HeadsetEqualiser.h"

#include <array>
#include <string>

// The arguments of PipeWire's filter-chain module for the equaliser sink:
// ten peaking biquads in series ("eq_band_1" .. "eq_band_10") at the band
// frequencies with the given gains, a sink called sinkName for the programs
// to play to, and its output aimed at the node targetName.
struct EqualiserGraph {
    static constexpr const char* kSinkName = "gaming-headset-eq";
    static constexpr const char* kDescription = "Gaming headset EQ";

    // The control of a band's gain, as the node's "params" name it.
    static std::string GainControl(int band);
    static std::string ModuleArguments(const std::array<double, HeadsetEqualiser::kBands>& gains,
                                       const std::string& targetName);
    // A gain limited to the band range; not-a-number counts as 0.
    static double LimitGain(double db);
};
