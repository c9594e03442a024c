#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class LadspaPlugins;

// The arguments of PipeWire's filter-chain module for the voice changer: a
// source for the programs to record from whose input records the headset's
// microphone, through a pitch shifter (rubberband-ladspa) and a ring
// modulator (swh-plugins) in series. The voice only moves their controls:
// Man, Woman and Child shift the pitch, Robot ring-modulates at a low
// frequency, so a new voice plays without reloading the graph.
struct VoiceChangerGraph {
    static constexpr const char* kSourceName = "gaming-headset-voice";
    // The capture side, whose "params" take the controls.
    static constexpr const char* kInputName = "gaming-headset-voice.input";
    static constexpr const char* kDescription = "Gaming headset voice changer";

    // The LADSPA files and the Debian packages that ship them.
    static constexpr const char* kPitchFile = "ladspa-rubberband.so";
    static constexpr const char* kPitchPackage = "rubberband-ladspa";
    static constexpr const char* kRingFile = "ringmod_1188.so";
    static constexpr const char* kRingPackage = "swh-plugins";

    struct Plugins {
        std::filesystem::path pitch;
        std::filesystem::path ringModulator;
    };
    // Both plugins, or nothing when one is not installed.
    static std::optional<Plugins> Find(const LadspaPlugins& search);

    // Pitch shift of a voice in semitones.
    static int Semitones(int voice);
    // The controls that make the voice (0..3; another number plays Man).
    static std::vector<std::pair<std::string, float>> Controls(int voice);
    static std::string ModuleArguments(const Plugins& plugins, int voice, const std::string& microphone);
};
