/*
 * Finds the two LADSPA plugins and maps each voice to a pitch shift and a ring-modulation depth.
 * ModuleArguments writes the graph with those controls set for the starting voice. Controls
 * returns the same two values under node:port names for a running graph, so both functions must
 * use the same node names (voice_pitch, voice_robot) and the same port names.
 */
#include "VoiceChangerGraph.h"

#include "DecimalText.h"
#include "HeadsetVoiceChanger.h"
#include "LadspaPlugins.h"
#include "SpaJsonText.h"

namespace {

// Control names take the form node:port, and the port parts must match the control names written
// in ModuleArguments.
constexpr const char* kSemitones = "voice_pitch:Semitones";
constexpr const char* kDepth = "voice_robot:Modulation depth (0=none, 1=AM, 2=RM)";
// The robot's carrier: low enough to keep the words, high enough to buzz.
constexpr double kRobotHz = 50.0;
// Ring modulation at full depth; 0 passes the signal unchanged.
constexpr float kRingModulation = 2.0f;

bool IsRobot(int voice) { return voice == HeadsetVoiceChanger::kRobot; }

} // namespace

std::optional<VoiceChangerGraph::Plugins> VoiceChangerGraph::Find(const LadspaPlugins& search)
{
    // Both lookups always run, and a missing plugin on either side gives nullopt.
    auto pitch = search.Find(kPitchFile);
    auto ring = search.Find(kRingFile);
    if (!pitch || !ring)
        return std::nullopt;
    return Plugins{std::move(*pitch), std::move(*ring)};
}

int VoiceChangerGraph::Semitones(int voice)
{
    switch (voice) {
    case HeadsetVoiceChanger::kWoman:
        return 4;
    case HeadsetVoiceChanger::kChild:
        return 8;
    case HeadsetVoiceChanger::kRobot:
        // Robot keeps the original pitch and is changed only by ring modulation.
        return 0;
    // Any other number, including one out of range, gets Man's shift of -4 semitones.
    default:
        return -4;
    }
}

std::vector<std::pair<std::string, float>> VoiceChangerGraph::Controls(int voice)
{
    // Robot gets Semitones 0 and depth 2. Woman gets 4 and 0, and at depth 0 the ring modulator
    // passes the signal unchanged.
    return {{kSemitones, static_cast<float>(Semitones(voice))}, {kDepth, IsRobot(voice) ? kRingModulation : 0.0f}};
}

std::string VoiceChangerGraph::ModuleArguments(const Plugins& plugins, int voice, const std::string& microphone)
{
    const std::string pitch = "{ type = ladspa name = voice_pitch plugin = " + SpaJsonString(plugins.pitch.string())
                              + " label = rubberband-pitchshifter-mono control = { \"Semitones\" = "
                              + std::to_string(Semitones(voice)) + " } }";
    // The carrier frequency is kRobotHz for every voice, so only the depth turns the robot effect
    // on or off.
    const std::string robot = "{ type = ladspa name = voice_robot plugin = "
                              + SpaJsonString(plugins.ringModulator.string())
                              + " label = ringmod_1i1o1l control = { \"Modulation depth (0=none, 1=AM, 2=RM)\" = "
                              + FormatDecimal(IsRobot(voice) ? kRingModulation : 0.0) + " \"Frequency (Hz)\" = "
                              + FormatDecimal(kRobotHz) + " } }";
    // Mono in and out. The capture side passively records the microphone, and the playback side is
    // the Audio/Source that programs record from.
    return "{ node.description = " + SpaJsonString(kDescription) + " media.name = " + SpaJsonString(kDescription)
           + " filter.graph = { nodes = [ " + pitch + " " + robot
           + " ] links = [ { output = \"voice_pitch:Output\" input = \"voice_robot:Input\" } ] }"
           + " audio.channels = 1 audio.position = [ MONO ]"
           + " capture.props = { node.name = " + SpaJsonString(kInputName)
           + " node.passive = true target.object = " + SpaJsonString(microphone) + " }"
           + " playback.props = { node.name = " + SpaJsonString(kSourceName)
           + " media.class = Audio/Source priority.session = 2100 } }";
}
