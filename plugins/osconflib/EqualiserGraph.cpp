/*
 * Builds the argument text for the equaliser's filter-chain module. It makes ten peaking nodes,
 * each with its frequency, Q and limited gain. Links chain each band's output into the next band's
 * input. A sink feeds the chain, and its playback side is aimed at targetName. All names are
 * quoted through SpaJsonString.
 */
#include "EqualiserGraph.h"

#include "DecimalText.h"
#include "SpaJsonText.h"

#include <algorithm>
#include <cmath>

// Bands count from 0 but names from 1, so band 0 gives "eq_band_1:Gain", the node name
// ModuleArguments uses.
std::string EqualiserGraph::GainControl(int band) { return "eq_band_" + std::to_string(band + 1) + ":Gain"; }

double EqualiserGraph::LimitGain(double db)
{
    // std::clamp alone would pass NaN through, so infinities go to the nearer limit (+inf gives
    // 20, -inf gives -20) and NaN becomes 0.
    if (!std::isfinite(db))
        return std::isnan(db) ? 0.0 : (db > 0 ? HeadsetEqualiser::kMaxGain : HeadsetEqualiser::kMinGain);
    return std::clamp(db, HeadsetEqualiser::kMinGain, HeadsetEqualiser::kMaxGain);
}

std::string EqualiserGraph::ModuleArguments(const std::array<double, HeadsetEqualiser::kBands>& gains,
                                            const std::string& targetName)
{
    std::string nodes;
    std::string links;
    for (int band = 0; band < HeadsetEqualiser::kBands; ++band) {
        const std::string name = "eq_band_" + std::to_string(band + 1);
        nodes += "{ type = builtin name = " + name + " label = bq_peaking control = { \"Freq\" = "
                 + FormatDecimal(HeadsetEqualiser::kFrequencies[static_cast<size_t>(band)]) + " \"Q\" = "
                 + FormatDecimal(HeadsetEqualiser::kQ) + " \"Gain\" = "
                 + FormatDecimal(LimitGain(gains[static_cast<size_t>(band)])) + " } } ";
        // Band 0 has no band before it, so ten bands make nine links; band 1, for example, links
        // "eq_band_1:Out" to "eq_band_2:In".
        if (band > 0)
            links += "{ output = \"eq_band_" + std::to_string(band) + ":Out\" input = \"" + name + ":In\" } ";
    }
    // The capture props make the sink that programs play to; the playback side is named with
    // ".output" added, is passive, and targets targetName.
    return "{ node.description = " + SpaJsonString(kDescription) + " media.name = " + SpaJsonString(kDescription)
           + " filter.graph = { nodes = [ " + nodes + "] links = [ " + links + "] }"
           + " audio.channels = 2 audio.position = [ FL FR ]"
           + " capture.props = { node.name = " + SpaJsonString(kSinkName) + " media.class = Audio/Sink"
           + " priority.session = 2100 }"
           + " playback.props = { node.name = " + SpaJsonString(std::string(kSinkName) + ".output")
           + " node.passive = true target.object = " + SpaJsonString(targetName) + " } }";
}
